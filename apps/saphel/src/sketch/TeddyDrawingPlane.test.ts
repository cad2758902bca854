// @vitest-environment jsdom
// The drawing plane over the real inflation module: pointer events go through
// a real camera and raycast, keys through the window.
import { PerspectiveCamera, Vector3 } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("./teddyModule", async (importOriginal) => {
  const real = await importOriginal<typeof import("./teddyModule")>();
  const { readFileSync } = await import("node:fs");
  const { join } = await import("node:path");
  // Under jsdom the module's own URL is not a file URL; its folder still is known.
  const wasm = join(import.meta.dirname, "wasm", "teddy_core.wasm");
  return {
    ...real,
    loadTeddyModule: () => real.loadTeddyModule({ wasmBinary: readFileSync(wasm) }),
  };
});

// Every inflation the plane starts is counted: it starts one synchronously
// or not at all, so "nothing was built" needs no wait.
const inflations = vi.hoisted(() => ({ started: 0 }));
vi.mock("./teddyBridge", async (importOriginal) => {
  const real = await importOriginal<typeof import("./teddyBridge")>();
  return {
    ...real,
    buildTeddyAuto: (...args: Parameters<typeof real.buildTeddyAuto>) => {
      inflations.started += 1;
      return real.buildTeddyAuto(...args);
    },
  };
});

import { TeddyDrawingPlane, gridLinePositions, type TeddyBuildResult } from "./TeddyDrawingPlane";

const WIDTH = 400;
const HEIGHT = 400;

let element: HTMLDivElement;
let camera: PerspectiveCamera;
let plane: TeddyDrawingPlane;
let completed: TeddyBuildResult[];
let cancelled: number;

function setup(options: ConstructorParameters<typeof TeddyDrawingPlane>[2] = {}) {
  plane = new TeddyDrawingPlane(camera, element, {
    onComplete: (r) => completed.push(r),
    onCancel: () => (cancelled += 1),
    ...options,
  });
  plane.updateMatrixWorld(true);
}

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  completed = [];
  cancelled = 0;
  inflations.started = 0;
  document.body.innerHTML = "";
  element = document.createElement("div");
  element.getBoundingClientRect = () => ({
    left: 0,
    top: 0,
    width: WIDTH,
    height: HEIGHT,
    right: WIDTH,
    bottom: HEIGHT,
    x: 0,
    y: 0,
    toJSON: () => ({}),
  });
  document.body.append(element);
  camera = new PerspectiveCamera(50, WIDTH / HEIGHT, 0.1, 100);
  camera.position.set(0, 0, 5);
  camera.updateMatrixWorld();
});

afterEach(() => {
  plane?.dispose();
  vi.restoreAllMocks();
});

/** Client position of a normalised plane point. */
function client(x: number, y: number) {
  const ndc = new Vector3(x * plane.size, y * plane.size, 0).applyMatrix4(plane.matrixWorld).project(camera);
  return { clientX: ((ndc.x + 1) / 2) * WIDTH, clientY: ((1 - ndc.y) / 2) * HEIGHT };
}

function pointer(type: string, x: number, y: number, button = 0) {
  const event = new MouseEvent(type, { ...client(x, y), button, bubbles: true, cancelable: true });
  Object.defineProperty(event, "pointerId", { value: 1 });
  element.dispatchEvent(event);
}

function drag(points: Array<[number, number]>, button = 0) {
  pointer("pointerdown", points[0][0], points[0][1], button);
  for (const [x, y] of points.slice(1)) pointer("pointermove", x, y, button);
  pointer("pointerup", points[points.length - 1][0], points[points.length - 1][1], button);
}

function key(k: string, target: EventTarget = window) {
  target.dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true }));
}

const settle = () => vi.waitFor(() => expect(completed.length).toBeGreaterThan(0));

/** A closed blob drawn as a drag, ending 0.1 from its start. */
function loop(cx = 0, cy = 0, r = 0.25, n = 24): Array<[number, number]> {
  const pts: Array<[number, number]> = [];
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    pts.push([cx + r * Math.cos(a), cy + r * Math.sin(a) * 0.8]);
  }
  return pts;
}

