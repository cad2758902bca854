// The surface on which a sketched shape's outline is drawn: a translucent
// square with a grid that always faces the camera. One drag with the primary
// button draws an outline; releasing near its start (or Enter) inflates it
// through the bridge and hands the mesh to the owner.
import {
  BufferGeometry,
  Camera,
  DoubleSide,
  Euler,
  Float32BufferAttribute,
  Group,
  Line,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshBasicMaterial,
  PlaneGeometry,
  Quaternion,
  Raycaster,
  Vector2,
  Vector3,
} from "three";
import { registerKeyScope } from "../frame/keys/keyRouter";
import { buildTeddyAuto } from "./teddyBridge";
import {
  MIN_STEP,
  SIMPLIFY_TOLERANCE,
  centroid,
  closesOnRelease,
  crossesStroke,
  distance,
  simplifyStroke,
  strokeToPath,
  type StrokePoint,
} from "./strokeMath";

export interface TeddyBuildResult {
  /** The inflated geometry, centred on its bounding-box centre. */
  geometry: BufferGeometry;
  /** Path text of the simplified outline ("M x y L x y … Z"). */
  pathData: string;
  /** World position of the outline's centroid. */
  worldPosition: Vector3;
  worldRotation: Euler;
  worldQuaternion: Quaternion;
}

export interface TeddyDrawingPlaneOptions {
  size?: number;
  strokeColor?: number;
  strokeWidth?: number;
  planeColor?: number;
  gridDivisions?: number;
  gridColor?: number;
  onComplete?: (result: TeddyBuildResult) => void;
  onCancel?: () => void;
}

export const DRAWING_PLANE_DEFAULTS = Object.freeze({
  size: 2,
  strokeColor: 0x00ffff,
  strokeWidth: 3,
  planeColor: 0x1a1a3e,
  gridDivisions: 10,
  gridColor: 0x3a3a6e,
});

const PLANE_OPACITY = { interactive: 0.7, passive: 0.3 };
const GRID_OPACITY = { interactive: 0.5, passive: 0.2 };
const SMOOTHING = { smoothingMethod: "hc", smoothingIterations: 5 } as const;

/** Grid line end points (x, y, z triples) of a square of `size` with `divisions` cells a side. */
export function gridLinePositions(size: number, divisions: number): number[] {
  const half = size / 2;
  const out: number[] = [];
  for (let i = 0; i <= divisions; i++) {
    const v = -half + (i * size) / divisions;
    out.push(-half, v, 0.001, half, v, 0.001);
    out.push(v, -half, 0.001, v, half, 0.001);
  }
  return out;
}

export class TeddyDrawingPlane extends Group {
  readonly size: number;
  strokePoints: StrokePoint[] = [];
  isDrawing = false;

  private readonly camera: Camera;
  private readonly element: HTMLElement;
  private readonly onComplete?: (result: TeddyBuildResult) => void;
  private readonly onCancel?: () => void;
  private readonly removeKeys: () => void;
  private readonly square: Mesh<PlaneGeometry, MeshBasicMaterial>;
  private readonly grid: LineSegments<BufferGeometry, LineBasicMaterial>;
  private readonly strokeLine: Line<BufferGeometry, LineBasicMaterial>;
  private readonly raycaster = new Raycaster();
  private interactive = true;
  private frame: number | null = null;
  private pointerId: number | null = null;
  /** Ignore further moves of this drag (after a self-crossing cleared it). */
  private dragHalted = false;
  /**
   * The stroke last handed to a build: it is not built twice (Enter after a
   * closing release, or pressed again while the build runs). Every change of
   * the stroke makes a new list, so a new stroke always builds.
   */
  private builtStroke: StrokePoint[] | null = null;

