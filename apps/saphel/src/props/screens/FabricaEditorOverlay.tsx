// The standalone editor's panels over its 3D view: the top bar with the
// name, tools and confirm button, the parts or paper sides at the left, the
// prop's properties at the right, the key hints below and the sketch banner.
import { Glyph } from "../../frame/icons/Glyph";
import { isMeepleType, isSculptedType, PAPER_SIDES, type FabricaRecord } from "../fabricaRecord";
import { PROP_IMAGE_ACCEPT } from "../propImages";
import type { FabricaTool } from "../store/fabricaState";
import { useFabricaStore } from "../store/useFabricaStore";
import { ColourField, NumberField } from "../../frame/panels/panelFields";
import { BaseShapeChoices } from "./BaseShapeChoices";
import { typeLabel } from "./fabricaTypes";
import { PartsPanel } from "./PartsPanel";
import { PrimitivePropertiesPanel } from "./PrimitivePropertiesPanel";
import { PropPhysics } from "./PropPhysics";

export type BannerMode = "move" | "rotate" | "scale" | "paint" | "sketch" | "select";

export interface FabricaEditorOverlayProps {
  inWorldMode: boolean;
  onSave: () => void;
  onCancel?: () => void;
  onToolChange: (tool: FabricaTool) => void;
  onStartTeddyDrawing: () => void;
  onCancelTeddyDrawing: () => void;
  teddyPlaneActive: boolean;
  editingTool: string;
  bannerMode: BannerMode;
  showBackButton: boolean;
  saving?: boolean;
}

const TOOLS: readonly { tool: FabricaTool; label: string; icon: string }[] = [
  { tool: "move", label: "Move (G)", icon: "move" },
  { tool: "rotate", label: "Rotate (R)", icon: "rotate" },
  { tool: "scale", label: "Scale (T)", icon: "scale" },
  { tool: "paint", label: "Paint", icon: "paint" },
  { tool: "teddy", label: "Sketch (B)", icon: "pencil" },
];

function PaperSides({ record }: { record: FabricaRecord }) {
  const currentSide = useFabricaStore((s) => s.currentSide);
  const setCurrentSide = useFabricaStore((s) => s.setCurrentSide);
  const setSideImage = useFabricaStore((s) => s.setSideImage);
  const image = record.paper?.[currentSide] ?? null;
  return (
    <div className="fabricator-panel fabricator-left" data-panel="paper-sides">
      <div className="fabricator-heading">
        <Glyph name="image" /> Paper Sides
      </div>
      <div className="fabricator-sides">
        {PAPER_SIDES.map((side) => (
          <button
            key={side}
            type="button"
            aria-pressed={side === currentSide}
            className={record.paper?.[side] ? "fabricator-has-image" : undefined}
            onClick={() => setCurrentSide(side)}
          >
            {side}
          </button>
        ))}
      </div>
      <input
        type="file"
        accept={PROP_IMAGE_ACCEPT}
        aria-label="Side image"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (!file) return;
          const reader = new FileReader();
          reader.onload = () => {
            if (typeof reader.result === "string") setSideImage(currentSide, reader.result);
          };
          reader.onerror = () => console.error("[ZUZUDAVEDO] The image could not be read:", reader.error);
          reader.readAsDataURL(file);
        }}
      />
      {image && (
        <div className="fabricator-side-image">
          <img src={image} alt={`${currentSide} side`} />
          <button type="button" aria-label="Clear image" onClick={() => setSideImage(currentSide, null)}>
            ×
          </button>
        </div>
      )}
    </div>
  );
}

function PropertiesSide({ record }: { record: FabricaRecord }) {
  const updateSize = useFabricaStore((s) => s.updateSize);
  const updateMeepleData = useFabricaStore((s) => s.updateMeepleData);
  const { length, width, height } = record.size;
  return (
    <div className="fabricator-panel fabricator-right" data-panel="properties">
      <div className="fabricator-heading">
        <Glyph name="settings" /> Properties
      </div>
      {isSculptedType(record.type) ? (
        <>
          <div className="fabricator-caption">Bounds (auto)</div>
          <div className="fabricator-mono">{[length, width, height].map((n) => n.toFixed(1)).join(" × ")}</div>
          <div className="fabricator-muted">Computed from primitives</div>
        </>
      ) : (
        <>
          <div className="fabricator-caption">Size (metrica)</div>
          <div className="fabricator-vector">
            {(["length", "width", "height"] as const).map((key) => (
              <label key={key}>
                <span>{key[0].toUpperCase()}</span>
                <NumberField
                  aria-label={key[0].toUpperCase()}
                  step={0.1}
                  min={0.1}
                  value={record.size[key]}
                  onCommit={(n) => updateSize({ [key]: n })}
                />
              </label>
            ))}
          </div>
        </>
      )}
      {isMeepleType(record.type) && record.meeple && (
        <>
          <div className="fabricator-caption">Base Shape</div>
          <BaseShapeChoices chosen={record.meeple.baseShape} />
          <label className="fabricator-caption">
            Base Color
            <ColourField
              aria-label="Base Color"
              value={record.meeple.baseColor}
              onCommit={(baseColor) => updateMeepleData({ baseColor })}
            />
          </label>
        </>
      )}
      <PropPhysics properties={record.properties} />
    </div>
  );
}

