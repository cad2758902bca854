// The standalone prop editor's 3D view: its own scene, camera, renderer and
// orbit control, the transform gizmo and the face handles, the ghost preview
// of the prop and its combined solid, and the drawing plane of a sketched
// shape. React mounts it and tells it what changed; the three.js objects
// live here, never in component state.
import {
  AmbientLight,
  Color,
  DirectionalLight,
  GridHelper,
  Mesh,
  MeshStandardMaterial,
  MOUSE,
  PCFSoftShadowMap,
  PerspectiveCamera,
  PlaneGeometry,
  Raycaster,
  Scene,
  Vector2,
  WebGLRenderer,
  type Group,
  type Object3D,
} from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { TransformControls } from "three/examples/jsm/controls/TransformControls.js";
import { holdTeddy, initTeddy, isTeddyReady, TeddyDrawingPlane, type TeddyBuildResult } from "../../sketch";
import { generateCSGMesh } from "../csg/generateCSG";
import { isMeepleType, isSculptedType, type FabricaRecord } from "../fabricaRecord";
import { FaceHandles } from "../gizmo/FaceHandles";
import { writeBackPrimitiveTransform } from "../gizmo/primitiveWriteBack";
import { createFabricaPreview, FABRICA_PREVIEW } from "../preview/fabricaPreview";
import { giveSunShadowMap } from "../preview/sunShadowMap";
import { disposeObjectTree } from "../shapes/primitiveMesh";
import { createLatestRebuild, type LatestRebuild } from "./latestRebuild";

export const SOLID_REBUILD_DELAY_MS = 150;
/** While nothing changes the view is drawn this often (a picture that decodes late shows by then). */
export const IDLE_REDRAW_MS = 500;
export type GizmoTool = "move" | "rotate" | "scale" | "paint" | "teddy" | "select";

/** What the view reports to its owner. */
export interface FabricatorViewEvents {
  /** A click landed on a primitive (its id) or on nothing of the prop (null). */
  onPick(id: string | null): void;
  /** An outline drawn on the plane was inflated. */
  onSketch(result: TeddyBuildResult, plane: TeddyDrawingPlane): void;
  /** The drawing plane closed (finished, cancelled or Escape). */
  onPlaneClosed(): void;
  /** The combined solid could not be built. */
  onSolidFailed(error: unknown): void;
}

const baseHeightOf = (record: FabricaRecord) =>
  isMeepleType(record.type) && record.meeple ? record.meeple.baseHeight : 0;

function release(object: Object3D | null): void {
  if (!object) return;
  object.removeFromParent();
  disposeObjectTree(object);
}

export class FabricatorView {
  readonly scene = new Scene();
  readonly camera: PerspectiveCamera;
  readonly renderer: WebGLRenderer;
  readonly controls: OrbitControls;
  readonly transform: TransformControls;
  readonly faceHandles: FaceHandles;
  preview: Group | null = null;
  solid: Group | null = null;
  plane: TeddyDrawingPlane | null = null;
  /** Set while the transform gizmo or the face handles are being dragged. */
  dragging = false;
  /** The number of combined solids shown so far (the benchmark waits on it). */
  solidsShown = 0;

  private record: FabricaRecord | null = null;
  private tool: GizmoTool = "move";
  private selectedId: string | null = null;
  private readonly rebuild: LatestRebuild<FabricaRecord>;
  private readonly observer: ResizeObserver;
  /** The container changed size: the drawing follows at the start of the next frame. */
  private resized = false;
  private frame = 0;
  private pressAt: { x: number; y: number } | null = null;
  private readonly ray = new Raycaster();
  /** Frames still to draw for changes made since; the view is drawn only when something changed. */
  private pendingFrames = 2;
  private lastDrawn = 0;
  /** Objects taken out of the scene, released after the next frame is drawn. */
  private retired: Object3D[] = [];
  private disposed = false;
  /** Sketched shapes are built while the editor is shown; the sketch module's memory goes with it. */
  private readonly giveTeddyBack = holdTeddy();

