// FABRICA: the selected placed prop's transform, physics and opacity. The
// panel opens itself when a prop is selected and closes when the selection
// goes (deselected or the prop removed).
import { useEffect } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { NumberField, RangeField } from "../../frame/panels/panelFields";
import { SatelliteWindow } from "../../frame/panels/SatelliteWindow";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useEditRefusal } from "../store/useEditRefusal";
import { useMundusStore } from "../store/useMundusStore";
import { Caption, percent } from "./panelParts";
import {
  degrees,
  fabricaPanelActions,
  radians,
  selectedPlacedFabrica,
  type PlacedFabricaView,
  type Point3,
  type WorldTransformMode,
} from "./placedFabricaView";
import "./panels.css";

const AXES = ["x", "y", "z"] as const;
const TOOLS: readonly { mode: Exclude<WorldTransformMode, "none">; label: string; title: string }[] = [
  { mode: "move", label: "Move", title: "Move (G)" },
  { mode: "rotate", label: "Rotate", title: "Rotate (R)" },
  { mode: "scale", label: "Scale", title: "Scale (T)" },
];

const world = () => fabricaPanelActions(useMundusStore.getState());

/**
 * Opens the panel while a placed prop is selected and closes it when there is
 * none. A prop on a map this user only views is selected for looking: no
 * editing panel opens for it.
 */
export function useFabricaPanelFollowsSelection(): void {
  const selected = useMundusStore((s) => selectedPlacedFabrica(s) !== null);
  const viewOnly = useEditRefusal() !== null;
  useEffect(() => {
    const panels = useSatelliteStore.getState();
    if (selected && !viewOnly) panels.openSatellite("fabricaproperties");
    else if (!selected) panels.closeSatellite("fabricaproperties");
  }, [selected, viewOnly]);
}

function AxisFields({
  label,
  value,
  step,
  show,
  onCommit,
}: {
  label: string;
  value: Point3;
  step: number;
  show: (n: number) => string;
  onCommit: (next: Point3) => void;
}) {
  return (
    <div className="mundus-panel-row">
      <Caption>{label}</Caption>
      <div className="mundus-panel-axes">
        {AXES.map((axis) => (
          <label key={axis} className="mundus-panel-axis">
            <span>{axis}</span>
            <NumberField
              aria-label={`${label} ${axis}`}
              className="mundus-panel-number"
              step={step}
              value={value[axis]}
              format={show}
              onCommit={(n) => onCommit({ ...value, [axis]: n })}
            />
          </label>
        ))}
      </div>
    </div>
  );
}

function PlacedFabricaFields({ prop }: { prop: PlacedFabricaView }) {
  const mode = useMundusStore((s) => s.worldTransformMode);
  const refusal = useEditRefusal();
  const opacity = prop.opacity ?? 1;
  return (
    <div className="mundus-panel">
      <div className="mundus-panel-row-head">
        <strong style={{ color: "var(--saphel-fav)" }} data-fabrica-name="">
          {prop.name || "Unnamed"}
        </strong>
        <span>
          <button type="button" onClick={() => world().selectFabrica(null)}>
            Deselect
          </button>{" "}
          <button
            type="button"
            className="mundus-danger"
            disabled={refusal !== null}
            onClick={() => world().removeFabrica(prop.id)}
          >
            Delete
          </button>
        </span>
      </div>
      {refusal && (
        <div className="mundus-panel-note" role="note" data-fabrica-view-only="">
          View only: {refusal}.
        </div>
      )}
      <fieldset className="mundus-panel-fields" disabled={refusal !== null}>
        <div className="mundus-panel-row">
          <Caption>Transform Tools</Caption>
          <div className="mundus-panel-modes">
            {TOOLS.map((tool) => (
              <button
                key={tool.mode}
                type="button"
                title={tool.title}
                aria-pressed={mode === tool.mode}
                className="mundus-panel-mode"
                style={mode === tool.mode ? { background: "var(--saphel-fav)" } : undefined}
                onClick={() => world().setWorldTransformMode(mode === tool.mode ? "none" : tool.mode)}
              >
                <Glyph name={tool.mode} /> {tool.label}
              </button>
            ))}
          </div>
        </div>
        <AxisFields
          label="Position"
          value={prop.position}
          step={0.5}
          show={(n) => n.toFixed(1)}
          onCommit={(position) => world().updateFabricaTransform(prop.id, position)}
        />
        <AxisFields
          label="Rotation (°)"
          value={{ x: degrees(prop.rotation.x), y: degrees(prop.rotation.y), z: degrees(prop.rotation.z) }}
          step={15}
          show={(n) => String(Math.round(n))}
          onCommit={(turn) =>
            world().updateFabricaTransform(prop.id, undefined, {
              x: radians(turn.x),
              y: radians(turn.y),
              z: radians(turn.z),
            })
          }
        />
        <div className="mundus-panel-row">
          <div className="mundus-panel-row-head">
            <Caption>Scale Multiplier</Caption>
            <span className="mundus-panel-readout">{prop.scale.toFixed(1)}×</span>
          </div>
          <div className="mundus-panel-inline">
            <RangeField
              aria-label="Scale Multiplier"
              min={0.1}
              max={3}
              step={0.1}
              value={prop.scale}
              onCommit={(scale) => world().updateFabricaTransform(prop.id, undefined, undefined, scale)}
            />
            <button type="button" onClick={() => world().updateFabricaTransform(prop.id, undefined, undefined, 1)}>
              Reset
            </button>
          </div>
        </div>
        <div className="mundus-panel-row">
          <Caption>Physics</Caption>
          <label className="mundus-panel-inline">
            <input
              type="checkbox"
              checked={prop.gravityEnabled ?? false}
              onChange={(event) => world().updateFabricaProperties(prop.id, { gravityEnabled: event.target.checked })}
            />
            Gravity Enabled
          </label>
        </div>
        <div className="mundus-panel-row">
          <div className="mundus-panel-row-head">
            <Caption>Opacity</Caption>
            <span className="mundus-panel-readout">{percent(opacity)}</span>
          </div>
          <RangeField
            aria-label="Opacity"
            min={0.1}
            max={1}
            step={0.1}
            value={opacity}
            onCommit={(value) => world().updateFabricaProperties(prop.id, { opacity: value })}
          />
        </div>
      </fieldset>
      <div className="mundus-panel-note">
        <Glyph name="tip" /> Use gizmo to transform • Delete key to remove
      </div>
    </div>
  );
}

export function FabricaPropertiesPanel() {
  useFabricaPanelFollowsSelection();
  const prop = useMundusStore(selectedPlacedFabrica);
  return (
    <SatelliteWindow
      id="fabricaproperties"
      title="FABRICA"
      icon={<Glyph name="meeple" />}
      minWidth={240}
      minHeight={320}
      maxWidth={350}
      maxHeight={600}
    >
      {prop ? (
        <PlacedFabricaFields prop={prop} />
      ) : (
        <div className="mundus-panel mundus-panel-note">Select a fabrica in DUDEZI to edit its properties.</div>
      )}
    </SatelliteWindow>
  );
}
