// Building or changing a prop where it will stand: a translucent preview
// with a transform gizmo, face handles for single primitives, a drawing
// plane for sketched shapes and, for sculpted props, a combined solid
// refreshed 150 ms after the last change. The record lives in the prop
// editor store; a gizmo drag is written back into it once, at its end.
// Committing places the prop with the same builder as any placement, so it
// stands the same here, on every player and after a reload.
import { placingRefusal } from "../maps/mapLimits";
import { Box3, Box3Helper, Color, Euler, Mesh, MeshStandardMaterial, Vector3, type Group, type Object3D } from "three";
import { TransformControls } from "three/examples/jsm/controls/TransformControls.js";
import {
  isMeepleType,
  isSculptedType,
  type FabricaPrimitive,
  type FabricaRecord,
  type Vec3,
  FaceHandles,
  writeBackPrimitiveTransform,
  combinedColor,
  disposeObjectTree,
  generateCSGGeometry,
  createFabricaPreview,
  PLACEHOLDER,
  HIGHLIGHT,
  MEEPLE_BASE,
  SELECTION_RING,
  placePrimitiveMeshes,
  previewChange,
  refreshSelectionRing,
  useFabricaStore,
} from "../../props";
import { TeddyDrawingPlane, type TeddyBuildResult } from "../../sketch";
import { clearEditingLayer, fitBoundingBox, FOCUS_LAYER, setEditingLayer } from "../editing/editingLayers";
import { NO_MAP_TO_PLACE_ON, placedMessage } from "./fabricaSlice";
import type { EditingSlice, EditingTool, MundusGet, MundusSet, MundusState, SliceOf } from "./mundusState";
import { askRedraw, type RedrawDemand } from "../view/redrawDemand";
import { panButtonFor } from "../view/viewSetup";
import { refuseEdit, showRefusal } from "./viewOnly";

export const EDITING_PREVIEW = "editing-preview";
export const CSG_DEBOUNCE_MS = 150;
/**
 * How long typing into a part's fields pauses before the solid is made
 * again: keys come farther apart than CSG_DEBOUNCE_MS, and a solid made
 * between two keys is thrown away by the next.
 */
export const CSG_TYPING_PAUSE_MS = 500;
const BOX_COLOUR = 0x66aaff;

const baseHeightOf = (record: FabricaRecord) =>
  isMeepleType(record.type) && record.meeple ? record.meeple.baseHeight : 0;

function setLeftButton(get: MundusGet, pan: boolean): void {
  const { controls, activeTool } = get();
  if (!controls) return;
  controls.mouseButtons = {
    ...controls.mouseButtons,
    LEFT: pan ? panButtonFor("view") : panButtonFor(activeTool === "view" ? "select" : activeTool),
  };
}

function disposeSafely(what: string, release: () => void): void {
  try {
    release();
  } catch (error) {
    console.error(what, error);
  }
}

/** The object the gizmos work on: the drawing plane, else the selected primitive's mesh, else the group. */
function targetOf(get: MundusGet, set: MundusSet): Object3D | null {
  const { editingPreview, editingTeddyPlane, editingSelectedPrimitiveId } = get();
  if (!editingPreview) return null;
  if (editingTeddyPlane) return editingTeddyPlane;
  if (editingSelectedPrimitiveId) {
    const mesh = editingPreview.mesh.getObjectByName(editingSelectedPrimitiveId);
    if (mesh && mesh.parent === editingPreview.mesh) return mesh;
    set({ editingSelectedPrimitiveId: null });
  }
  return editingPreview.mesh;
}

/** The editing fields while no prop is edited in place. */
const NOT_EDITING = {
  editingPreview: null,
  editingTransformControls: null,
  editingFaceHandles: null,
  editingTeddyPlane: null,
  editingBoundingBox: null,
  editingCSGMesh: null,
  editingCSGPending: false,
  _editingCSGDebounce: null,
} as const;

/** Whether a built preview is a node that can stand in the scene and take a gizmo. */
function isSceneNode(value: unknown): value is Group {
  return typeof value === "object" && value !== null && (value as { isObject3D?: boolean }).isObject3D === true;
}

/** The editing slice; `redraw` is asked for a frame when the editing moves what the view shows. */
export const createEditingSlice =
  (redraw: RedrawDemand): SliceOf<EditingSlice> =>
  (set, get) =>
    editingSlice(redraw, set, get);