  constructor(camera: Camera, element: HTMLElement, options: TeddyDrawingPlaneOptions = {}) {
    super();
    const o = { ...DRAWING_PLANE_DEFAULTS, ...stripUndefined(options) };
    this.camera = camera;
    this.element = element;
    this.size = o.size;
    this.onComplete = options.onComplete;
    this.onCancel = options.onCancel;

    this.square = new Mesh(
      new PlaneGeometry(o.size, o.size),
      new MeshBasicMaterial({
        color: o.planeColor,
        transparent: true,
        opacity: PLANE_OPACITY.interactive,
        side: DoubleSide,
        depthWrite: false,
      }),
    );
    this.square.renderOrder = 100;

    const gridGeometry = new BufferGeometry();
    gridGeometry.setAttribute("position", new Float32BufferAttribute(gridLinePositions(o.size, o.gridDivisions), 3));
    this.grid = new LineSegments(
      gridGeometry,
      new LineBasicMaterial({ color: o.gridColor, transparent: true, opacity: GRID_OPACITY.interactive }),
    );
    this.grid.renderOrder = 101;

    this.strokeLine = new Line(
      new BufferGeometry(),
      new LineBasicMaterial({ color: o.strokeColor, linewidth: o.strokeWidth }),
    );
    this.strokeLine.renderOrder = 102;
    this.add(this.square, this.grid, this.strokeLine);

    element.addEventListener("pointerdown", this.handlePointerDown, { capture: true });
    element.addEventListener("pointermove", this.handlePointerMove);
    element.addEventListener("pointerup", this.handlePointerUp);
    this.removeKeys = registerKeyScope({ layer: "overlay", depth: 1, keyDown: this.handleKeyDown });
    this.startBillboardLoop();
  }

  startBillboardLoop(): void {
    if (this.frame !== null) return;
    const tick = () => {
      this.quaternion.copy(this.camera.quaternion);
      this.frame = requestAnimationFrame(tick);
    };
    this.frame = requestAnimationFrame(tick);
  }

  stopBillboardLoop(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
  }

  /** Accepted for the owners' sake; the plane keeps facing the camera. */
  setOrientation(_orientation: unknown): void {}

  setInteractive(flag: boolean): void {
    this.interactive = flag;
    this.square.material.opacity = flag ? PLANE_OPACITY.interactive : PLANE_OPACITY.passive;
    this.grid.material.opacity = flag ? GRID_OPACITY.interactive : GRID_OPACITY.passive;
  }

  isInteractive(): boolean {
    return this.interactive;
  }

  clearStroke(): void {
    this.strokePoints = [];
    this.updateLine();
  }

  cancel(): void {
    this.clearStroke();
    this.onCancel?.();
  }

  /** World point → normalised plane point, or null outside the square. */
  planeLocalPoint(world: Vector3): StrokePoint | null {
    this.updateWorldMatrix(true, false);
    const position = new Vector3();
    const orientation = new Quaternion();
    const scale = new Vector3();
    this.matrixWorld.decompose(position, orientation, scale);
    const local = world.clone().sub(position).applyQuaternion(orientation.invert()).divideScalar(scale.x);
    const half = this.size / 2;
    if (Math.abs(local.x) > half || Math.abs(local.y) > half) return null;
    return { x: local.x / this.size, y: local.y / this.size };
  }

  /** Simplifies, inflates and reports the current stroke (nothing with fewer than 3 points). */
  async build(): Promise<void> {
    if (this.strokePoints.length < 3) return;
    if (this.builtStroke === this.strokePoints) return;
    this.builtStroke = this.strokePoints;
    const simplified = simplifyStroke(this.strokePoints, SIMPLIFY_TOLERANCE);
    const c = centroid(simplified);
    this.updateWorldMatrix(true, false);
    const worldPosition = new Vector3(c.x * this.size, c.y * this.size, 0).applyMatrix4(this.matrixWorld);
    const worldQuaternion = new Quaternion();
    this.getWorldQuaternion(worldQuaternion);
    const worldRotation = new Euler().setFromQuaternion(worldQuaternion);
    try {
      const geometry = await buildTeddyAuto(simplified, SMOOTHING);
      geometry.computeBoundingBox();
      const centre = new Vector3();
      geometry.boundingBox?.getCenter(centre);
      geometry.translate(-centre.x, -centre.y, -centre.z);
      const pathData = strokeToPath(simplified);
      this.onComplete?.({ geometry, pathData, worldPosition, worldRotation, worldQuaternion });
    } catch (error) {
      console.error("Failed to build Teddy mesh:", error);
    }
  }

