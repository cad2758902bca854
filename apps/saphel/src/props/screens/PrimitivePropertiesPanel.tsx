// The selected primitive's operation, colour, position and scale. Every
// change is one edit of the prop; an empty or unreadable number changes nothing.
import { ColourField, NumberField } from "../../frame/panels/panelFields";
import type { Vec3 } from "../fabricaRecord";
import { OPERATION_KINDS, PRIMITIVE_KINDS } from "../shapes/primitiveKinds";
import { useFabricaStore } from "../store/useFabricaStore";

const OPERATION_COLOURS: Readonly<Record<string, string>> = {
  union: "#22c55e",
  subtract: "#ef4444",
  intersect: "#eab308",
  smoothunion: "#15803d",
  smoothsubtract: "#b91c1c",
  none: "#6b7280",
};

export const displayNameOf = (type: string) => PRIMITIVE_KINDS.find((k) => k.type === type)?.name ?? type;
export const iconOf = (type: string) => PRIMITIVE_KINDS.find((k) => k.type === type)?.icon ?? "[?]";

export interface VectorFieldsProps {
  labels: readonly [string, string, string];
  value: Vec3;
  step: number;
  digits?: number;
  onCommit: (value: Vec3) => void;
}

/** Three number fields of one vector; each edit replaces its own axis only. */
export function VectorFields({ labels, value, step, digits, onCommit }: VectorFieldsProps) {
  return (
    <div className="fabricator-vector">
      {labels.map((label, axis) => (
        <label key={label}>
          <span>{label}</span>
          <NumberField
            aria-label={label}
            step={step}
            value={value[axis]}
            format={digits === undefined ? String : (n) => n.toFixed(digits)}
            onCommit={(n) => {
              const next = [...value] as Vec3;
              next[axis] = n;
              onCommit(next);
            }}
          />
        </label>
      ))}
    </div>
  );
}

export function PrimitivePropertiesPanel({ primitiveId, digits }: { primitiveId: string; digits?: number }) {
  const primitive = useFabricaStore((s) => s.current?.sculpted?.primitives.find((p) => p.id === primitiveId));
  const updatePrimitive = useFabricaStore((s) => s.updatePrimitive);
  if (!primitive) return null;
  return (
    <div className="fabricator-section" data-primitive-properties={primitiveId}>
      <div className="fabricator-heading">{displayNameOf(primitive.type)} Properties</div>
      <div className="fabricator-caption">CSG Operation</div>
      <div className="fabricator-operations">
        {OPERATION_KINDS.map(({ operation, label, icon }) => {
          const active = primitive.operation === operation;
          return (
            <button
              key={operation}
              type="button"
              aria-pressed={active}
              data-operation={operation}
              style={active ? { background: OPERATION_COLOURS[operation], color: "#fff" } : undefined}
              onClick={() => updatePrimitive(primitive.id, { operation })}
            >
              {icon} {label}
            </button>
          );
        })}
      </div>
      <label className="fabricator-caption">
        Color
        <ColourField
          aria-label="Color"
          value={primitive.color}
          onCommit={(color) => updatePrimitive(primitive.id, { color })}
        />
      </label>
      <div className="fabricator-caption">Position</div>
      <VectorFields
        labels={["X", "Y", "Z"]}
        value={primitive.position}
        step={0.1}
        digits={digits}
        onCommit={(position) => updatePrimitive(primitive.id, { position })}
      />
      <div className="fabricator-caption">Scale</div>
      <VectorFields
        labels={["SX", "SY", "SZ"]}
        value={primitive.scale}
        step={0.1}
        digits={digits}
        onCommit={(scale) => updatePrimitive(primitive.id, { scale })}
      />
    </div>
  );
}
