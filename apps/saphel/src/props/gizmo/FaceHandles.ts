// A scale gizmo for one scene object: six small cubes on the centres of the
// faces of the object's box. Dragging one stretches the object along that
// axis while the opposite face stays where it is; with Ctrl (or Cmd) held
// the object grows about its centre instead. The handles are drawn over
// everything, keep about the same size on screen, and follow the target
// when the owner calls `updateHandlePositions` each frame.
//
// The drag works in the world: the pointer is followed on a plane facing the
// camera, the movement is measured along the face's direction in the world,
// and the new centre is worked out in the target's parent's space, so a
// target under a turned or scaled parent stretches the way its handle moves.
import {
  Box3,
  BoxGeometry,
  Group,
  Matrix3,
  Matrix4,
  Mesh,
  MeshBasicMaterial,
  Plane,
  Quaternion,
  Raycaster,
  SphereGeometry,
  Vector2,
  Vector3,
  type Camera,
  type Object3D,
} from "three";
import { contentBox } from "../preview/contentBox";

export const FACES = ["+x", "-x", "+y", "-y", "+z", "-z"] as const;
export type Face = (typeof FACES)[number];

const AXES = { x: 0, y: 1, z: 2 } as const;

/** The axis index (0 x, 1 y, 2 z) and the sign of a face. */
export function faceAxis(face: Face): { axis: 0 | 1 | 2; sign: 1 | -1 } {
  return { axis: AXES[face[1] as "x" | "y" | "z"], sign: face[0] === "+" ? 1 : -1 };
}

export function faceDirection(face: Face): Vector3 {
  const { axis, sign } = faceAxis(face);
  return new Vector3().setComponent(axis, sign);
}

/** Smallest size a drag leaves along its axis, in the parent's units. */
export const MIN_SIZE = 0.01;

export interface FaceHandlesOptions {
  handleSize?: number;
  handleColor?: number;
  handleActiveColor?: number;
  /**
   * Every pointer move of a drag: the change of scale since the drag began
   * (only the dragged axis is non-zero) and whether it is symmetric. For
   * live feedback; the owner writes the result into its record once, in
   * `onDragEnd`.
   */
  onChange?: (scaleChange: Vector3, symmetric: boolean) => void;
  onDragStart?: () => void;
  onDragEnd?: () => void;
}

/**
 * The box of the target in its own units: its geometry's box for a mesh,
 * else the box of the meshes under it (leaving out a prop's ring and base);
 * a unit box about the origin when there is nothing to measure.
 */
export function measureTarget(target: Object3D): Box3 {
  const mesh = target as Mesh;
  if (mesh.isMesh && mesh.geometry) {
    const position = mesh.geometry.getAttribute("position");
    if (!position || position.count === 0) return unitBox();
    mesh.geometry.computeBoundingBox();
    return mesh.geometry.boundingBox!.clone();
  }
  const box = contentBox(target);
  return box.isEmpty() ? unitBox() : box;
}

function unitBox(): Box3 {
  return new Box3(new Vector3(-0.5, -0.5, -0.5), new Vector3(0.5, 0.5, 0.5));
}

const ONE = new Vector3(1, 1, 1);

export class FaceHandles extends Group {
  readonly handles = new Map<Face, Mesh>();
  readonly handleSize: number;
  handleColor: number;
  handleActiveColor: number;
  target: Object3D | null = null;
  onChange: FaceHandlesOptions["onChange"];
  onDragStart: FaceHandlesOptions["onDragStart"];
  onDragEnd: FaceHandlesOptions["onDragEnd"];

  private draggingFace: Face | null = null;
  private pointerId: number | null = null;
  private readonly dragPlane = new Plane();
  private readonly dragStartPoint = new Vector3();
  private readonly startScale = new Vector3();
  private readonly startPosition = new Vector3();
  private startBox = unitBox();
  private readonly raycaster = new Raycaster();
  private readonly geometry: BoxGeometry;

