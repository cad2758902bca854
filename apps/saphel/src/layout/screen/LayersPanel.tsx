// The current page's elements from the top of the stack down: click to
// select, drag a row onto another to take its place in the stack.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { DEFAULT_ELEMENT_NAMES, type ElementType, type ManuscriptaElement } from "../manuscriptaDocument";
import { useManuscriptaStore } from "../useManuscriptaStore";
import { ElementProperties } from "./ElementProperties";

const TYPE_ICONS: Record<ElementType, string> = {
  textFrame: "canvas2d",
  polyText: "canvas2d",
  image: "view",
  exclusion: "close",
};

/** Top-first order → the bottom-first order of the page, with `dragged` put in `target`'s place. */
export function reorderedIds(topFirst: readonly string[], dragged: string, target: string): string[] | null {
  if (dragged === target) return null;
  const from = topFirst.indexOf(dragged);
  const to = topFirst.indexOf(target);
  if (from < 0 || to < 0) return null;
  const next = topFirst.slice();
  next.splice(from, 1);
  next.splice(to, 0, dragged);
  return next.reverse();
}

function LayerRow(props: {
  element: ManuscriptaElement;
  selected: boolean;
  dragging: boolean;
  onDragStart(): void;
  onDragEnd(): void;
  onDrop(): void;
}) {
  const { element, selected, dragging } = props;
  const classes = ["manuscripta-layer"];
  if (selected) classes.push("is-selected");
  if (dragging) classes.push("is-dragging");
  if (element.locked) classes.push("is-locked");
  return (
    <li
      className={classes.join(" ")}
      draggable
      data-layer-id={element.id}
      aria-selected={selected}
      onClick={() => useManuscriptaStore.getState().selectElement(element.id)}
      onDragStart={(event) => {
        event.dataTransfer.effectAllowed = "move";
        event.dataTransfer.setData("text/plain", element.id);
        props.onDragStart();
      }}
      onDragEnd={props.onDragEnd}
      onDragOver={(event) => event.preventDefault()}
      onDrop={(event) => {
        event.preventDefault();
        props.onDrop();
      }}
    >
      <Glyph name={TYPE_ICONS[element.type] ?? "package"} />
      <span className="manuscripta-layer-name">{element.name || DEFAULT_ELEMENT_NAMES[element.type] || "Element"}</span>
      {element.locked && <Glyph name="view" />}
    </li>
  );
}

export function LayersPanel() {
  const hasDocument = useManuscriptaStore((s) => s.currentDocument !== null);
  const page = useManuscriptaStore((s) => s.getCurrentPage());
  const selectedId = useManuscriptaStore((s) => s.selectedElementId);
  const [dragged, setDragged] = useState<string | null>(null);

  if (!hasDocument || !page) {
    return (
      <aside className="manuscripta-layers">
        <div className="manuscripta-muted">No page selected</div>
      </aside>
    );
  }
  const topFirst = page.elements
    .map((el, i) => ({ el, i }))
    .sort((a, b) => b.el.zIndex - a.el.zIndex || b.i - a.i)
    .map(({ el }) => el);
  const selected = page.elements.find((el) => el.id === selectedId);

  return (
    <aside className="manuscripta-layers">
      <h3>Elements</h3>
      <div className="manuscripta-muted">Drag to reorder layers</div>
      {topFirst.length === 0 ? (
        <div className="manuscripta-muted">No elements</div>
      ) : (
        <ul className="manuscripta-layer-list" aria-label="Layers">
          {topFirst.map((el) => (
            <LayerRow
              key={el.id}
              element={el}
              selected={el.id === selectedId}
              dragging={el.id === dragged}
              onDragStart={() => setDragged(el.id)}
              onDragEnd={() => setDragged(null)}
              onDrop={() => {
                const order =
                  dragged &&
                  reorderedIds(
                    topFirst.map((e) => e.id),
                    dragged,
                    el.id,
                  );
                setDragged(null);
                if (order) useManuscriptaStore.getState().reorderElements(order);
              }}
            />
          ))}
        </ul>
      )}
      {selected && <ElementProperties element={selected} />}
    </aside>
  );
}
