// The face-handle gizmo with pointer events on a stand-in element: handle
// sizes and places, the limits of a drag, what it measures, and which
// presses it leaves to others. The drags a user makes with the mouse run in
// Chromium (tests/e2e/face-handles.e2e.ts).
import { BoxGeometry, Group, Mesh, PerspectiveCamera, SphereGeometry, Vector3 } from "three";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createFabricaRecord } from "../fabricaRecord";
import { createFabricaPreview } from "../preview/fabricaPreview";
import { createPrimitiveGeometry } from "../shapes/primitiveGeometry";
import { samplePrimitive } from "../testing/samplePrimitive";
import { FaceHandles, type Face } from "./FaceHandles";

const SIDE = 800;

class StandInElement extends EventTarget {
  captured = new Set<number>();
  getBoundingClientRect() {
    return { left: 0, top: 0, width: SIDE, height: SIDE };
  }
  setPointerCapture(id: number) {
    this.captured.add(id);
  }
  releasePointerCapture(id: number) {
    if (!this.captured.delete(id)) throw new Error("not captured");
  }
}

interface Press {
  button?: number;
  ctrl?: boolean;
  pointerId?: number;
}

function pointer(type: string, [x, y]: [number, number], { button = 0, ctrl = false, pointerId = 1 }: Press = {}) {
  return Object.assign(new Event(type, { cancelable: true }), {
    button,
    clientX: x,
    clientY: y,
    pointerId,
    ctrlKey: ctrl,
    metaKey: false,
  });
}

let gizmo: FaceHandles | null = null;
afterEach(() => {
  gizmo?.dispose();
  gizmo = null;
});

function setUp(distance = 10, options: ConstructorParameters<typeof FaceHandles>[2] = {}) {
  const element = new StandInElement();
  const camera = new PerspectiveCamera(50, 1, 0.01, 100);
  camera.position.set(0, 0, distance);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld(true);
  gizmo = new FaceHandles(camera, element as unknown as HTMLElement, options);
  const screen = (point: Vector3): [number, number] => {
    const ndc = point.clone().project(camera);
    return [((ndc.x + 1) / 2) * SIDE, ((1 - ndc.y) / 2) * SIDE];
  };
  const handleAt = (face: Face) => gizmo!.handles.get(face)!.getWorldPosition(new Vector3());
  const drag = (face: Face, by: Vector3, press: Press = {}) => {
    const from = handleAt(face);
    element.dispatchEvent(pointer("pointerdown", screen(from), press));
    element.dispatchEvent(pointer("pointermove", screen(from.clone().add(by)), press));
    element.dispatchEvent(pointer("pointerup", screen(from.clone().add(by)), press));
  };
  return { element, camera, gizmo, screen, handleAt, drag };
}

const worldSize = (mesh: Mesh) => mesh.getWorldScale(new Vector3()).x * (mesh.geometry as BoxGeometry).parameters.width;

describe("handles", () => {
  it.each([
    [10, 0.3],
    [1, 0.05],
    [4, 0.12],
  ])("seen from %s units, sit on the unit cube's face centres with world size %s", (distance, size) => {
    const { gizmo, handleAt } = setUp(distance);
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    for (const face of ["+x", "-x", "+y", "-y", "+z", "-z"] as const) {
      expect(worldSize(gizmo.handles.get(face)!)).toBeCloseTo(size, 6);
      const sign = face[0] === "+" ? 0.5 : -0.5;
      const axis = "xyz".indexOf(face[1]);
      expect(handleAt(face).toArray()).toEqual([0, 0, 0].map((_, i) => (i === axis ? sign : 0)));
    }
    const material = gizmo.handles.get("+x")!.material as Mesh["material"] & { depthTest: boolean };
    expect([material.depthTest, gizmo.handles.get("+x")!.renderOrder]).toEqual([false, 999]);
  });

  it("measure a prop preview without its base and ring", () => {
    const { gizmo, handleAt } = setUp();
    const record = createFabricaRecord("sculpted-meeple");
    record.meeple!.baseShape = "square";
    record.size = { length: 6, width: 6, height: 2 };
    record.sculpted!.primitives = [samplePrimitive("cube", "union", { position: [0, 0.5, 0] })];
    const preview = createFabricaPreview(record);
    gizmo.attachTarget(preview);
    // The cube stands on the base, from y 0.1 to 1.1; the base is 6 wide.
    expect(handleAt("+x").x).toBeCloseTo(0.5);
    expect(handleAt("+y").y).toBeCloseTo(1.1);
    expect(handleAt("-y").y).toBeCloseTo(0.1);
  });

  it("start hidden, show on a target and hide again without one", () => {
    const { gizmo } = setUp();
    expect(gizmo.visible).toBe(false);
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    expect(gizmo.visible).toBe(true);
    gizmo.detachTarget();
    expect([gizmo.visible, gizmo.target]).toEqual([false, null]);
  });
});