  constructor(
    private readonly camera: Camera,
    private readonly element: HTMLElement,
    options: FaceHandlesOptions = {},
  ) {
    super();
    this.name = "face-handles";
    this.handleSize = options.handleSize ?? 0.08;
    this.handleColor = options.handleColor ?? 0x66ffff;
    this.handleActiveColor = options.handleActiveColor ?? 0xffff00;
    this.onChange = options.onChange;
    this.onDragStart = options.onDragStart;
    this.onDragEnd = options.onDragEnd;
    this.raycaster.layers.enableAll();
    this.geometry = new BoxGeometry(this.handleSize, this.handleSize, this.handleSize);
    for (const face of FACES) {
      const handle = new Mesh(
        this.geometry,
        new MeshBasicMaterial({ color: this.handleColor, transparent: true, opacity: 0.9, depthTest: false }),
      );
      handle.name = face;
      handle.userData = { face };
      handle.renderOrder = 999;
      this.handles.set(face, handle);
      this.add(handle);
    }
    this.visible = false;
    // Capturing, so a press on a handle is taken before the camera control sees it.
    element.addEventListener("pointerdown", this.onPointerDown, { capture: true });
    element.addEventListener("pointermove", this.onPointerMove);
    element.addEventListener("pointerup", this.onPointerUp);
    element.addEventListener("pointercancel", this.onPointerUp);
  }

  /** True while a face is being dragged. */
  get dragging(): boolean {
    return this.draggingFace !== null;
  }

  attachTarget(object: Object3D): void {
    if (this.target !== object) this.dropDrag();
    this.target = object;
    this.visible = true;
    object.updateWorldMatrix(true, true);
    object.traverse((child) => {
      const mesh = child as Mesh;
      if (mesh.isMesh && mesh.geometry?.getAttribute("position")) mesh.geometry.computeBoundingBox();
    });
    this.updateHandlePositions();
  }

  detachTarget(): void {
    this.dropDrag();
    this.target = null;
    this.visible = false;
  }

  /** Puts the gizmo on the target and each handle on its face, at a size that follows the camera's distance. */
  updateHandlePositions(): void {
    const target = this.target;
    if (!target) return;
    target.updateWorldMatrix(true, false);
    const position = new Vector3();
    const rotation = new Quaternion();
    const scale = new Vector3();
    target.matrixWorld.decompose(position, rotation, scale);

    const world = new Matrix4().compose(position, rotation, ONE);
    if (this.parent) {
      this.parent.updateWorldMatrix(true, false);
      world.premultiply(new Matrix4().copy(this.parent.matrixWorld).invert());
    }
    world.decompose(this.position, this.quaternion, this.scale);

    const box = measureTarget(target);
    const centre = box.getCenter(new Vector3());
    const half = box.getSize(new Vector3()).multiplyScalar(0.5);
    const size = Math.max(0.05, this.camera.getWorldPosition(new Vector3()).distanceTo(position) * 0.03);
    for (const [face, handle] of this.handles) {
      handle.position.copy(faceDirection(face)).multiply(half).add(centre).multiply(scale);
      handle.scale.setScalar(size / this.handleSize);
    }
    this.updateWorldMatrix(true, true);
  }

  dispose(): void {
    this.dropDrag();
    this.element.removeEventListener("pointerdown", this.onPointerDown, { capture: true });
    this.element.removeEventListener("pointermove", this.onPointerMove);
    this.element.removeEventListener("pointerup", this.onPointerUp);
    this.element.removeEventListener("pointercancel", this.onPointerUp);
    this.geometry.dispose();
    for (const handle of this.handles.values()) {
      (handle.material as MeshBasicMaterial).dispose();
      this.remove(handle);
    }
    this.handles.clear();
    this.target = null;
    this.visible = false;
  }

  /** Aims the ray caster through the pointer; false when the element has no area. */
  private aim(event: PointerEvent): boolean {
    const rect = this.element.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return false;
    const ndc = new Vector2(
      ((event.clientX - rect.left) / rect.width) * 2 - 1,
      -((event.clientY - rect.top) / rect.height) * 2 + 1,
    );
    this.raycaster.setFromCamera(ndc, this.camera);
    return true;
  }

  private readonly onPointerDown = (event: PointerEvent): void => {
    if (event.button !== 0 || !this.visible || !this.target || this.draggingFace) return;
    this.updateHandlePositions();
    if (!this.aim(event)) return;
    const hit = this.raycaster.intersectObjects([...this.handles.values()], false)[0];
    if (!hit) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    for (const handle of this.handles.values()) (handle.material as MeshBasicMaterial).color.setHex(this.handleColor);

    const handle = hit.object as Mesh;
    const normal = this.camera.getWorldDirection(new Vector3()).negate();
    this.dragPlane.setFromNormalAndCoplanarPoint(normal, handle.getWorldPosition(new Vector3()));
    if (!this.raycaster.ray.intersectPlane(this.dragPlane, this.dragStartPoint)) {
      console.warn("[FaceHandles] Failed to intersect drag plane");
      return;
    }
    this.draggingFace = handle.userData.face as Face;
    (handle.material as MeshBasicMaterial).color.setHex(this.handleActiveColor);
    this.startScale.copy(this.target.scale);
    this.startPosition.copy(this.target.position);
    this.startBox = measureTarget(this.target);
    this.pointerId = event.pointerId;
    try {
      this.element.setPointerCapture(event.pointerId);
    } catch {
      // A pointer that is already gone still ends the drag on its pointer up.
    }
    this.onDragStart?.();
  };

