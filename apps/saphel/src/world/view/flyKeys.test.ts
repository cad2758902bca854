// @vitest-environment jsdom
import { PerspectiveCamera, Vector3 } from "three";
import type { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { afterEach, describe, expect, it, vi } from "vitest";
import { flyStep, installFlyKeys } from "./flyKeys";

function view() {
  const camera = new PerspectiveCamera();
  camera.position.set(0, 10, 10);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const controls = { target: new Vector3() } as unknown as OrbitControls;
  return { camera, controls, requestFrame: vi.fn() };
}

describe("fly keys", () => {
  afterEach(() => vi.useRealTimers());

  it("moves along the ground forward, sideways, and up or down, at 2 % of the distance to the target", () => {
    const { camera, controls } = view();
    const speed = Math.hypot(10, 10) * 0.02;
    const forward = flyStep(new Set(["w"]), camera, controls)!;
    expect([forward.x, forward.y, forward.z + speed].map((v) => Math.abs(v) < 1e-9)).toEqual([true, true, true]);
    expect(flyStep(new Set(["d"]), camera, controls)!.x).toBeCloseTo(speed, 9);
    expect(flyStep(new Set(["e"]), camera, controls)!.y).toBeCloseTo(speed, 9);
    expect(flyStep(new Set(["w", "s"]), camera, controls)).toBeNull();
  });

  it("ignores keys typed into a text field or pressed with Ctrl, and asks for frames only while a key is held", () => {
    vi.useFakeTimers();
    const state = view();
    const remove = installFlyKeys(() => state);
    expect(vi.getTimerCount()).toBe(0);
    const input = document.createElement("input");
    document.body.append(input);
    input.dispatchEvent(new KeyboardEvent("keydown", { key: "w", bubbles: true }));
    vi.advanceTimersByTime(100);
    expect(state.camera.position.toArray()).toEqual([0, 10, 10]);
    // Ctrl+A selects nothing and is no flight to the left either.
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "a", ctrlKey: true }));
    vi.advanceTimersByTime(100);
    expect(state.camera.position.toArray()).toEqual([0, 10, 10]);
    window.dispatchEvent(new KeyboardEvent("keyup", { key: "a" }));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "W" }));
    vi.advanceTimersByTime(100);
    expect(state.camera.position.z).toBeLessThan(10);
    // Each step asks the view, whose frame loop may have stopped, to draw the camera where it went.
    expect(state.requestFrame).toHaveBeenCalled();
    window.dispatchEvent(new KeyboardEvent("keyup", { key: "w" }));
    const stopped = state.camera.position.z;
    vi.advanceTimersByTime(100);
    expect(state.camera.position.z).toBe(stopped);
    expect(vi.getTimerCount()).toBe(0);
    // Held when the window loses focus: the flight ends there.
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "d" }));
    vi.advanceTimersByTime(100);
    expect(vi.getTimerCount()).toBe(1);
    window.dispatchEvent(new Event("blur"));
    const left = state.camera.position.x;
    vi.advanceTimersByTime(100);
    expect([state.camera.position.x, vi.getTimerCount()]).toEqual([left, 0]);
    remove();
  });
});
