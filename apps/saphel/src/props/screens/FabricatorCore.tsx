// The standalone prop editor: its 3D view with the ghost preview, the
// combined solid, the gizmos and the drawing plane, and its overlay panels.
import { useEffect, useRef, useState } from "react";
import type { KeyLayer } from "../../frame/keys/keyRouter";
import { useKeyScope } from "../../frame/keys/useKeyScope";
import type { TeddyBuildResult, TeddyDrawingPlane } from "../../sketch";
import { errorText } from "../../workspace/errorText";
import { FabricaStoreErrors } from "./FabricaStoreErrors";
import { isMeepleType, isSculptedType, type FabricaType } from "../fabricaRecord";
import type { FabricaTool } from "../store/fabricaState";
import { useFabricaStore } from "../store/useFabricaStore";
import { FabricaEditorOverlay, type BannerMode } from "./FabricaEditorOverlay";
import { FabricaTypePicker } from "./FabricaTypePicker";
import { FabricatorView, type GizmoTool } from "./fabricatorView";
import { useLeaveGuard } from "./useLeaveGuard";
import "./fabricator.css";

export interface FabricatorCoreProps {
  /** Saves (or places) the prop; a failure it throws is shown and the editor stays. */
  onSave: () => void | Promise<void>;
  onBack: () => void;
  showBackButton?: boolean;
  /** The confirm button reads "Place" instead of "Save". */
  inWorldMode?: boolean;
  /** Where its keys stand in the page's key router: over other screens, or as the app's own screen. */
  keyLayer?: Extract<KeyLayer, "overlay" | "screen">;
}

/** The outline drawn on the plane as a new sketched primitive, where it was drawn. */
function addSketchedPrimitive(result: TeddyBuildResult, plane: TeddyDrawingPlane): void {
  const fabrica = useFabricaStore.getState();
  const record = fabrica.current;
  result.geometry.dispose();
  if (!record) return;
  // The preview raises a meeple's content by its base: take it off again.
  const base = isMeepleType(record.type) && record.meeple ? record.meeple.baseHeight : 0;
  const scale = 2 * plane.scale.x;
  fabrica.addPrimitive({
    type: "teddy",
    operation: "union",
    position: [result.worldPosition.x, result.worldPosition.y - base, result.worldPosition.z],
    rotation: [result.worldRotation.x, result.worldRotation.y, result.worldRotation.z],
    scale: [scale, scale, scale],
    color: fabrica.paintColor,
    teddyPath: result.pathData,
  });
}