describe("dragging", () => {
  it("stops at size 0.01 when a face is pulled past the opposite one", () => {
    const { gizmo, drag } = setUp();
    const cube = new Mesh(new BoxGeometry(1, 1, 1));
    gizmo.attachTarget(cube);
    drag("+x", new Vector3(-3, 0, 0));
    expect(cube.scale.x).toBeCloseTo(0.01);
    expect(cube.position.x).toBeCloseTo(-0.495);
  });

  it("scales a sphere the same on every axis", () => {
    const { gizmo, drag } = setUp();
    const sphere = new Mesh(new SphereGeometry(0.5, 24, 16));
    gizmo.attachTarget(sphere);
    drag("+y", new Vector3(0, 1, 0));
    expect(sphere.scale.toArray().map((v) => +v.toFixed(6))).toEqual([2, 2, 2]);
    expect(sphere.position.y).toBeCloseTo(0.5);
  });

  it("keeps the base of a pyramid, whose shape stands on its origin, where it was", () => {
    const { gizmo, drag } = setUp();
    const pyramid = new Mesh(createPrimitiveGeometry("pyramid"));
    gizmo.attachTarget(pyramid);
    drag("+y", new Vector3(0, 1, 0));
    expect(pyramid.scale.y).toBeCloseTo(2);
    expect(pyramid.position.y).toBeCloseTo(0);
    drag("-y", new Vector3(0, -1, 0));
    expect(pyramid.scale.y).toBeCloseTo(3);
    expect(new Vector3(0, 1, 0).applyMatrix4(pyramid.matrixWorld).y).toBeCloseTo(2);
  });

  it("reports each move's change on the dragged axis only, and the drag's start and end once", () => {
    const onChange = vi.fn();
    const onDragStart = vi.fn();
    const onDragEnd = vi.fn();
    const { gizmo, drag } = setUp(10, { onChange, onDragStart, onDragEnd });
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    drag("-z", new Vector3(0, 0, -0.5), { ctrl: true });
    // Seen from the front, a move along z does not reach the drag plane's z: nothing changes.
    drag("+y", new Vector3(0, 0.5, 0), { ctrl: true });
    expect(onDragStart).toHaveBeenCalledTimes(2);
    expect(onDragEnd).toHaveBeenCalledTimes(2);
    const [change, symmetric] = onChange.mock.calls.at(-1)!;
    expect((change as Vector3).x).toBe(0);
    expect((change as Vector3).y).toBeCloseTo(0.5);
    expect((change as Vector3).z).toBe(0);
    expect(symmetric).toBe(true);
  });
});

describe("presses it leaves alone", () => {
  it("does not take a press on empty space, another button, or a press while hidden", () => {
    const onDragStart = vi.fn();
    const { element, gizmo, screen } = setUp(10, { onDragStart });
    const seen: Event[] = [];
    element.addEventListener("pointerdown", (e) => seen.push(e));
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    const empty = pointer("pointerdown", screen(new Vector3(3, 3, 0)));
    element.dispatchEvent(empty);
    const right = pointer("pointerdown", screen(new Vector3(0.5, 0, 0)), { button: 2 });
    element.dispatchEvent(right);
    gizmo.detachTarget();
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    gizmo.visible = false;
    element.dispatchEvent(pointer("pointerdown", screen(new Vector3(0.5, 0, 0))));
    expect(seen).toHaveLength(3);
    expect(empty.defaultPrevented).toBe(false);
    expect(onDragStart).not.toHaveBeenCalled();
    expect(gizmo.dragging).toBe(false);
  });

  it("takes a press on a handle before other listeners of the element", () => {
    const { element, gizmo, screen } = setUp();
    const seen = vi.fn();
    element.addEventListener("pointerdown", seen);
    gizmo.attachTarget(new Mesh(new BoxGeometry(1, 1, 1)));
    const press = pointer("pointerdown", screen(new Vector3(0.5, 0, 0)));
    element.dispatchEvent(press);
    expect(gizmo.dragging).toBe(true);
    expect(press.defaultPrevented).toBe(true);
    expect(seen).not.toHaveBeenCalled();
    expect(element.captured.has(1)).toBe(true);
  });

  it("ends a drag dropped by detaching, so its owner hears the end, and stops listening once disposed", () => {
    const onDragEnd = vi.fn();
    const { element, gizmo, screen } = setUp(10, { onDragEnd });
    const group = new Group();
    const cube = new Mesh(new BoxGeometry(1, 1, 1));
    group.add(cube);
    gizmo.attachTarget(cube);
    element.dispatchEvent(pointer("pointerdown", screen(new Vector3(0.5, 0, 0))));
    gizmo.detachTarget();
    expect(onDragEnd).toHaveBeenCalledTimes(1);
    expect(gizmo.dragging).toBe(false);
    expect(element.captured.size).toBe(0);

    gizmo.attachTarget(cube);
    gizmo.dispose();
    expect(gizmo.children).toHaveLength(0);
    element.dispatchEvent(pointer("pointerdown", screen(new Vector3(0.5, 0, 0))));
    expect(gizmo.dragging).toBe(false);
  });
});