  constructor(
    private readonly container: HTMLElement,
    private readonly events: FabricatorViewEvents,
  ) {
    this.scene.background = new Color(0x1a1a2e);
    this.camera = new PerspectiveCamera(50, 1, 0.1, 100);
    this.camera.position.set(3, 2, 3);
    this.camera.lookAt(0, 0.5, 0);

    this.renderer = new WebGLRenderer({ antialias: true });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    this.renderer.shadowMap.enabled = true;
    this.renderer.shadowMap.type = PCFSoftShadowMap;
    this.renderer.domElement.style.display = "block";
    container.appendChild(this.renderer.domElement);

    this.scene.add(new AmbientLight(0xffffff, 0.4));
    const sun = new DirectionalLight(0xffffff, 0.8);
    sun.position.set(5, 10, 5);
    sun.castShadow = true;
    sun.shadow.mapSize.set(2048, 2048);
    giveSunShadowMap(sun);
    this.scene.add(sun);
    const ground = new Mesh(new PlaneGeometry(20, 20), new MeshStandardMaterial({ color: 0x2a2a4a, roughness: 0.9 }));
    ground.rotation.x = -Math.PI / 2;
    ground.receiveShadow = true;
    ground.name = "editor-ground";
    this.scene.add(ground);
    const grid = new GridHelper(20, 20, 0x444466, 0x333355);
    grid.position.y = 0.001;
    this.scene.add(grid);

    const element = this.renderer.domElement;
    this.controls = new OrbitControls(this.camera, element);
    this.controls.enableDamping = true;
    this.controls.dampingFactor = 0.05;
    this.controls.maxPolarAngle = Math.PI / 2.1;
    this.controls.minDistance = 1;
    this.controls.maxDistance = 50;
    this.controls.target.set(0, 0.5, 0);
    this.controls.screenSpacePanning = true;
    this.controls.panSpeed = 1;
    this.controls.mouseButtons = { LEFT: MOUSE.ROTATE, MIDDLE: MOUSE.PAN, RIGHT: MOUSE.ROTATE };
    this.controls.update();

    this.transform = new TransformControls(this.camera, element);
    this.transform.addEventListener("dragging-changed", (event) => {
      const active = Boolean((event as unknown as { value: boolean }).value);
      this.controls.enabled = !active;
      if (active) this.dragging = true;
      else this.endDrag(this.transform.object ?? null);
    });
    this.scene.add(this.transform.getHelper());

    this.faceHandles = new FaceHandles(this.camera, element, {
      handleSize: 0.15,
      handleColor: 0x66aaff,
      handleActiveColor: 0xffaa00,
      onDragStart: () => {
        this.dragging = true;
        this.controls.enabled = false;
      },
      onDragEnd: () => {
        this.controls.enabled = true;
        this.endDrag(this.faceHandles.target ?? null);
      },
    });
    this.scene.add(this.faceHandles);

    this.rebuild = createLatestRebuild<FabricaRecord, Group>(
      {
        build: async (record) => {
          const primitives = record.sculpted?.primitives ?? [];
          // Sketched shapes need the inflation module: it is loaded before they are built.
          if (primitives.some((p) => p.type === "teddy")) await initTeddy();
          return generateCSGMesh(primitives, { onFailure: (error) => this.events.onSolidFailed(error) });
        },
        show: (group) => this.showSolid(group),
        release: (group) => disposeObjectTree(group),
        fail: (error) => {
          console.error("[FabricatorCore] CSG generation failed:", error);
          this.events.onSolidFailed(error);
        },
      },
      SOLID_REBUILD_DELAY_MS,
    );

    element.addEventListener("pointerdown", this.onPointerDown);
    element.addEventListener("pointerup", this.onPointerUp);
    // Pointer and wheel work may move the camera or a gizmo, or light up a handle under the pointer.
    for (const type of ["pointermove", "pointerdown", "pointerup", "wheel"] as const)
      element.addEventListener(type, this.onActivity);
    this.transform.addEventListener("change", this.onActivity);
    // Resizing the canvas while the browser tells this frame's observers would
    // change the page inside that step; the next frame's tick does it before drawing.
    this.observer = new ResizeObserver(() => {
      this.resized = true;
    });
    this.observer.observe(container);
    this.resize();
    const tick = () => {
      this.frame = requestAnimationFrame(tick);
      if (this.resized) {
        this.resized = false;
        this.resize();
      }
      // True while the camera still moves (damping after a drag).
      const moving = this.controls.update();
      if (this.faceHandles.visible) this.faceHandles.updateHandlePositions();
      const now = performance.now();
      if (!moving && !this.plane && this.pendingFrames === 0 && now - this.lastDrawn < IDLE_REDRAW_MS) return;
      this.renderer.render(this.scene, this.camera);
      this.lastDrawn = now;
      this.pendingFrames = Math.max(0, this.pendingFrames - 1);
      this.releaseRetired();
    };
    this.frame = requestAnimationFrame(tick);
  }