const editingSlice = (redraw: RedrawDemand, set: MundusSet, get: MundusGet): EditingSlice => {
  const refit = () => {
    const { editingBoundingBox: box } = get();
    const target = targetOf(get, set);
    if (box && target) fitBoundingBox(box, target);
  };

  // A part typed into while the combined solid is shown (its own mesh hidden)
  // is moved when typing pauses, with the solid made again: until then the
  // view shows nothing new and draws no frame per key. Anything that needs
  // the parts where the record has them catches up first.
  let placementBehind = false;
  const placeParts = (preview: NonNullable<MundusState["editingPreview"]>) => {
    placePrimitiveMeshes(preview.mesh, preview.fabrica);
    refreshSelectionRing(preview.mesh, preview.fabrica);
    preview.mesh.getObjectByName(SELECTION_RING)?.layers.enable(FOCUS_LAYER);
    refit();
    askRedraw(redraw);
  };
  const catchUpPlacement = () => {
    if (!placementBehind) return;
    placementBehind = false;
    const preview = get().editingPreview;
    if (preview) placeParts(preview);
  };

  const releaseSolid = () => {
    const solid = get().editingCSGMesh;
    if (!solid) return;
    solid.removeFromParent();
    solid.geometry.dispose();
    (solid.material as MeshStandardMaterial).dispose();
    set({ editingCSGMesh: null });
  };

  const buildGroup = (record: FabricaRecord, position: Vector3, rotation: Euler, scale: number): Group => {
    const group = createFabricaPreview(record);
    group.name = EDITING_PREVIEW;
    group.userData = { type: EDITING_PREVIEW, fabrica: record };
    group.position.copy(position);
    group.rotation.copy(rotation);
    group.scale.setScalar(scale / get().metrica);
    get().scene!.add(group);
    setEditingLayer(group);
    return group;
  };

  const faceHandles = (): FaceHandles | null => {
    const existing = get().editingFaceHandles;
    if (existing) return existing;
    const { camera, renderer, scene, controls } = get();
    if (!camera || !renderer || !scene) return null;
    const handles = new FaceHandles(camera, renderer.domElement, {
      handleSize: 0.12,
      onDragStart: () => {
        if (controls) controls.enabled = false;
        get().showEditingPrimitives();
      },
      onDragEnd: () => {
        if (controls) controls.enabled = true;
        // The whole drag is one edit of the record.
        const { editingPreview: shown, editingSelectedPrimitiveId: selected } = get();
        const target = selected ? shown?.mesh.getObjectByName(selected) : undefined;
        if (target)
          console.log(
            "[FaceHandles onDragEnd] Final sync - scale:",
            target.scale.toArray(),
            "position:",
            target.position.toArray(),
          );
        get().syncEditingPrimitiveTransform();
        const { editingPreview } = get();
        if (editingPreview) refreshSelectionRing(editingPreview.mesh, editingPreview.fabrica);
        get().debouncedRegenerateCSG();
      },
    });
    scene.add(handles);
    setEditingLayer(handles);
    set({ editingFaceHandles: handles });
    return handles;
  };

  const gizmoMode = (tool: EditingTool) => (tool === "rotate" ? "rotate" : tool === "scale" ? "scale" : "translate");

  const attachGizmos = () => {
    catchUpPlacement();
    const { editingTool, editingTransformControls: gizmo, editingFaceHandles: handles, editingTeddyPlane } = get();
    const target = targetOf(get, set);
    if (!target) return;
    if (editingTool === "sketch") return;
    if (editingTool === "scale" && !editingTeddyPlane) {
      gizmo?.detach();
      if (gizmo) gizmo.getHelper().visible = false;
      (handles ?? faceHandles())?.attachTarget(target);
      return;
    }
    handles?.detachTarget();
    if (!gizmo) return;
    try {
      gizmo.setMode(gizmoMode(editingTool));
      gizmo.attach(target);
      gizmo.getHelper().visible = true;
    } catch (error) {
      console.error("Failed to attach TransformControls:", error);
    }
  };

  const onGizmoDragEnd = () => {
    const { editingPreview: preview, editingSelectedPrimitiveId, editingTeddyPlane, metrica } = get();
    if (!preview || editingTeddyPlane) return;
    if (editingSelectedPrimitiveId) {
      get().syncEditingPrimitiveTransform();
      refreshSelectionRing(preview.mesh, preview.fabrica);
    } else {
      const group = preview.mesh;
      const next = { ...preview, position: group.position.clone(), rotation: group.rotation.clone() };
      if (isSculptedType(preview.fabrica.type)) group.scale.setScalar(preview.scale / metrica);
      else next.scale = group.scale.x * metrica;
      set({ editingPreview: next });
    }
    get().debouncedRegenerateCSG();
  };

  return {
    ...NOT_EDITING,
    editingTool: "move",
    editingSelectedPrimitiveId: null,

    setEditingPreview(record, point) {
      const { scene, camera, renderer, controls } = get();
      if (!scene || !camera || !renderer || !controls) return;
      if (refuseEdit(get, set, "Making a prop on the map")) return;
      get().clearEditingPreview();
      const group = buildGroup(record, new Vector3(point.x, point.y, point.z), new Euler(), 1);
      placementBehind = false;
      if (!isSceneNode(group)) {
        console.error("Invalid mesh for TransformControls:", group);
        return;
      }
      const gizmo = new TransformControls(camera, renderer.domElement);
      gizmo.setMode("translate");
      gizmo.attach(group);
      const helper = gizmo.getHelper();
      scene.add(helper);
      helper.traverse((node) => node.layers.enable(1));
      gizmo.addEventListener("mouseDown", () => set({ _transformControlsClicked: true }));
      gizmo.addEventListener("dragging-changed", (event) => {
        const dragging = (event as unknown as { value: boolean }).value;
        controls.enabled = !dragging;
        if (dragging) get().showEditingPrimitives();
        else onGizmoDragEnd();
      });
      const box = new Box3Helper(new Box3(), new Color(BOX_COLOUR));
      scene.add(box);
      set({
        editingPreview: {
          fabrica: record,
          position: new Vector3(point.x, point.y, point.z),
          rotation: new Euler(),
          scale: 1,
          mesh: group,
        },
        editingTransformControls: gizmo,
        editingBoundingBox: box,
        editingTool: "move",
      });
      refit();
      if (isSculptedType(record.type)) get().debouncedRegenerateCSG();
    },

    updateEditingPreview(record) {
      const { editingPreview: preview, editingTransformControls: gizmo, editingFaceHandles: handles } = get();
      if (!preview || !get().scene) return;
      const group = buildGroup(record, preview.position, preview.rotation, preview.scale);
      if (!isSceneNode(group)) {
        console.error("buildEditingPreviewMesh returned invalid object:", group);
        return;
      }
      // The new group is built where the record has its parts.
      placementBehind = false;
      gizmo?.detach();
      handles?.detachTarget();
      // The last combined solid moves to the new group and stays shown until its successor is ready.
      const solid = get().editingCSGMesh;
      solid?.removeFromParent();
      clearEditingLayer(preview.mesh);
      disposeObjectTree(preview.mesh);
      preview.mesh.removeFromParent();
      set({ editingPreview: { ...preview, fabrica: record, mesh: group } });
      if (solid) {
        solid.position.set(0, baseHeightOf(record), 0);
        group.add(solid);
        group.children.forEach(
          (child) =>
            (child.visible =
              child === solid || child.name === MEEPLE_BASE || child.name === SELECTION_RING || !solid.visible),
        );
      }
      attachGizmos();
      if (get().editingTool === "scale")
        console.log("[updateEditingPreview] Reattaching handles to:", targetOf(get, set)?.name);
      refit();
      if (isSculptedType(record.type)) get().debouncedRegenerateCSG();
    },

    moveEditingPreview(point) {
      const preview = get().editingPreview;
      if (!preview) return;
      preview.mesh.position.set(point.x, point.y, point.z);
      get().editingCSGMesh?.position.set(point.x, point.y, point.z);
      set({ editingPreview: { ...preview, position: new Vector3(point.x, point.y, point.z) } });
      refit();
    },

    rotateEditingPreview(euler) {
      const preview = get().editingPreview;
      if (!preview) return;
      preview.mesh.rotation.copy(euler);
      get().editingCSGMesh?.rotation.copy(euler);
      set({ editingPreview: { ...preview, rotation: euler.clone() } });
      refit();
    },

    scaleEditingPreview(multiplier) {
      const preview = get().editingPreview;
      if (!preview) return;
      const s = multiplier / get().metrica;
      preview.mesh.scale.setScalar(s);
      get().editingCSGMesh?.scale.setScalar(s);
      set({ editingPreview: { ...preview, scale: multiplier } });
      refit();
    },

    setEditingTool(tool) {
      const { editingPreview: preview, editingTeddyPlane: plane, editingSelectedPrimitiveId } = get();
      if (tool === "rotate" && plane) {
        console.warn("[setEditingTool] Cannot rotate teddy drawing plane - it is billboarded");
        return;
      }
      if (tool === "scale" && preview && isSculptedType(preview.fabrica.type) && !plane) {
        if ((preview.fabrica.sculpted?.primitives.length ?? 0) === 0) {
          console.warn("[setEditingTool] Cannot use scale with no primitives");
          return;
        }
        if (!editingSelectedPrimitiveId) {
          console.warn("[setEditingTool] Select a primitive first to use scale");
          return;
        }
      }
      if (tool === "sketch" && !plane) {
        get().startTeddyDrawing();
        return;
      }
      set({ editingTool: tool });
      plane?.setInteractive(tool === "sketch");
      const { editingTransformControls: gizmo, editingFaceHandles: handles } = get();
      if (tool === "sketch") {
        gizmo?.detach();
        if (gizmo) gizmo.getHelper().visible = false;
        handles?.detachTarget();
        setLeftButton(get, false);
        return;
      }
      if (tool === "move" || tool === "rotate") {
        handles?.detachTarget();
        if (plane) get().cancelTeddyDrawing();
      }
      attachGizmos();
      setLeftButton(get, !(tool === "scale" && plane));
    },

    selectEditingPrimitive(id, syncToFabricator = true) {
      console.log("[selectEditingPrimitive] Called with:", id);
      if (syncToFabricator) useFabricaStore.getState().selectPrimitive(id);
      set({ editingSelectedPrimitiveId: id });
      attachGizmos();
      refit();
    },

    syncEditingPrimitiveTransform() {
      const { editingTeddyPlane, editingSelectedPrimitiveId, editingPreview } = get();
      if (editingTeddyPlane || !editingSelectedPrimitiveId || !editingPreview) return;
      catchUpPlacement();
      const mesh = editingPreview.mesh.getObjectByName(editingSelectedPrimitiveId);
      if (mesh) writeBackPrimitiveTransform(mesh);
    },

    showEditingPrimitives() {
      const { _editingCSGDebounce: timer, editingPreview, editingCSGMesh } = get();
      if (timer) clearTimeout(timer);
      set({ _editingCSGDebounce: null });
      catchUpPlacement();
      editingPreview?.mesh.traverse((node) => (node.visible = true));
      if (editingCSGMesh) editingCSGMesh.visible = false;
      askRedraw(redraw);
    },

    debouncedRegenerateCSG(delayMs = CSG_DEBOUNCE_MS) {
      const timer = get()._editingCSGDebounce;
      if (timer) clearTimeout(timer);
      // The pause after typing counts from the last key, also one that
      // changed nothing (a digit typed and taken back within one commit of
      // the field): the solid is not made, and the parts not hidden under
      // it, while the user is still typing.
      const due = () => {
        const typing = delayMs === CSG_TYPING_PAUSE_MS ? redraw.lastKey + delayMs - performance.now() : 0;
        if (typing > 0) {
          set({ _editingCSGDebounce: setTimeout(due, typing) });
          return;
        }
        set({ _editingCSGDebounce: null });
        void get().regenerateEditingCSG();
      };
      set({ _editingCSGDebounce: setTimeout(due, delayMs) });
    },

    async regenerateEditingCSG() {
      catchUpPlacement();
      const preview = get().editingPreview;
      if (!preview) return;
      const primitives = preview.fabrica.sculpted?.primitives ?? [];
      if (!isSculptedType(preview.fabrica.type) || primitives.length === 0) {
        releaseSolid();
        return;
      }
      set({ editingCSGPending: true });
      try {
        const geometry = await generateCSGGeometry(primitives, { resolution: "medium" });
        const now = get().editingPreview;
        // Cleared, or edited again meanwhile: this solid shows nothing current.
        if (!geometry || !now || now.fabrica !== preview.fabrica) {
          geometry?.dispose();
          if (!get().editingPreview) set({ editingCSGPending: false });
          return;
        }
        const material = new MeshStandardMaterial({
          color: combinedColor(primitives),
          transparent: true,
          opacity: 0.7,
          emissive: HIGHLIGHT,
          emissiveIntensity: 0.15,
        });
        const solid = new Mesh(geometry, material);
        solid.name = "csg-result";
        solid.castShadow = true;
        solid.receiveShadow = true;
        const group = now.mesh;
        // In the group, on top of the base, where the primitive meshes stand.
        solid.position.set(0, baseHeightOf(now.fabrica), 0);
        releaseSolid();
        group.add(solid);
        setEditingLayer(solid);
        for (const child of group.children) {
          if (child !== solid && child.name !== MEEPLE_BASE && child.name !== SELECTION_RING) child.visible = false;
        }
        set({ editingCSGMesh: solid, editingCSGPending: false });
        if (get().editingTool === "scale") {
          const target = targetOf(get, set);
          if (target) get().editingFaceHandles?.attachTarget(target);
        }
      } catch (error) {
        console.error("[CSG] Generation failed:", error);
        set({ editingCSGPending: false });
      }
    },

    startTeddyDrawing() {
      const { scene, camera, renderer, editingPreview, container, editingTeddyPlane } = get();
      if (!scene || !camera || !renderer || !editingPreview || !container) return;
      if (editingTeddyPlane) {
        get()._fitTeddyPlane();
        setLeftButton(get, false);
        set({ editingTool: "sketch" });
        return;
      }
      const plane = new TeddyDrawingPlane(camera, renderer.domElement, {
        size: 1,
        onComplete: (result) => {
          get()._addSketchedPrimitive(result);
          plane.clearStroke();
        },
        onCancel: () => plane.clearStroke(),
      });
      scene.add(plane);
      setEditingLayer(plane);
      const { editingTransformControls: gizmo } = get();
      gizmo?.detach();
      if (gizmo) gizmo.getHelper().visible = false;
      get().editingFaceHandles?.detachTarget();
      set({ editingTeddyPlane: plane, editingSelectedPrimitiveId: null, editingTool: "sketch" });
      plane.setInteractive(true);
      get()._fitTeddyPlane();
      setLeftButton(get, false);
    },

    _fitTeddyPlane() {
      const { editingTeddyPlane: plane, editingPreview: preview, camera } = get();
      if (!plane || !preview || !camera) return;
      plane.position.set(preview.position.x, preview.position.y + 0.5, preview.position.z);
      const distance = camera.position.distanceTo(plane.position);
      const visible = 2 * Math.tan((camera.fov * Math.PI) / 360) * distance;
      plane.scale.setScalar((0.75 * visible) / plane.size);
    },

    _addSketchedPrimitive(result: TeddyBuildResult) {
      const { editingPreview: preview, editingTeddyPlane: plane, metrica } = get();
      result.geometry.dispose();
      if (!preview || !plane) return;
      preview.mesh.updateMatrixWorld(true);
      const local = preview.mesh.worldToLocal(result.worldPosition.clone());
      const scale = plane.scale.x / (preview.scale / metrica);
      console.log("[Teddy onComplete] planeScale:", plane.scale.x, "local scale:", scale);
      const primitive: Omit<FabricaPrimitive, "id"> = {
        type: "teddy",
        operation: "union",
        position: [local.x, local.y - baseHeightOf(preview.fabrica), local.z] as Vec3,
        rotation: [result.worldRotation.x, result.worldRotation.y, result.worldRotation.z] as Vec3,
        scale: [scale, scale, scale] as Vec3,
        color: "#888888",
        teddyPath: result.pathData,
      };
      useFabricaStore.getState().addPrimitive(primitive);
    },

    setTeddyPlaneOrientation(orientation) {
      get().editingTeddyPlane?.setOrientation(orientation);
    },

    clearTeddyDrawing() {
      get().editingTeddyPlane?.clearStroke();
    },

    cancelTeddyDrawing() {
      const plane = get().editingTeddyPlane;
      if (!plane) return;
      plane.removeFromParent();
      plane.dispose();
      set({ editingTeddyPlane: null });
      if (get().editingTool === "sketch") get().setEditingTool("move");
    },

    paintEditingPrimitiveAt(clientX, clientY, colour) {
      catchUpPlacement();
      const { editingPreview: preview, container, camera, raycaster, mouse } = get();
      if (!preview || !container || !camera) return;
      const rect = container.getBoundingClientRect();
      mouse.set(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
      raycaster.setFromCamera(mouse, camera);
      const [hit] = raycaster.intersectObjects(preview.mesh.children, false);
      const id = hit?.object.name;
      if (!id || id === PLACEHOLDER) return;
      useFabricaStore.getState().paintPrimitive(id, colour);
      console.log("[paintEditingPrimitiveAt] Painted", id, colour);
    },

    clearEditingPreview() {
      placementBehind = false;
      const state = get();
      if (state._editingCSGDebounce) clearTimeout(state._editingCSGDebounce);
      const preview = state.editingPreview;
      if (preview) clearEditingLayer(preview.mesh);
      disposeSafely("Error disposing transform controls:", () => {
        const gizmo = state.editingTransformControls;
        if (!gizmo) return;
        gizmo.detach();
        gizmo.getHelper().removeFromParent();
        gizmo.dispose();
      });
      disposeSafely("Error disposing face handles:", () => {
        const handles = state.editingFaceHandles;
        if (!handles) return;
        handles.removeFromParent();
        handles.dispose();
      });
      disposeSafely("Error disposing Teddy plane:", () => {
        const plane = state.editingTeddyPlane;
        if (!plane) return;
        plane.removeFromParent();
        plane.dispose();
      });
      disposeSafely("Error disposing CSG mesh:", releaseSolid);
      disposeSafely("Error disposing bounding box:", () => {
        const box = state.editingBoundingBox;
        if (!box) return;
        box.removeFromParent();
        box.dispose();
      });
      if (preview) {
        preview.mesh.removeFromParent();
        disposeObjectTree(preview.mesh);
      }
      if (state.controls) state.controls.enabled = true;
      if (state.activeTool === "view") setLeftButton(get, true);
      set(NOT_EDITING);
    },

    commitEditingPreview() {
      const preview = get().editingPreview;
      if (!preview) return null;
      // Refused before the preview goes, so the prop being made stays on screen.
      if (refuseEdit(get, set, "Placing a prop")) return null;
      if (!get().currentMap) {
        showRefusal(get, set, NO_MAP_TO_PLACE_ON);
        return null;
      }
      const { fabrica: record, position, rotation, scale } = preview;
      // A prop the map could not keep stays in the editor, with the reason shown.
      const refusal = placingRefusal(get().fabricae.size + get()._keptFabricae.length, record, position);
      if (refusal) {
        get()._refuse(refusal);
        return null;
      }
      get().clearEditingPreview();
      // Placed like every prop (so players and a reload build the same), then
      // shifted back by the builder's centring so it stays where it was shown.
      set({ _applyingMap: true });
      let id: string;
      try {
        id = get().placeFabrica(record, position, true);
        const entry = get().fabricae.get(id);
        if (!entry) return null;
        const centre = (entry.mesh.userData as { centre?: { x: number; z: number } }).centre ?? { x: 0, z: 0 };
        const shift = new Vector3(centre.x, 0, centre.z).multiplyScalar(scale / get().metrica).applyEuler(rotation);
        get().updateFabricaTransform(
          id,
          { x: position.x + shift.x, y: position.y + shift.y, z: position.z + shift.z },
          { x: rotation.x, y: rotation.y, z: rotation.z },
          scale,
        );
      } finally {
        set({ _applyingMap: false });
      }
      get().selectFabrica(null);
      get()._autoSave();
      const placed = get().fabricae.get(id);
      if (placed) get().broadcastWhileHosting("mundus:fabrica-placed", placedMessage(placed));
      return id;
    },

    followEditingRecord(record) {
      const preview = get().editingPreview;
      if (!preview || !get().scene) return;
      const change = previewChange(preview.fabrica, record);
      if (change === "rebuild") {
        get().updateEditingPreview(record);
        return;
      }
      preview.mesh.userData = { ...preview.mesh.userData, fabrica: record };
      set({ editingPreview: { ...preview, fabrica: record } });
      if (change === "transforms") {
        const solid = get().editingCSGMesh;
        if (solid?.visible && solid.parent === preview.mesh) placementBehind = true;
        else placeParts({ ...preview, fabrica: record });
        get().debouncedRegenerateCSG(CSG_TYPING_PAUSE_MS);
      } else if (get().editingCSGPending) {
        // The solid under way was asked for the record before this one and will be dropped: ask again.
        get().debouncedRegenerateCSG(CSG_TYPING_PAUSE_MS);
      }
    },
  };
};