  dispose(): void {
    this.stopBillboardLoop();
    this.element.removeEventListener("pointerdown", this.handlePointerDown, { capture: true });
    this.element.removeEventListener("pointermove", this.handlePointerMove);
    this.element.removeEventListener("pointerup", this.handlePointerUp);
    this.removeKeys();
    for (const child of [this.square, this.grid, this.strokeLine]) {
      child.geometry.dispose();
      child.material.dispose();
    }
    this.remove(this.square, this.grid, this.strokeLine);
  }

  private pointerToPlane(event: PointerEvent): StrokePoint | null {
    const rect = this.element.getBoundingClientRect();
    if (rect.width === 0 || rect.height === 0) return null;
    const ndc = new Vector2(
      ((event.clientX - rect.left) / rect.width) * 2 - 1,
      -((event.clientY - rect.top) / rect.height) * 2 + 1,
    );
    this.camera.updateMatrixWorld();
    this.updateMatrixWorld(true);
    this.raycaster.setFromCamera(ndc, this.camera);
    const hit = this.raycaster.intersectObject(this.square, false)[0];
    return hit ? this.planeLocalPoint(hit.point) : null;
  }

  private updateLine(): void {
    const positions: number[] = [];
    for (const p of this.strokePoints) positions.push(p.x * this.size, p.y * this.size, 0.002);
    const geometry = this.strokeLine.geometry;
    geometry.setAttribute("position", new Float32BufferAttribute(positions, 3));
    geometry.computeBoundingSphere();
  }

  private readonly handlePointerDown = (event: PointerEvent): void => {
    if (event.button !== 0 || !this.interactive) return;
    const p = this.pointerToPlane(event);
    if (!p) return;
    this.isDrawing = true;
    this.dragHalted = false;
    this.strokePoints = [p];
    this.updateLine();
    this.pointerId = event.pointerId;
    try {
      this.element.setPointerCapture(event.pointerId);
    } catch {
      // Synthetic or already-ended pointers cannot be captured; drawing still works.
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  };

  private readonly handlePointerMove = (event: PointerEvent): void => {
    if (!this.isDrawing || this.dragHalted) return;
    // A key ("c", Escape) cleared the stroke during the drag: it ends here too.
    if (this.strokePoints.length === 0) {
      this.dragHalted = true;
      return;
    }
    const p = this.pointerToPlane(event);
    if (!p) return;
    const last = this.strokePoints[this.strokePoints.length - 1];
    if (distance(p, last) <= MIN_STEP) return;
    if (crossesStroke(this.strokePoints, p)) {
      console.log("[TeddyDrawingPlane] Self-intersection detected, clearing stroke");
      this.clearStroke();
      this.dragHalted = true;
      return;
    }
    this.strokePoints = [...this.strokePoints, p];
    this.updateLine();
  };

  private readonly handlePointerUp = (): void => {
    if (!this.isDrawing) return;
    this.isDrawing = false;
    if (this.pointerId !== null) {
      try {
        if (this.element.hasPointerCapture(this.pointerId)) this.element.releasePointerCapture(this.pointerId);
      } catch {
        // Nothing to release.
      }
      this.pointerId = null;
    }
    const stroke = this.strokePoints;
    if (stroke.length < 3) {
      this.updateLine();
      return;
    }
    if (closesOnRelease(stroke)) {
      this.strokePoints = [...stroke, { ...stroke[0] }];
      this.updateLine();
      void this.build();
    } else {
      this.updateLine();
    }
  };

  /** The plane's keys, asked before those of the editor it is open in; true when taken. */
  private readonly handleKeyDown = (event: KeyboardEvent): boolean => {
    if (event.ctrlKey || event.metaKey || event.altKey) return false;
    if (event.key === "Escape") this.cancel();
    else if (event.key === "Enter" && this.strokePoints.length >= 3) void this.build();
    else if (event.key === "c" || event.key === "C") this.clearStroke();
    else return false;
    event.preventDefault();
    return true;
  };
}

function stripUndefined<T extends object>(o: T): Partial<T> {
  return Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as Partial<T>;
}
