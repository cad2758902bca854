// @vitest-environment jsdom
// Making and changing props in place on the map, against a world store that
// shows the editing preview (its actions recorded here) and a real workspace
// folder: where a prop goes without a chosen spot, the preview following the
// prop, placing after the library copy is saved (and nothing placed when the
// save fails), and the in-place editing panel's keys.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { PerspectiveCamera } from "three";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { installHost } from "../../host/testing/fakeHost";
import { tempWorkspaceForEachTest } from "../../workspace/testing/tempWorkspace";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { useMundusStore } from "../../world/store/useMundusStore";
import { saveFabricaFile } from "../fabricaFiles";
import { createFabricaRecord, type FabricaRecord } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";
import { FABRICA_LINKS, FabricatorPanel } from "../../shell/fabricatorPanel";
import { chooseWorldTool, placementPoint } from "../../world";
import { finishFabrica } from "./FabricatorSatellite";
import { InWorldEditorPanel } from "./InWorldEditorPanel";

// Listings go through the file host: on a busy machine they take longer than the default second.
configure({ asyncUtilTimeout: 10_000 });
const ws = tempWorkspaceForEachTest("saphel-fabrica-in-world-");
const fabrica = () => useFabricaStore.getState();
const world = {
  setEditingPreview: vi.fn(),
  followEditingRecord: vi.fn(),
  selectEditingPrimitive: vi.fn(),
  setEditingTool: vi.fn(),
  startTeddyDrawing: vi.fn(),
  cancelTeddyDrawing: vi.fn(),
  commitEditingPreview: vi.fn(() => "placed"),
  clearEditingPreview: vi.fn(),
  placeFabrica: vi.fn(
    (_record: FabricaRecord, _point: { x: number; y: number; z: number }, _embedded?: boolean) => "placed",
  ),
};
const files = () => {
  const folder = join(ws.root, "fabricae");
  return existsSync(folder) ? readdirSync(folder) : [];
};

function cameraAt(x: number, y: number, z: number): PerspectiveCamera {
  const camera = new PerspectiveCamera();
  camera.position.set(x, y, z);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  return camera;
}

beforeEach(() => {
  for (const action of Object.values(world)) action.mockReset();
  useFabricaStore.setState(useFabricaStore.getInitialState(), true);
  useWorkspaceStore.setState({ workspacePath: ws.root });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useMundusStore.setState({
    ...world,
    scene: {},
    editingPreview: null,
    editingTeddyPlane: null,
    _pendingFabricaPosition: null,
    camera: null,
  } as never);
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspacePath: null });
});

describe("where a prop made for the map goes", () => {
  it.each([
    ["the chosen spot", { x: 3, y: 1, z: -2 }, cameraAt(0, 10, 10), { x: 3, y: 1, z: -2 }],
    ["5 ahead of a camera at (0, 10, 10) looking at the origin", null, cameraAt(0, 10, 10), { x: 0, y: 0, z: 5 }],
    ["the origin without a camera", null, null, { x: 0, y: 0, z: 0 }],
  ])("%s", (_, pending, camera, expected) => {
    const point = placementPoint(pending, camera);
    expect(point.x).toBeCloseTo(expected.x, 9);
    expect(point.y).toBeCloseTo(expected.y, 9);
    expect(point.z).toBeCloseTo(expected.z, 9);
  });
});

describe("editing in place", () => {
  it("starts the preview at the chosen spot, follows the prop and its selection, and places after saving", async () => {
    await saveFabricaFile(ws.root, { ...createFabricaRecord("sculpted-object"), name: "Well" });
    useMundusStore.setState({ _pendingFabricaPosition: { x: 2, y: 0, z: 4 } });
    act(() => {
      useSatelliteStore.getState().setFabricatorContext({ mode: "mundus" });
      useSatelliteStore.getState().openSatellite("fabricator");
    });
    render(<FabricatorPanel />);
    fireEvent.click(await screen.findByText("Well"));
    fireEvent.click(screen.getByRole("button", { name: /Edit In World/ }));
    // The prop is read from its file first.
    await waitFor(() => expect(document.querySelector("[data-fabricator-satellite]")).toBeNull());
    expect(world.setEditingPreview).toHaveBeenCalledWith(expect.objectContaining({ name: "Well" }), {
      x: 2,
      y: 0,
      z: 4,
    });
    expect(useMundusStore.getState()._pendingFabricaPosition).toBeNull();

    let id: string | null = null;
    act(() => {
      id = fabrica().addPrimitive({
        type: "cube",
        operation: "union",
        position: [0, 0.5, 0],
        rotation: [0, 0, 0],
        scale: [1, 1, 1],
        color: "#ffffff",
      });
    });
    expect(world.followEditingRecord).toHaveBeenLastCalledWith(expect.objectContaining({ name: "Well" }));
    expect(world.selectEditingPrimitive).toHaveBeenLastCalledWith(id, false);

    useMundusStore.setState({ editingPreview: {} } as never);
    await act(() => finishFabrica(FABRICA_LINKS, null, true));
    expect(world.commitEditingPreview).toHaveBeenCalledOnce();
    expect(files()).toHaveLength(1);
    expect(useSatelliteStore.getState().satellites.fabricator.isOpen).toBe(false);
  });

  it("places a prop with no preview 5 ahead of the camera, and places nothing when its save fails", async () => {
    useMundusStore.setState({ camera: cameraAt(0, 10, 10) } as never);
    await fabrica().newFabrica("paper-object");
    const restore = installHost(undefined);
    try {
      await expect(finishFabrica(FABRICA_LINKS, null, true)).rejects.toThrow(/desktop app/);
    } finally {
      restore();
    }
    expect(world.placeFabrica).not.toHaveBeenCalled();
    await finishFabrica(FABRICA_LINKS, null, true);
    const [record, point, embedded] = world.placeFabrica.mock.calls[0];
    expect([record.type, embedded]).toEqual(["paper-object", true]);
    expect(point.z).toBeCloseTo(5, 9);
    expect(point.y).toBe(0);
  });
});

describe("the in-place editing panel", () => {
  it("places with Enter, cancels with Escape and switches tools by key, but never from the name field", async () => {
    await fabrica().newFabrica("sculpted-object");
    const onPlace = vi.fn();
    const onCancel = vi.fn();
    render(
      <InWorldEditorPanel
        metricaScale={1}
        onPlace={onPlace}
        onCancel={onCancel}
        sketching={false}
        onWorldTool={chooseWorldTool}
      />,
    );
    const name = screen.getByPlaceholderText("Name");
    for (const key of ["Enter", "Escape", "g", "b", "Delete"]) fireEvent.keyDown(name, { key });
    expect(onPlace).not.toHaveBeenCalled();
    expect(onCancel).not.toHaveBeenCalled();
    expect(world.setEditingTool).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: "r" });
    expect(world.setEditingTool).toHaveBeenLastCalledWith("rotate");
    fireEvent.keyDown(document.body, { key: "b" });
    expect(world.startTeddyDrawing).toHaveBeenCalledOnce();
    expect(fabrica().tool).toBe("teddy");
    fireEvent.keyDown(document.body, { key: "Enter" });
    expect(onPlace).toHaveBeenCalledOnce();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(onCancel).toHaveBeenCalledOnce();
    expect(screen.getByText("G/R/T tools • B sketch • Enter place")).toBeTruthy();
    expect(screen.getByTitle("teddy (B)")).toBeTruthy();
  });
});