export function FabricaEditorOverlay(props: FabricaEditorOverlayProps) {
  const { inWorldMode, onSave, onCancel, onToolChange, teddyPlaneActive, editingTool, bannerMode } = props;
  const record = useFabricaStore((s) => s.current);
  const isDirty = useFabricaStore((s) => s.isDirty);
  const tool = useFabricaStore((s) => s.tool);
  const paintColor = useFabricaStore((s) => s.paintColor);
  const selectedPrimitiveId = useFabricaStore((s) => s.selectedPrimitiveId);
  const setName = useFabricaStore((s) => s.setName);
  const setPaintColor = useFabricaStore((s) => s.setPaintColor);
  if (!record) return null;
  const confirm = inWorldMode ? "Place" : "Save";
  return (
    <div className="fabricator-overlay" data-fabricator-overlay="">
      <div className="fabricator-topbar">
        {props.showBackButton && onCancel && (
          <button type="button" title="Back (Esc)" aria-label="Back" onClick={onCancel}>
            <Glyph name="arrow-left" />
          </button>
        )}
        <input
          className="fabricator-name"
          placeholder="Name"
          aria-label="Name"
          value={record.name}
          onChange={(event) => setName(event.target.value)}
        />
        {isDirty && (
          <span className="fabricator-dirty" title="Unsaved changes">
            ●
          </span>
        )}
        <div className="fabricator-tools" role="toolbar" aria-label="Tools">
          {TOOLS.map(({ tool: id, label, icon }) => {
            const active = id === "teddy" ? tool === "teddy" : editingTool === id && tool === id;
            return (
              <button
                key={id}
                type="button"
                title={label}
                aria-label={label}
                aria-pressed={active}
                onClick={() => {
                  if (id === "teddy" && !teddyPlaneActive) props.onStartTeddyDrawing();
                  onToolChange(id);
                }}
              >
                <Glyph name={icon} />
              </button>
            );
          })}
        </div>
        <ColourField aria-label="Paint color" value={paintColor} onCommit={setPaintColor} />
        <span className="fabricator-spacer" />
        {onCancel && (
          <button type="button" onClick={onCancel}>
            Cancel
          </button>
        )}
        <button type="button" className="fabricator-primary" disabled={props.saving} onClick={onSave}>
          <Glyph name="check" /> {confirm} (Enter)
        </button>
      </div>
      {isSculptedType(record.type) ? (
        <PartsPanel
          primitives={record.sculpted?.primitives ?? []}
          labelFor={(name) => `Add ${name}`}
          className="fabricator-panel fabricator-left"
        >
          {selectedPrimitiveId && <PrimitivePropertiesPanel primitiveId={selectedPrimitiveId} />}
        </PartsPanel>
      ) : (
        <PaperSides record={record} />
      )}
      <PropertiesSide record={record} />
      <div className="fabricator-bottombar">
        <Glyph name="meeple" /> <strong>{record.name || "Untitled"}</strong>
        <span className="fabricator-muted">{typeLabel(record.type)}</span>
        <span className="fabricator-spacer" />
        <span className="fabricator-muted">
          G move · R rotate · T scale · B sketch · Enter {inWorldMode ? "place" : "save"}
        </span>
      </div>
      {teddyPlaneActive && (
        <div className="fabricator-banner" role="status">
          <strong>Teddy {bannerMode === "sketch" ? "Sketch" : "Transform"}</strong>
          <span>
            {bannerMode === "sketch"
              ? "Draw closed shape to build • Press G/R/T to transform"
              : "Use handles to transform • Press B to sketch"}
          </span>
          <span className="fabricator-muted">{bannerMode === "sketch" ? "C clear · " : ""}Esc cancel</span>
          <button type="button" onClick={props.onCancelTeddyDrawing}>
            Cancel
          </button>
        </div>
      )}
    </div>
  );
}