  /** Asks for the next frames to be drawn. */
  invalidate(frames = 2): void {
    this.pendingFrames = Math.max(this.pendingFrames, frames);
  }

  private readonly onActivity = (): void => this.invalidate();

  /**
   * Takes an object out of the scene now and releases it once the next frame
   * has been drawn: by then its successor holds the same shader programs,
   * which a release before that frame would throw away and compile again.
   */
  private retire(object: Object3D | null): void {
    if (!object) return;
    object.removeFromParent();
    this.retired.push(object);
  }

  private releaseRetired(): void {
    if (this.retired.length === 0) return;
    for (const object of this.retired) disposeObjectTree(object);
    this.retired = [];
  }

  /** Whether a combined solid is still being built (or waits to be). */
  get solidPending(): boolean {
    return this.rebuild.pending;
  }

  private resize(): void {
    const width = this.container.clientWidth;
    const height = this.container.clientHeight;
    if (width === 0 || height === 0) return;
    this.camera.aspect = width / height;
    this.camera.updateProjectionMatrix();
    this.renderer.setSize(width, height);
    this.invalidate();
  }

  private endDrag(object: Object3D | null): void {
    this.dragging = false;
    // The record's change then rebuilds the preview from the written values.
    if (object && !writeBackPrimitiveTransform(object) && this.record) this.showRecord(this.record, true);
  }

  /** Shows a new state of the prop: a new ghost preview now, its solid after the edits pause. */
  showRecord(record: FabricaRecord, force = false): void {
    if (this.dragging) return;
    if (!force && this.record && record.id === this.record.id && record.updatedAt === this.record.updatedAt) return;
    this.record = record;
    this.showPreview(record);
    const primitives = record.sculpted?.primitives ?? [];
    if (this.preview?.userData.buildErrors && primitives.some((p) => p.type === "teddy") && !isTeddyReady()) {
      // Sketched shapes show as boxes until the inflation module is there: the
      // preview is drawn again then (a module that fails is told by the solid's build).
      initTeddy().then(
        () => {
          if (this.record === record && !this.disposed && !this.dragging) this.showPreview(record);
        },
        () => {},
      );
    }
    if (isSculptedType(record.type) && primitives.length > 0) {
      this.rebuild.request(record);
    } else {
      this.rebuild.cancel();
      this.retire(this.solid);
      this.solid = null;
    }
  }

  private showPreview(record: FabricaRecord): void {
    this.transform.detach();
    this.faceHandles.detachTarget();
    this.retire(this.preview);
    this.preview = null;
    try {
      this.preview = createFabricaPreview(record);
      this.scene.add(this.preview);
    } catch (error) {
      console.error("[FabricatorCore] Preview failed:", error);
    }
    this.attach();
    // What the view shows, for anyone reading the page: how many shapes are boxes in place of their own.
    this.container.dataset.previewFailures = String(this.preview?.userData.buildErrors?.length ?? 0);
  }

  private showSolid(group: Group | null): void {
    this.invalidate();
    this.retire(this.solid);
    this.solid = null;
    if (group && this.record) {
      group.position.y = baseHeightOf(this.record);
      this.scene.add(group);
      this.solid = group;
    }
    this.solidsShown += 1;
    // What the view shows, for anyone reading the page: a built solid or none.
    this.container.dataset.solid = this.solid ? "shown" : "none";
  }

  setTool(tool: GizmoTool): void {
    this.tool = tool;
    this.attach();
  }

  select(id: string | null): void {
    this.selectedId = id;
    this.attach();
  }

  /** The drawing plane while one is open, else the selected primitive's mesh, else the whole preview. */
  private target(): Object3D | null {
    if (this.plane) return this.plane;
    if (!this.preview) return null;
    if (this.selectedId) {
      const mesh = this.preview.getObjectByName(this.selectedId);
      if (mesh && mesh.parent === this.preview) return mesh;
    }
    return this.preview;
  }

