// The "Parts" panel of a sculpted prop: the palette of shapes by tab, the
// list of the prop's primitives and, below, what the editor puts there (the
// selected primitive's properties).
import { useState, type ReactNode } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import type { FabricaPrimitive, PrimitiveType } from "../fabricaRecord";
import { PRIMITIVE_KINDS } from "../shapes/primitiveKinds";
import { useFabricaStore } from "../store/useFabricaStore";
import { displayNameOf, iconOf } from "./PrimitivePropertiesPanel";

export const PALETTE_TABS: readonly { name: string; shapes: readonly PrimitiveType[] }[] = [
  { name: "Basic", shapes: ["cube", "sphere", "cylinder", "cone"] },
  { name: "Shapes", shapes: ["capsule", "torus", "wedge", "pyramid"] },
];

export interface PartsPanelProps {
  /** The prop's parts. */
  primitives: readonly FabricaPrimitive[];
  /** The title of a palette button for a shape's display name. */
  labelFor: (name: string) => string;
  className: string;
  children?: ReactNode;
}

export function PartsPanel({ primitives, labelFor, className, children }: PartsPanelProps) {
  const [tab, setTab] = useState(0);
  const selectedPrimitiveId = useFabricaStore((s) => s.selectedPrimitiveId);
  const add = (type: PrimitiveType) => {
    const fabrica = useFabricaStore.getState();
    fabrica.addPrimitive({
      type,
      operation: "union",
      position: [0, 0.5, 0],
      rotation: [0, 0, 0],
      scale: [1, 1, 1],
      color: fabrica.paintColor,
    });
  };
  return (
    <div className={className} data-panel="parts">
      <div className="fabricator-heading">
        <Glyph name="cube" /> Parts
      </div>
      <div className="fabricator-tabs" role="tablist">
        {PALETTE_TABS.map((t, index) => (
          <button key={t.name} type="button" role="tab" aria-selected={index === tab} onClick={() => setTab(index)}>
            {t.name}
          </button>
        ))}
      </div>
      <div className="fabricator-palette">
        {PALETTE_TABS[tab].shapes.map((type) => {
          const kind = PRIMITIVE_KINDS.find((k) => k.type === type);
          const name = kind?.name ?? type;
          return (
            <button
              key={type}
              type="button"
              title={labelFor(name)}
              aria-label={labelFor(name)}
              onClick={() => add(type)}
            >
              {kind?.icon ?? type}
            </button>
          );
        })}
      </div>
      <div className="fabricator-caption">Objects ({primitives.length})</div>
      <ul className="fabricator-objects">
        {primitives.map((primitive, index) => (
          <li
            key={primitive.id}
            aria-selected={primitive.id === selectedPrimitiveId}
            data-primitive={primitive.id}
            onClick={() => useFabricaStore.getState().selectPrimitive(primitive.id)}
          >
            <span className="fabricator-mono">{iconOf(primitive.type)}</span>
            <span>
              {displayNameOf(primitive.type)} {index + 1}
            </span>
            <span className="fabricator-swatch" style={{ background: primitive.color }} />
            <button
              type="button"
              aria-label={`Remove ${displayNameOf(primitive.type)} ${index + 1}`}
              onClick={(event) => {
                event.stopPropagation();
                useFabricaStore.getState().removePrimitive(primitive.id);
              }}
            >
              ×
            </button>
          </li>
        ))}
      </ul>
      {children}
    </div>
  );
}
