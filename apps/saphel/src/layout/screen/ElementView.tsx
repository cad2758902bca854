// One element on a page, drawn by type: a text frame's editor, polygon text
// clipped to its outline, an image or its placeholder, an exclusion zone.
import { memo, type CSSProperties } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { TextFrameEditor } from "../frameEditor/TextFrameEditor";
import type { ManuscriptaElement, Point, PolyTextElement } from "../manuscriptaDocument";
import { useManuscriptaStore } from "../useManuscriptaStore";
import type { ViewMode } from "./drawMode";
import { renderDocNode } from "./renderDocNode";

/** An SVG path of the outline relative to the element's corner. */
export function outlinePath(path: readonly Point[], x: number, y: number): string {
  if (path.length === 0) return "";
  return `M${path.map((p) => `${p.x - x} ${p.y - y}`).join(" L ")}Z`;
}

function PolyText({ element, edit, selected }: { element: PolyTextElement; edit: boolean; selected: boolean }) {
  const d = outlinePath(element.path, element.x, element.y);
  const clipId = `poly-clip-${element.id}`;
  return (
    <>
      <svg className="manuscripta-outline" width={element.width} height={element.height}>
        <defs>
          <clipPath id={clipId}>
            <path d={d} />
          </clipPath>
        </defs>
        {edit && (
          <path
            d={d}
            fill="rgba(100, 150, 255, 0.1)"
            stroke="rgba(100, 150, 255, 0.6)"
            strokeWidth={1}
            strokeDasharray={selected ? undefined : "4 2"}
          />
        )}
      </svg>
      <div className="manuscripta-poly-content" style={{ clipPath: `url(#${clipId})` }}>
        {renderDocNode(element.content)}
      </div>
    </>
  );
}

function ElementBody({ element, edit, selected }: { element: ManuscriptaElement; edit: boolean; selected: boolean }) {
  switch (element.type) {
    case "textFrame":
      return <TextFrameEditor elementId={element.id} content={element.content} editable={edit && selected} />;
    case "polyText":
      return <PolyText element={element} edit={edit} selected={selected} />;
    case "image":
      return element.src ? (
        <img
          className="manuscripta-image"
          src={element.src}
          alt={element.alt ?? ""}
          draggable={false}
          style={{ objectFit: element.fit }}
        />
      ) : (
        <div className="manuscripta-image-empty">
          <Glyph name="image" size={2} /> No Image
        </div>
      );
    case "exclusion":
      return (
        <svg className="manuscripta-outline" width={element.width} height={element.height}>
          <path
            d={outlinePath(element.path, element.x, element.y)}
            fill="rgba(255, 100, 100, 0.2)"
            stroke={edit ? "rgba(255, 100, 100, 0.8)" : "none"}
            strokeWidth={2}
            strokeDasharray="4 2"
            visibility={edit ? undefined : "hidden"}
          />
        </svg>
      );
  }
}

export const ElementView = memo(function ElementView(props: {
  element: ManuscriptaElement;
  viewMode: ViewMode;
  selected: boolean;
}) {
  const { element, viewMode, selected } = props;
  const edit = viewMode === "edit";
  const style: CSSProperties = {
    left: element.x,
    top: element.y,
    width: element.width,
    height: element.height,
    zIndex: element.zIndex,
    opacity: element.locked ? 0.75 : undefined,
  };
  return (
    <div
      className={edit && selected ? "manuscripta-element is-selected" : "manuscripta-element"}
      style={style}
      data-element-id={element.id}
      data-element-type={element.type}
      onClick={
        edit
          ? (event) => {
              event.stopPropagation();
              if (!selected) useManuscriptaStore.getState().selectElement(element.id);
            }
          : undefined
      }
    >
      <ElementBody element={element} edit={edit} selected={selected} />
    </div>
  );
});