describe("TeddyDrawingPlane", () => {
  it("builds its three children with the render orders and grid of a square", () => {
    setup({ size: 4, gridDivisions: 2 });
    expect(plane.children.map((c) => c.renderOrder)).toEqual([100, 101, 102]);
    expect(gridLinePositions(4, 2)).toEqual([
      -2, -2, 0.001, 2, -2, 0.001, -2, -2, 0.001, -2, 2, 0.001, -2, 0, 0.001, 2, 0, 0.001, 0, -2, 0.001, 0, 2, 0.001,
      -2, 2, 0.001, 2, 2, 0.001, 2, -2, 0.001, 2, 2, 0.001,
    ]);
  });

  it("maps pointer positions to normalised plane points and ignores tiny moves", () => {
    setup();
    pointer("pointerdown", 0.1, -0.2);
    pointer("pointermove", 0.105, -0.2); // 0.005 away: ignored
    pointer("pointermove", 0.2, -0.2);
    expect(plane.strokePoints).toHaveLength(2);
    expect(plane.strokePoints[0].x).toBeCloseTo(0.1, 5);
    expect(plane.strokePoints[0].y).toBeCloseTo(-0.2, 5);
    expect(plane.strokePoints[1].x).toBeCloseTo(0.2, 5);
    expect(plane.isDrawing).toBe(true);
  });

  it("ignores presses outside the square, with another button, or while not interactive", () => {
    setup();
    pointer("pointerdown", 0.7, 0); // off the square
    pointer("pointerdown", 0, 0, 2);
    plane.setInteractive(false);
    pointer("pointerdown", 0, 0);
    expect(plane.isDrawing).toBe(false);
    expect(plane.strokePoints).toEqual([]);
    // Keys still work while not interactive.
    plane.strokePoints = [{ x: 0, y: 0 }];
    key("c");
    expect(plane.strokePoints).toEqual([]);
  });

  it("closes a stroke released near its start and reports one centred geometry", async () => {
    setup();
    const pts = loop(0.1, 0.05);
    drag(pts);
    await settle();
    expect(plane.strokePoints).toHaveLength(pts.length + 1);
    expect(plane.strokePoints.at(-1)).toEqual(plane.strokePoints[0]);
    // Enter on the same, already built stroke does not build it again.
    key("Enter");
    expect(inflations.started).toBe(1);
    expect(completed).toHaveLength(1);

    const { geometry, pathData, worldPosition } = completed[0];
    geometry.computeBoundingBox();
    const centre = new Vector3();
    geometry.boundingBox!.getCenter(centre);
    expect(centre.length()).toBeLessThan(1e-6);
    expect(geometry.getIndex()!.count).toBeGreaterThan(0);
    expect(pathData).toMatch(/^M -?\d\.\d{4} -?\d\.\d{4}( L -?\d\.\d{4} -?\d\.\d{4})+ Z$/);
    // The centroid of the blob is near (0.1, 0.05) → world (0.2, 0.1) for size 2.
    expect(worldPosition.x).toBeCloseTo(0.2, 1);
    expect(worldPosition.y).toBeCloseTo(0.1, 1);
  });

  it("builds a second stroke closed while the first one is still being built", async () => {
    setup();
    drag(loop(-0.2, 0, 0.15));
    drag(loop(0.2, 0, 0.15)); // the first build has not finished yet
    await vi.waitFor(() => expect(completed).toHaveLength(2));
    expect(completed[0].worldPosition.x).toBeLessThan(0);
    expect(completed[1].worldPosition.x).toBeGreaterThan(0);
  });

  it("leaves an open stroke for Enter, which builds it once without the repeated point", async () => {
    setup();
    const pts = loop(0, 0, 0.3, 24).slice(0, 18); // ends well away from its start
    drag(pts);
    expect(inflations.started).toBe(0);
    expect(plane.strokePoints).toHaveLength(18);
    key("Enter");
    key("Enter"); // a second press while the first build runs
    expect(inflations.started).toBe(1);
    await settle();
    expect(completed).toHaveLength(1);
    expect(plane.strokePoints).toHaveLength(18);
  });

  it("clears a stroke that crosses itself and adds nothing for the rest of the drag", () => {
    setup();
    pointer("pointerdown", -0.3, 0.1);
    for (const [x, y] of [
      [0.3, 0.1],
      [0.3, -0.2],
      [0.0, -0.2],
      [0.0, 0.3],
      [0.05, 0.35],
    ] as const)
      pointer("pointermove", x, y);
    expect(plane.strokePoints).toEqual([]);
    expect(console.log).toHaveBeenCalledWith("[TeddyDrawingPlane] Self-intersection detected, clearing stroke");
    pointer("pointermove", 0.1, 0.4);
    expect(plane.strokePoints).toEqual([]);
  });

  it.each(["c", "Escape"])("ends a drag whose stroke %s cleared, without adding to it", (k) => {
    setup();
    pointer("pointerdown", 0, 0);
    pointer("pointermove", 0.1, 0);
    key(k);
    // An exception inside a listener reaches the window, not dispatchEvent's caller.
    const failures: unknown[] = [];
    const onError = (e: ErrorEvent) => {
      failures.push(e.error);
      e.preventDefault();
    };
    window.addEventListener("error", onError);
    pointer("pointermove", 0.2, 0.1);
    pointer("pointerup", 0.2, 0.1);
    window.removeEventListener("error", onError);
    expect(failures).toEqual([]);
    expect(plane.strokePoints).toEqual([]);
    expect(plane.isDrawing).toBe(false);
  });

  it.each([
    { key: "c", cleared: true, cancelled: 0 },
    { key: "C", cleared: true, cancelled: 0 },
    { key: "Escape", cleared: true, cancelled: 1 },
    { key: "x", cleared: false, cancelled: 0 },
  ])("key $key", (c) => {
    setup();
    plane.strokePoints = [
      { x: 0, y: 0 },
      { x: 0.1, y: 0 },
    ];
    key(c.key);
    expect(plane.strokePoints.length === 0).toBe(c.cleared);
    expect(cancelled).toBe(c.cancelled);
  });

  it.each(['<input id="t">', '<textarea id="t"></textarea>', '<div id="t" contenteditable="true"></div>'])(
    "keys typed into %s leave the stroke alone",
    async (html) => {
      setup();
      const holder = document.createElement("div");
      holder.innerHTML = html;
      document.body.append(holder);
      const field = holder.querySelector("#t")!;
      drag(loop(0, 0, 0.3, 24).slice(0, 18));
      for (const k of ["c", "Enter", "Escape"]) key(k, field);
      expect(inflations.started).toBe(0);
      expect(plane.strokePoints).toHaveLength(18);
      expect(cancelled).toBe(0);
      expect(completed).toHaveLength(0);
    },
  );

  it("does nothing on Enter with 2 points", async () => {
    setup();
    drag([
      [0, 0],
      [0.2, 0],
    ]);
    key("Enter");
    expect(inflations.started).toBe(0);
    expect(completed).toHaveLength(0);
    expect(plane.strokePoints).toHaveLength(2);
  });

  it("logs a failed inflation and reports nothing", async () => {
    setup();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    // A flat back-and-forth stroke encloses no area.
    drag([
      [0, 0],
      [0.2, 0],
      [0.3, 0],
      [0.05, 0],
    ]);
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith("Failed to build Teddy mesh:", expect.stringMatching(/triangl/i)),
    );
    expect(completed).toHaveLength(0);
  });

  it("stops listening and drops its children when disposed", () => {
    setup();
    plane.dispose();
    expect(plane.children).toHaveLength(0);
    pointer("pointerdown", 0, 0);
    plane.strokePoints = [{ x: 0, y: 0 }];
    key("Escape");
    expect(plane.isDrawing).toBe(false);
    expect(cancelled).toBe(0);
  });
});