  private readonly onPointerMove = (event: PointerEvent): void => {
    if (!this.draggingFace || !this.target || event.pointerId !== this.pointerId) return;
    if (!this.aim(event)) return;
    const hit = this.raycaster.ray.intersectPlane(this.dragPlane, new Vector3());
    if (!hit) return;
    this.dragTo(hit, event.ctrlKey || event.metaKey);
  };

  private readonly onPointerUp = (event: PointerEvent): void => {
    try {
      this.element.releasePointerCapture(event.pointerId);
    } catch {
      // Not captured: nothing to release.
    }
    if (this.draggingFace && event.pointerId === this.pointerId) this.endDrag();
  };

  /** Stretches the target so that the dragged face follows the pointer's point on the drag plane. */
  private dragTo(point: Vector3, symmetric: boolean): void {
    const target = this.target!;
    const { axis, sign } = faceAxis(this.draggingFace!);
    target.updateWorldMatrix(true, false);

    // The movement along the face's direction in the world.
    const worldDirection = faceDirection(this.draggingFace!).transformDirection(target.matrixWorld);
    const movement = point.clone().sub(this.dragStartPoint).dot(worldDirection);

    // The target's axis in its parent's space, and the world length of one parent unit along it.
    const parentAxis = new Vector3().setComponent(axis, 1).applyQuaternion(target.quaternion);
    let parentUnit = 1;
    if (target.parent) {
      target.parent.updateWorldMatrix(true, false);
      parentUnit = parentAxis.clone().applyMatrix3(new Matrix3().setFromMatrix4(target.parent.matrixWorld)).length();
      if (!(parentUnit > 0)) parentUnit = 1;
    }

    const boxSize = this.startBox.max.getComponent(axis) - this.startBox.min.getComponent(axis);
    const base = boxSize > 1e-9 ? boxSize : 1;
    const startScale = this.startScale.getComponent(axis);
    const mirrored = startScale < 0 ? -1 : 1;
    const oldSize = base * Math.abs(startScale);
    const newSize = Math.max(MIN_SIZE, oldSize + movement / parentUnit);
    const newScale = (mirrored * newSize) / base;

    const scale = this.startScale.clone();
    const mesh = target as Mesh;
    if (mesh.isMesh && mesh.geometry instanceof SphereGeometry) {
      scale.set(
        Math.sign(scale.x || 1) * Math.abs(newScale),
        Math.sign(scale.y || 1) * Math.abs(newScale),
        Math.sign(scale.z || 1) * Math.abs(newScale),
      );
    } else {
      scale.setComponent(axis, newScale);
    }

    // The point that stays: the box's centre, or the centre of the opposite face.
    const anchor = this.startBox.getCenter(new Vector3());
    if (!symmetric)
      anchor.setComponent(axis, sign > 0 ? this.startBox.min.getComponent(axis) : this.startBox.max.getComponent(axis));
    const shift = anchor.clone().multiply(this.startScale).sub(anchor.clone().multiply(scale));
    target.position.copy(this.startPosition).add(shift.applyQuaternion(target.quaternion));
    target.scale.copy(scale);
    target.updateWorldMatrix(false, true);

    this.updateHandlePositions();
    this.onChange?.(new Vector3().setComponent(axis, newScale - startScale), symmetric);
  }

  private endDrag(): void {
    const face = this.draggingFace;
    this.draggingFace = null;
    this.pointerId = null;
    if (face) (this.handles.get(face)?.material as MeshBasicMaterial | undefined)?.color.setHex(this.handleColor);
    this.updateHandlePositions();
    this.onDragEnd?.();
  }

  /** Ends a running drag as its pointer up would, so the owner hears the drag's end. */
  private dropDrag(): void {
    if (!this.draggingFace) return;
    if (this.pointerId !== null) {
      try {
        this.element.releasePointerCapture(this.pointerId);
      } catch {
        // Not captured: nothing to release.
      }
    }
    this.endDrag();
  }
}