  private attach(): void {
    this.invalidate();
    const target = this.target();
    if (!target) {
      this.transform.detach();
      this.faceHandles.detachTarget();
      return;
    }
    if (this.tool === "scale" && !this.plane) {
      this.transform.detach();
      this.faceHandles.attachTarget(target);
      return;
    }
    this.faceHandles.detachTarget();
    if (this.tool === "move" || this.tool === "rotate") {
      this.transform.setMode(this.tool === "move" ? "translate" : "rotate");
      this.transform.attach(target);
    } else {
      this.transform.detach();
    }
  }

  private readonly onPointerDown = (event: PointerEvent): void => {
    this.pressAt = event.button === 0 ? { x: event.clientX, y: event.clientY } : null;
  };

  private readonly onPointerUp = (event: PointerEvent): void => {
    const press = this.pressAt;
    this.pressAt = null;
    // A drag of the camera or a gizmo is no click.
    if (!press || this.plane || Math.hypot(event.clientX - press.x, event.clientY - press.y) > 4) return;
    if (this.transform.dragging || this.faceHandles.dragging) return;
    this.events.onPick(this.pickPrimitive(event.clientX, event.clientY));
  };

  /** The primitive under the pointer: only meshes named by a primitive of the prop count. */
  pickPrimitive(clientX: number, clientY: number): string | null {
    if (!this.preview || !this.record) return null;
    const ids = new Set((this.record.sculpted?.primitives ?? []).map((p) => p.id));
    const rect = this.renderer.domElement.getBoundingClientRect();
    const ndc = new Vector2(
      ((clientX - rect.left) / rect.width) * 2 - 1,
      -((clientY - rect.top) / rect.height) * 2 + 1,
    );
    this.ray.setFromCamera(ndc, this.camera);
    for (const hit of this.ray.intersectObjects(this.preview.children, true)) {
      if (ids.has(hit.object.name)) return hit.object.name;
    }
    return null;
  }

  /** Opens a drawing plane of size 2 at (0, 0.5, 0), replacing any open one. */
  openPlane(): void {
    this.closePlane(false);
    const plane = new TeddyDrawingPlane(this.camera, this.renderer.domElement, {
      size: 2,
      onComplete: (result) => this.events.onSketch(result, plane),
      onCancel: () => this.closePlane(),
    });
    plane.position.set(0, 0.5, 0);
    this.scene.add(plane);
    this.plane = plane;
    this.controls.mouseButtons = { ...this.controls.mouseButtons, LEFT: null };
    this.attach();
  }

  /** Removes and releases the drawing plane; the left button rotates again. */
  closePlane(report = true): void {
    const plane = this.plane;
    if (!plane) return;
    this.plane = null;
    plane.removeFromParent();
    plane.dispose();
    this.controls.mouseButtons = { ...this.controls.mouseButtons, LEFT: MOUSE.ROTATE };
    this.attach();
    if (report) this.events.onPlaneClosed();
  }

  dispose(): void {
    this.disposed = true;
    cancelAnimationFrame(this.frame);
    this.rebuild.cancel();
    this.observer.disconnect();
    const element = this.renderer.domElement;
    element.removeEventListener("pointerdown", this.onPointerDown);
    element.removeEventListener("pointerup", this.onPointerUp);
    for (const type of ["pointermove", "pointerdown", "pointerup", "wheel"] as const)
      element.removeEventListener(type, this.onActivity);
    this.transform.removeEventListener("change", this.onActivity);
    this.closePlane(false);
    this.transform.detach();
    this.transform.getHelper().removeFromParent();
    this.transform.dispose();
    this.faceHandles.dispose();
    this.faceHandles.removeFromParent();
    this.controls.dispose();
    release(this.preview);
    release(this.solid);
    this.releaseRetired();
    this.scene.traverse((object) => {
      const mesh = object as Mesh;
      if (mesh.isMesh) {
        mesh.geometry?.dispose();
        const material = mesh.material;
        for (const m of Array.isArray(material) ? material : [material]) m?.dispose();
      }
    });
    this.renderer.dispose();
    this.renderer.forceContextLoss();
    element.remove();
    this.giveTeddyBack();
  }
}

export { FABRICA_PREVIEW };
