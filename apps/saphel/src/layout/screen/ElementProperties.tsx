// Name, position, size, lock, stacking and deletion of the selected element.
import { Glyph } from "../../frame/icons/Glyph";
import { DEFAULT_ELEMENT_NAMES, type ElementPatch, type ManuscriptaElement } from "../manuscriptaDocument";
import type { ZDirection } from "../pageEdits";
import { useManuscriptaStore } from "../useManuscriptaStore";

const inches = (points: number) => `${(points / 72).toFixed(2)}"`;

const LAYER_BUTTONS: readonly { glyph?: string; label: string; title: string; direction: ZDirection }[] = [
  { glyph: "to-front", label: " Top", title: "Bring to front", direction: "top" },
  { label: "↑", title: "Bring forward", direction: "up" },
  { label: "↓", title: "Send backward", direction: "down" },
  { glyph: "to-back", label: " Back", title: "Send to back", direction: "bottom" },
];

function NumberPair(props: {
  heading: string;
  fields: readonly [keyof ElementPatch & string, string, number][];
  onChange(patch: ElementPatch): void;
}) {
  return (
    <fieldset className="manuscripta-prop-group">
      <legend>{props.heading}</legend>
      <div className="manuscripta-prop-pair">
        {props.fields.map(([key, label, value]) => (
          <label key={key}>
            {label}
            <input
              type="number"
              aria-label={label}
              value={Math.round(value)}
              onChange={(event) => props.onChange({ [key]: Number(event.target.value) || 0 })}
            />
          </label>
        ))}
      </div>
      <div className="manuscripta-prop-inches">
        {inches(props.fields[0][2])} × {inches(props.fields[1][2])}
      </div>
    </fieldset>
  );
}

export function ElementProperties({ element }: { element: ManuscriptaElement }) {
  const store = useManuscriptaStore.getState;
  const update = (patch: ElementPatch) => store().updateElement(element.id, patch);
  return (
    <section className="manuscripta-properties" aria-label="Properties">
      <h3>Properties</h3>
      <label className="manuscripta-prop-name">
        Name
        <input
          type="text"
          value={element.name}
          placeholder={DEFAULT_ELEMENT_NAMES[element.type]}
          onChange={(event) => update({ name: event.target.value })}
        />
      </label>
      <NumberPair
        heading="Position (pt)"
        fields={[
          ["x", "X", element.x],
          ["y", "Y", element.y],
        ]}
        onChange={update}
      />
      <NumberPair
        heading="Size (pt)"
        fields={[
          ["width", "W", element.width],
          ["height", "H", element.height],
        ]}
        onChange={update}
      />
      <label className="manuscripta-prop-check">
        <input
          type="checkbox"
          checked={element.locked}
          onChange={(event) => update({ locked: event.target.checked })}
        />
        Locked
      </label>
      <div className="manuscripta-prop-group">
        <div className="manuscripta-prop-heading">Layer</div>
        <div className="manuscripta-prop-layer">
          {LAYER_BUTTONS.map((b) => (
            <button
              key={b.direction}
              type="button"
              title={b.title}
              className="manuscripta-button"
              onClick={() => store().moveElementZ(element.id, b.direction)}
            >
              {b.glyph && <Glyph name={b.glyph} />}
              {b.label}
            </button>
          ))}
        </div>
      </div>
      <button type="button" className="manuscripta-danger" onClick={() => store().deleteElement(element.id)}>
        <Glyph name="x" /> Delete Element
      </button>
    </section>
  );
}
