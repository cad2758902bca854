// Test-only page for prop editing: the prop editor store's prop shown as its
// ghost preview (rebuilt from the record after each change, as the editors
// do) under a parent that may be turned and scaled. For a sculpted prop of
// one primitive the face-handle gizmo sits on the primitive's mesh, wired to
// the store the way the editors wire it (the mesh's transform is written
// back when a drag ends). For a paper prop the store also keeps its own
// meshes in the scene, so previews and store share the pictures. Rendered
// with software WebGL when a test reads back what the user sees; between
// those reads nothing is drawn (software drawing is slow, and the gizmo
// places its handles itself on every press and move).
// Built by the test itself; never part of the app bundle.
import {
  AmbientLight,
  DirectionalLight,
  Group,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
  type Mesh,
  type Object3D,
} from "three";
import type { FabricaRecord, FabricaType, PaperSide, Vec3 } from "../../../src/props/fabricaRecord";
import { FaceHandles, faceDirection, measureTarget, type Face } from "../../../src/props/gizmo/FaceHandles";
import { writeBackPrimitiveTransform } from "../../../src/props/gizmo/primitiveWriteBack";
import { createFabricaPreview } from "../../../src/props/preview/fabricaPreview";
import { livePropTextureCount } from "../../../src/props/preview/propTextures";
import { disposeObjectTree } from "../../../src/props/shapes/primitiveMesh";
import { useFabricaStore } from "../../../src/props/store/useFabricaStore";

export interface Setup {
  type: FabricaType;
  primitive: { type: string; position: Vec3; rotation: Vec3; scale: Vec3 };
  parentRotation: Vec3;
  parentScale: number;
  camera: Vec3;
}

const view = document.getElementById("view") as HTMLDivElement;
const renderer = new WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.setSize(view.clientWidth, view.clientHeight);
view.appendChild(renderer.domElement);
const camera = new PerspectiveCamera(50, view.clientWidth / view.clientHeight, 0.1, 100);
const scene = new Scene();
scene.add(new AmbientLight(0xffffff, 0.4));
const sun = new DirectionalLight(0xffffff, 0.8);
sun.position.set(5, 10, 5);
scene.add(sun);
const parent = new Group();
scene.add(parent);

const store = useFabricaStore.getState;
let preview: Object3D | null = null;
let primitiveId = "";
let drags = 0;
const handles = new FaceHandles(camera, renderer.domElement, {
  onDragEnd: () => {
    drags += 1;
    if (handles.target) writeBackPrimitiveTransform(handles.target);
  },
});
scene.add(handles);

/** The preview of the store's prop, rebuilt after each change of it (never during a drag). */
function showProp() {
  const record = store().current;
  if (!record || handles.dragging) return;
  const next = createFabricaPreview(record);
  if (preview) {
    parent.remove(preview);
    disposeObjectTree(preview);
  }
  preview = next;
  parent.add(preview);
  const mesh = preview.getObjectByName(primitiveId);
  if (mesh) handles.attachTarget(mesh);
  else handles.detachTarget();
}
useFabricaStore.subscribe((state, before) => {
  if (state.current !== before.current) showProp();
});

function target(): Mesh {
  return handles.target as Mesh;
}

/** The world centre of a face of the target's box. */
function faceCentre(face: Face): Vector3 {
  const box = measureTarget(target());
  const point = box.getCenter(new Vector3());
  const axis = "xyz".indexOf(face[1]);
  point.setComponent(axis, face[0] === "+" ? box.max.getComponent(axis) : box.min.getComponent(axis));
  target().updateWorldMatrix(true, false);
  return point.applyMatrix4(target().matrixWorld);
}

function render() {
  handles.updateHandlePositions();
  renderer.render(scene, camera);
}

function aim(position: Vec3, at: Vec3) {
  camera.position.set(...position);
  camera.lookAt(...at);
  camera.updateMatrixWorld(true);
}

