// @vitest-environment jsdom
// The sketch map's canvas: the host paints and sends dots and clearings, a
// player only listens, on the session manager of the moment.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PeerSessionManager } from "../../sessions/PeerSessionManager";
import { useP2PStore } from "../../sessions/useP2PStore";
import { addSketchDot, clearSketchDots, EMPTY_PICTURE, useSketchHistory } from "./sketchHistory";
import { SketchMapCanvas } from "./SketchMapCanvas";

const p2pInitial = useP2PStore.getState();
const sendData = vi.fn();

/** A manager that records handlers being added and removed. */
function manager() {
  const log: string[] = [];
  const fake = {
    addMessageHandler: vi.fn(() => {
      log.push("add");
      return () => log.push("remove");
    }),
  };
  return { fake: fake as unknown as PeerSessionManager, log };
}

function drawingContext() {
  const calls: string[] = [];
  const ctx = new Proxy(
    {},
    {
      get: (_, name) =>
        typeof name === "string" && !["fillStyle", "strokeStyle", "lineWidth"].includes(name)
          ? (...args: unknown[]) => calls.push(`${name} ${args.join(",")}`)
          : undefined,
      set: () => true,
    },
  );
  return { ctx, calls };
}

beforeEach(() => {
  useSketchHistory.setState(EMPTY_PICTURE);
  sendData.mockReset();
  useP2PStore.setState({ sendData });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useP2PStore.setState(p2pInitial, true);
});

function showHost() {
  const { ctx, calls } = drawingContext();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
  render(<SketchMapCanvas isHost />);
  const canvas = document.querySelector("[data-sketch-canvas]") as HTMLCanvasElement;
  canvas.getBoundingClientRect = () => ({ left: 0, top: 0, width: 400, height: 300 }) as DOMRect;
  return { canvas, calls };
}

describe("the sketch map", () => {
  it("a canvas shown later draws every dot so far, then each new one; a clearing repaints the grid", () => {
    act(() => {
      addSketchDot({ x: 10, y: 20, color: "#abcdef", size: 3 });
      addSketchDot({ x: 30, y: 40, color: "#abcdef", size: 3 });
    });
    const { ctx, calls } = drawingContext();
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
    const { unmount } = render(<SketchMapCanvas isHost={false} />);
    expect(calls[0]).toBe("fillRect 0,0,800,600");
    expect(calls.filter((c) => c.startsWith("arc"))).toEqual([
      `arc 10,20,3,0,${Math.PI * 2}`,
      `arc 30,40,3,0,${Math.PI * 2}`,
    ]);
    calls.length = 0;
    act(() => addSketchDot({ x: 50, y: 60, color: "#abcdef", size: 3 }));
    expect(calls.filter((c) => c.startsWith("arc"))).toEqual([`arc 50,60,3,0,${Math.PI * 2}`]);
    calls.length = 0;
    act(() => clearSketchDots());
    expect(calls[0]).toBe("fillRect 0,0,800,600");
    expect(calls.filter((c) => c.startsWith("arc"))).toEqual([]);
    unmount();
    calls.length = 0;
    act(() => addSketchDot({ x: 1, y: 1, color: "#abcdef", size: 3 }));
    expect(calls).toEqual([]);
    expect(screen.queryByText("Brush:")).toBeNull();
  });

  it("shows a player the view-only note, and pressing and dragging on it sends nothing", () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    render(<SketchMapCanvas isHost={false} />);
    expect(document.querySelector("[data-sketch-overlay]")?.textContent).toBe(" View only — DM controls the map");
    const canvas = document.querySelector("[data-sketch-canvas]") as HTMLCanvasElement;
    fireEvent.mouseDown(canvas, { button: 0, clientX: 5, clientY: 5 });
    fireEvent.mouseMove(canvas, { clientX: 10, clientY: 10 });
    expect(sendData).not.toHaveBeenCalled();
  });

  it("paints and sends a dot for each move while the button is down, and clears everywhere", () => {
    const host = manager();
    act(() => useP2PStore.setState({ manager: host.fake }));
    const { canvas, calls } = showHost();
    expect(host.log).toEqual([]); // the host does not listen
    expect(screen.getByText("4px")).toBeTruthy();
    fireEvent.mouseMove(canvas, { clientX: 100, clientY: 50 });
    expect(sendData).not.toHaveBeenCalled();
    fireEvent.mouseDown(canvas, { button: 0, clientX: 100, clientY: 50 });
    fireEvent.mouseMove(canvas, { clientX: 100, clientY: 50 });
    fireEvent.mouseMove(canvas, { clientX: 401, clientY: -2 });
    expect(sendData.mock.calls).toEqual([
      ["map:stroke", { x: 200, y: 100, color: "#c9a227", size: 4 }],
      ["map:stroke", { x: 800, y: 0, color: "#c9a227", size: 4 }],
    ]);
    expect(calls).toContain(`arc 200,100,4,0,${Math.PI * 2}`);
    fireEvent.mouseLeave(canvas);
    fireEvent.mouseMove(canvas, { clientX: 10, clientY: 10 });
    expect(sendData).toHaveBeenCalledTimes(2);

    fireEvent.change(screen.getByLabelText("Brush size"), { target: { value: "20" } });
    expect(screen.getByText("20px")).toBeTruthy();
    calls.length = 0;
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(sendData).toHaveBeenLastCalledWith("map:clear", { width: 800, height: 600 });
    expect(calls[0]).toBe("fillRect 0,0,800,600");
  });

  it("draws and sends nothing without a drawing context", () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    render(<SketchMapCanvas isHost />);
    const canvas = document.querySelector("[data-sketch-canvas]") as HTMLCanvasElement;
    fireEvent.mouseDown(canvas, { button: 0 });
    fireEvent.mouseMove(canvas, { clientX: 10, clientY: 10 });
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(sendData).not.toHaveBeenCalled();
  });
});
