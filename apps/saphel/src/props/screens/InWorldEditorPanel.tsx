// The editing panels over the world view while a prop is made or changed in
// place: name, tools, paint colour, Cancel and Place above; the parts and
// the selected part's properties at the left; the prop's properties at the
// right; hints below, and a banner while a shape is sketched. Each part of
// the panel follows only the fields of the prop it shows, so a key typed
// into the name re-renders the name alone.
import { useRef } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { ColourField } from "../../frame/panels/panelFields";
import { useKeyScope } from "../../frame/keys/useKeyScope";
import { usePanelsStepAside } from "../../frame/panels/useStepAside";
import { isMeepleType, isSculptedType, type FabricaPrimitive, type FabricaType } from "../fabricaRecord";
import type { FabricaTool } from "../store/fabricaState";
import { useFabricaStore } from "../store/useFabricaStore";
import { BaseShapeChoices } from "./BaseShapeChoices";
import { typeLabel } from "./fabricaTypes";
import { PartsPanel } from "./PartsPanel";
import { PrimitivePropertiesPanel } from "./PrimitivePropertiesPanel";
import { PropPhysics } from "./PropPhysics";
import { FabricaStoreErrors } from "./FabricaStoreErrors";
import "./fabricator.css";

export interface InWorldEditorPanelProps {
  /** The map's scale, as the world screen passes it. */
  metricaScale: number;
  onPlace: () => void;
  onCancel: () => void;
  /** Whether the world is sketching a shape for the prop. */
  sketching: boolean;
  /** The world's editing tool with the editor's (the world decides what each tool does there). */
  onWorldTool: (tool: FabricaTool) => void;
}

const EMPTY: readonly FabricaPrimitive[] = [];

/** The prop's name, typed here. */
function NameField() {
  const name = useFabricaStore((s) => s.current?.name ?? "");
  return (
    <input
      className="fabricator-name"
      placeholder="Name"
      aria-label="Name"
      value={name}
      onChange={(event) => useFabricaStore.getState().setName(event.target.value)}
    />
  );
}

function ShownName() {
  const name = useFabricaStore((s) => s.current?.name ?? "");
  return <strong>{name || "Untitled"}</strong>;
}

function InWorldParts({ selectedPrimitiveId }: { selectedPrimitiveId: string | null }) {
  const primitives = useFabricaStore((s) => s.current?.sculpted?.primitives ?? EMPTY);
  return (
    <PartsPanel primitives={primitives} labelFor={(name) => name} className="fabricator-panel fabricator-left">
      {selectedPrimitiveId && <PrimitivePropertiesPanel primitiveId={selectedPrimitiveId} digits={2} />}
    </PartsPanel>
  );
}

function InWorldProperties({ type }: { type: FabricaType }) {
  const size = useFabricaStore((s) => s.current?.size);
  const meeple = useFabricaStore((s) => s.current?.meeple);
  const properties = useFabricaStore((s) => s.current?.properties);
  return (
    <div className="fabricator-panel fabricator-right" data-panel="properties">
      <div className="fabricator-heading">
        <Glyph name="settings" /> Properties
      </div>
      {isSculptedType(type) && size && (
        <>
          <div className="fabricator-caption">Bounds</div>
          <div className="fabricator-mono">
            {[size.length, size.width, size.height].map((n) => n.toFixed(1)).join(" × ")}
          </div>
        </>
      )}
      {isMeepleType(type) && meeple && (
        <>
          <div className="fabricator-caption">Base</div>
          <BaseShapeChoices chosen={meeple.baseShape} />
        </>
      )}
      {properties && <PropPhysics properties={properties} />}
    </div>
  );
}

const TOOLS: readonly { tool: FabricaTool; icon: string; key?: string }[] = [
  { tool: "move", icon: "move", key: "G" },
  { tool: "rotate", icon: "rotate", key: "R" },
  { tool: "scale", icon: "scale", key: "T" },
  { tool: "paint", icon: "paint" },
  { tool: "teddy", icon: "pencil", key: "B" },
];

export function InWorldEditorPanel({
  metricaScale,
  onPlace,
  onCancel,
  sketching,
  onWorldTool,
}: InWorldEditorPanelProps) {
  const chooseTool = (tool: FabricaTool) => {
    useFabricaStore.getState().setTool(tool);
    onWorldTool(tool);
  };
  const type = useFabricaStore((s) => s.current?.type ?? null);
  const tool = useFabricaStore((s) => s.tool);
  const paintColor = useFabricaStore((s) => s.paintColor);
  const selectedPrimitiveId = useFabricaStore((s) => s.selectedPrimitiveId);
  // Floating panels over these controls wait in the dock bar while the prop is edited.
  const overlay = useRef<HTMLDivElement>(null);
  usePanelsStepAside(overlay, type !== null);
  // Over the world and below any dialog: Enter places, Escape cancels, and
  // g, r, t, b choose the tool. The world's own keys (undo, Delete, flying)
  // still reach it; keys typed into this panel's fields are the fields'.
  useKeyScope({
    layer: "overlay",
    keyDown(event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return false;
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      if (key === "Enter") onPlace();
      else if (key === "Escape") onCancel();
      else if (key === "g") chooseTool("move");
      else if (key === "r") chooseTool("rotate");
      else if (key === "t") chooseTool("scale");
      else if (key === "b") chooseTool("teddy");
      else return false;
      event.preventDefault();
      return true;
    },
  });

  if (type === null) return null;
  return (
    <div className="fabricator-overlay" data-in-world-editor="" data-metrica={metricaScale} ref={overlay}>
      <FabricaStoreErrors />
      <div className="fabricator-topbar">
        <NameField />
        <div className="fabricator-tools" role="toolbar" aria-label="Tools">
          {TOOLS.map(({ tool: id, icon, key }) => (
            <button
              key={id}
              type="button"
              title={key ? `${id} (${key})` : id}
              aria-label={id}
              aria-pressed={tool === id}
              onClick={() => chooseTool(id)}
            >
              <Glyph name={icon} />
            </button>
          ))}
        </div>
        <ColourField
          aria-label="Paint color"
          value={paintColor}
          onCommit={(colour) => useFabricaStore.getState().setPaintColor(colour)}
        />
        <span className="fabricator-spacer" />
        <button type="button" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="fabricator-primary" onClick={onPlace}>
          <Glyph name="check" /> Place
        </button>
      </div>
      {isSculptedType(type) && <InWorldParts selectedPrimitiveId={selectedPrimitiveId} />}
      <InWorldProperties type={type} />
      <div className="fabricator-bottombar">
        <ShownName />•<span className="fabricator-muted">{typeLabel(type)}</span>•
        <span className="fabricator-muted">G/R/T tools • B sketch • Enter place</span>
      </div>
      {sketching && (
        <div className="fabricator-banner" role="status">
          <strong>Sketch Mode</strong>
          <span>Draw closed shape to build</span>
        </div>
      )}
    </div>
  );
}