const api = {
  async setup(setup: Setup) {
    store().setScene(null, null);
    aim(setup.camera, [0, 0, 0]);
    parent.rotation.set(...setup.parentRotation);
    parent.scale.setScalar(setup.parentScale);
    parent.updateMatrixWorld(true);
    await store().newFabrica(setup.type);
    primitiveId = "";
    const id = store().addPrimitive({ ...setup.primitive, operation: "union", color: "#4a90d9" })!;
    primitiveId = id;
    showProp();
    render();
  },
  /** Client coordinates of a world point. */
  client(point: number[]): [number, number] {
    const ndc = new Vector3(...point).project(camera);
    const rect = renderer.domElement.getBoundingClientRect();
    return [rect.left + ((ndc.x + 1) / 2) * rect.width, rect.top + ((1 - ndc.y) / 2) * rect.height];
  },
  handleWorld: (face: Face) => handles.handles.get(face)!.getWorldPosition(new Vector3()).toArray(),
  handleWorldSize: (face: Face) => handles.handles.get(face)!.getWorldScale(new Vector3()).x * handles.handleSize,
  faceWorld: (face: Face) => faceCentre(face).toArray(),
  /** The world direction of a face of the target. */
  faceDirection: (face: Face) => faceDirection(face).transformDirection(target().matrixWorld).toArray(),
  state() {
    const record = store().current!;
    const primitive = record.sculpted!.primitives.find((p) => p.id === primitiveId)!;
    return {
      mesh: { position: target().position.toArray(), scale: target().scale.toArray() },
      primitive: { position: primitive.position, scale: primitive.scale },
      historyLength: store().history.length,
      historyIndex: store().historyIndex,
      dragging: handles.dragging,
      drags,
    };
  },
  undo: () => store().undo(),

  /** A picture of one colour, as reading an image file gives it. */
  picture(colour: string, type = "image/png"): string {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 16;
    const context = canvas.getContext("2d")!;
    context.fillStyle = colour;
    context.fillRect(0, 0, 16, 16);
    return canvas.toDataURL(type);
  },
  /** A paper meeple with the pictures set through the store, seen from the front; the store keeps its meshes here too. */
  async paper(images: Partial<Record<PaperSide, string>>): Promise<string | null> {
    parent.rotation.set(0, 0, 0);
    parent.scale.setScalar(1);
    aim([0, 1.1, 3], [0, 1.1, 0]);
    store().setScene(scene, camera);
    await store().newFabrica("paper-meeple");
    for (const [side, image] of Object.entries(images)) store().setSideImage(side as PaperSide, image);
    render();
    return store().error;
  },
  /** Opens a record as given (as from a file or a peer) and draws it. */
  async open(record: FabricaRecord) {
    store().setScene(scene, camera);
    await store().loadFabrica(record);
    render();
  },
  /** Edits the prop's height `count` times, drawing after each edit. */
  editHeight(count: number) {
    for (let i = 1; i <= count; i++) {
      store().updateSize({ height: 2 + i / 100 });
      render();
    }
  },
  /** Whether every picture on the previewed prop has been decoded. */
  picturesDecoded(): boolean {
    let decoded = true;
    scene.traverse((object) => {
      const material = (object as Mesh).material as (Mesh["material"] & { map?: { image?: unknown } }) | undefined;
      if (material && !Array.isArray(material) && material.map && !material.map.image) decoded = false;
    });
    return decoded;
  },
  textures: () => ({ held: livePropTextureCount(), drawn: renderer.info.memory.textures }),
  async startSculpted() {
    await store().newFabrica("sculpted-object");
    render();
  },
  /** The rendered colour at a client point with only the given handles shown. */
  pixel(point: [number, number], faces: Face[] = []): number[] {
    for (const [face, handle] of handles.handles) handle.visible = faces.includes(face);
    render();
    const gl = renderer.getContext();
    const rect = renderer.domElement.getBoundingClientRect();
    const x = Math.round(point[0] - rect.left);
    const y = Math.round(rect.height - (point[1] - rect.top));
    const out = new Uint8Array(4);
    gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
    for (const handle of handles.handles.values()) handle.visible = true;
    return [...out];
  },
};

Object.assign(window, { __propsEditing: api });
