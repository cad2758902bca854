import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addSquare, sceneOnlyStore, tileAt, type WorldStore } from "../testing/worldFixture";
import { HISTORY_LIMIT } from "../tools/terrainSnapshot";

/** The pointer at the screen point under which the camera (looking straight down) sees world (x, z). */
function screenPointOver(store: WorldStore, x: number, z: number) {
  const { camera } = store.getState();
  const p = camera!.position.clone().set(x, 0, z).project(camera!);
  return { clientX: ((p.x + 1) / 2) * 800, clientY: ((1 - p.y) / 2) * 600 };
}

function stroke(store: WorldStore, points: [number, number][], button = 0) {
  const s = store.getState();
  const [first, ...rest] = points;
  s.handlePointerDown({ button, buttons: button === 0 ? 1 : 2, ...screenPointOver(store, ...first) });
  for (const p of rest) s.handlePointerMove({ button: -1, buttons: 1, ...screenPointOver(store, ...p) });
  s.handlePointerUp({ button, buttons: 0, ...screenPointOver(store, ...(rest.at(-1) ?? first)) });
}

describe("strokes and their history", { timeout: 60_000 }, () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("records one entry per stroke holding only the tiles it touched; undo and redo restore exactly", () => {
    const store = sceneOnlyStore();
    addSquare(store, -1, 1);
    const s = store.getState();
    s.setTool("sculpe");
    const grids = () => [...store.getState().tiles.values()].map((t) => [t.heights.slice(), t.colors.slice()]);
    const before = grids();
    stroke(store, [
      [0, 0],
      [1, 0.5],
      [2, 1],
    ]);
    const after = grids();
    expect(after).not.toEqual(before);
    const [entry] = store.getState().historyStack;
    expect(store.getState().historyStack).toHaveLength(1);
    expect([...entry.tiles.keys()]).toEqual(["0,0"]);
    expect(entry.tiles.get("0,0")!.heights).toBeInstanceOf(Float64Array);

    s.setTool("paint");
    s.setPaintColor("#8B4513");
    stroke(store, [
      [9, 9],
      [9.5, 9.5],
    ]);
    expect(store.getState().historyStack.at(-1)!.tiles.size).toBe(4);
    const painted = grids();

    store.getState().undo();
    expect(grids()).toEqual(after);
    store.getState().undo();
    expect(grids()).toEqual(before);
    expect(store.getState().canUndo()).toBe(false);
    // Mesh vertices follow the grids.
    const tile = tileAt(store, 0, 0);
    expect(tile.mesh!.geometry.getAttribute("position").getY(16 * 33 + 16)).toBe(0);
    store.getState().redo();
    store.getState().redo();
    expect(grids()).toEqual(painted);
    expect(store.getState().canRedo()).toBe(false);

    // A new stroke after undo empties the redo stack.
    store.getState().undo();
    s.setTool("sculpe");
    stroke(store, [[-5, -5]]);
    expect(store.getState().canRedo()).toBe(false);
  });

  it("keeps the last 50 strokes: the 51st drops the oldest", () => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 0);
    store.getState().setTool("sculpe");
    const firstHeights: number[] = [];
    for (let i = 0; i <= HISTORY_LIMIT; i++) {
      vi.setSystemTime(1_000_000 + i);
      stroke(store, [[-5 + (i % 10), 0]]);
      firstHeights.push(store.getState().historyStack[0].timestamp);
    }
    const stack = store.getState().historyStack;
    expect(stack).toHaveLength(HISTORY_LIMIT);
    expect(stack[0].timestamp).toBe(1_000_001);
    expect(stack.at(-1)!.timestamp).toBe(1_000_000 + HISTORY_LIMIT);
  });

  it("keeps raising every 50 ms while held still, stops on release, and ignores the secondary button", () => {
    const store = sceneOnlyStore();
    addSquare(store, 0, 0);
    const s = store.getState();
    s.setTool("sculpe");
    s.setBrushStrength(0.5);
    const centre = () => tileAt(store, 0, 0).heights[16 * 33 + 16];
    s.handlePointerDown({ button: 2, buttons: 2, ...screenPointOver(store, 0, 0) });
    expect(store.getState().isDrawing).toBe(false);
    s.handlePointerDown({ button: 0, buttons: 1, ...screenPointOver(store, 0, 0) });
    const once = centre();
    // The press applies 0.1 · strength at the centre (weight ≈ 1, the ray meets the ground close to (0, 0)).
    expect(once).toBeGreaterThan(0.04);
    vi.advanceTimersByTime(200);
    // Four repeats of 0.1 · strength² each.
    expect(centre() - once).toBeCloseTo(4 * 0.1 * 0.25 * (once / 0.05), 3);
    s.handlePointerUp();
    const released = centre();
    vi.advanceTimersByTime(500);
    expect(centre()).toBe(released);
    expect(store.getState()._sculptInterval).toBeNull();
    expect(store.getState().historyStack).toHaveLength(1);
  });

  it("expands toward the side of the tile that was clicked, without a history entry", () => {
    const store = sceneOnlyStore();
    store.getState().addTile(0, 0);
    store.getState().setTool("expand");
    stroke(store, [[8, 2]]);
    stroke(store, [[-3, -9]]);
    expect([...store.getState().tiles.keys()]).toEqual(["0,0", "1,0", "0,-1"]);
    expect(store.getState().historyStack).toHaveLength(0);
  });
});