export function FabricatorCore({
  onSave,
  onBack,
  showBackButton = true,
  inWorldMode = false,
  keyLayer = "overlay",
}: FabricatorCoreProps) {
  const mount = useRef<HTMLDivElement>(null);
  const view = useRef<FabricatorView | null>(null);
  const current = useFabricaStore((s) => s.current);
  const selectedPrimitiveId = useFabricaStore((s) => s.selectedPrimitiveId);
  const [showPicker, setShowPicker] = useState(() => useFabricaStore.getState().current === null);
  const [gizmoTool, setGizmoTool] = useState<GizmoTool>("move");
  const [bannerMode, setBannerMode] = useState<BannerMode>("move");
  const [planeActive, setPlaneActive] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  // Kept apart from a save's failure, which clears the other when it starts.
  const [viewFailure, setViewFailure] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const leave = useLeaveGuard();

  useEffect(() => {
    const element = mount.current;
    if (!element) return;
    let made: FabricatorView;
    try {
      made = new FabricatorView(element, {
        onPick(id) {
          const fabrica = useFabricaStore.getState();
          if (fabrica.tool === "paint") {
            if (id) fabrica.paintPrimitive(id, fabrica.paintColor);
          } else if (fabrica.tool !== "teddy") fabrica.selectPrimitive(id);
        },
        onSketch(result, plane) {
          addSketchedPrimitive(result, plane);
          made.closePlane();
        },
        onPlaneClosed() {
          setPlaneActive(false);
          setBannerMode("move");
        },
        onSolidFailed(error) {
          setFailure(`The combined solid could not be built: ${errorText(error)}`);
        },
      });
    } catch (error) {
      console.error("[FabricatorCore] The 3D view could not start:", error);
      setViewFailure(`The 3D view could not start: ${errorText(error)}`);
      return;
    }
    view.current = made;
    useFabricaStore.getState().setScene(made.scene, made.camera);
    return () => {
      view.current = null;
      const fabrica = useFabricaStore.getState();
      if (fabrica.scene === made.scene) fabrica.setScene(null, null);
      made.dispose();
    };
  }, []);

  useEffect(() => {
    const shown = view.current;
    if (!shown || !current) return;
    shown.showRecord(current);
    // The store keeps solid meshes of the primitives in the same scene; for a
    // sculpted prop the preview and the combined solid show it instead.
    const group = useFabricaStore.getState().fabricaMesh;
    if (group) group.visible = !isSculptedType(current.type);
  }, [current]);

  useEffect(() => {
    view.current?.select(selectedPrimitiveId);
  }, [selectedPrimitiveId]);

  const chooseTool = (tool: FabricaTool) => {
    const fabrica = useFabricaStore.getState();
    fabrica.setTool(tool);
    setGizmoTool(tool);
    setBannerMode(tool === "teddy" ? "sketch" : tool);
    if (tool === "teddy" && !view.current?.plane) startSketch();
    view.current?.setTool(tool);
  };

  const startSketch = () => {
    const shown = view.current;
    const record = useFabricaStore.getState().current;
    if (!shown || !record || !isSculptedType(record.type)) return;
    shown.openPlane();
    setPlaneActive(true);
    setBannerMode("sketch");
  };
  const cancelSketch = () => view.current?.closePlane();

  const back = () => leave.request(onBack);
  const save = async () => {
    if (saving) return;
    setSaving(true);
    setFailure(null);
    try {
      await onSave();
    } catch (error) {
      setFailure(`Failed to save: ${errorText(error)}`);
    } finally {
      setSaving(false);
    }
  };

  // The editor's keys. An open drawing plane is asked first: its Escape
  // closes it (through its cancel), "c" clears its stroke and Enter builds
  // its outline; a question asked here (unsaved changes, the type picker)
  // takes every key before the editor.
  useKeyScope({
    layer: keyLayer,
    canvas: true,
    keyDown(event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return false;
      const shown = view.current;
      const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      if (shown?.plane) {
        if (key !== "b") return false;
        setBannerMode("sketch");
      } else if (key === "g") chooseTool("move");
      else if (key === "r") chooseTool("rotate");
      else if (key === "t") chooseTool("scale");
      else if (key === "b") chooseTool("teddy");
      else if (key === "Escape") back();
      else if (key === "Enter") void save();
      else if (key === "Delete" || key === "Backspace") {
        const { selectedPrimitiveId: id, removePrimitive } = useFabricaStore.getState();
        if (!id) return false;
        removePrimitive(id);
      } else return false;
      event.preventDefault();
      return true;
    },
  });

  const pickType = (type: FabricaType) => {
    void useFabricaStore
      .getState()
      .newFabrica(type)
      .then((made) => {
        if (made) setShowPicker(false);
      });
  };

  return (
    <div className="fabricator-core" data-fabricator-core="">
      <div className="fabricator-viewport" ref={mount} />
      {current && !showPicker && (
        <FabricaEditorOverlay
          inWorldMode={inWorldMode}
          onSave={() => void save()}
          onCancel={back}
          onToolChange={chooseTool}
          onStartTeddyDrawing={startSketch}
          onCancelTeddyDrawing={cancelSketch}
          teddyPlaneActive={planeActive}
          editingTool={gizmoTool}
          bannerMode={bannerMode}
          showBackButton={showBackButton}
          saving={saving}
        />
      )}
      {viewFailure && (
        <div className="fabricator-failure is-view" role="alert" data-fabricator-view-failure="">
          {viewFailure}
        </div>
      )}
      {failure && (
        <div className="fabricator-failure" role="alert">
          {failure}
          <button type="button" aria-label="Dismiss" onClick={() => setFailure(null)}>
            ×
          </button>
        </div>
      )}
      <FabricaStoreErrors />
      {showPicker && (
        <div className="fabricator-picker-layer">
          <FabricaTypePicker onSelect={pickType} onCancel={onBack} onSetInWorld={() => {}} />
        </div>
      )}
      {leave.dialog}
    </div>
  );
}
