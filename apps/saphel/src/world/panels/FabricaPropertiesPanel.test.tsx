// @vitest-environment jsdom
// The FABRICA panel over a world store holding one placed prop: it opens
// with the selection and closes when the prop is removed, shows a quarter
// turn as 90 and stores 90 typed as a quarter turn, changes nothing for an
// empty field, and toggles the transform mode. On a map this user only
// views, no panel opens for a selection, and one still open offers nothing.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useMundusStore } from "../store/useMundusStore";
import { FabricaPropertiesPanel } from "./FabricaPropertiesPanel";
import type { PlacedFabricaView } from "./placedFabricaView";

const prop: PlacedFabricaView = {
  id: "p1",
  name: "Old Well",
  position: { x: 1, y: 0, z: -2 },
  rotation: { x: 0, y: Math.PI / 2, z: 0 },
  scale: 1.5,
};
const actions = {
  selectFabrica: vi.fn(),
  removeFabrica: vi.fn(),
  updateFabricaTransform: vi.fn(),
  updateFabricaProperties: vi.fn(),
  setWorldTransformMode: vi.fn(),
};
const isOpen = () => useSatelliteStore.getState().satellites.fabricaproperties.isOpen;
const field = (name: string) => screen.getByRole("spinbutton", { name }) as HTMLInputElement;

beforeEach(() => {
  vi.useFakeTimers();
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  for (const action of Object.values(actions)) action.mockReset();
  // The placed props' part of the world store, as the panel sees it.
  useMundusStore.setState({
    ...actions,
    fabricae: new Map([[prop.id, prop]]),
    selectedFabricaId: null,
    worldTransformMode: "none",
  } as never);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useMundusStore.setState({ fabricae: new Map(), selectedFabricaId: null, _mapFromPeer: false });
});

describe("FABRICA", () => {
  it("opens when a prop is selected and closes when the selected prop is removed", () => {
    render(<FabricaPropertiesPanel />);
    expect(isOpen()).toBe(false);
    act(() => useMundusStore.setState({ selectedFabricaId: "p1" }));
    expect(isOpen()).toBe(true);
    expect(screen.getByText("Old Well")).toBeTruthy();
    expect(screen.getByText("1.5×")).toBeTruthy();
    act(() => useMundusStore.setState({ fabricae: new Map() }));
    expect(isOpen()).toBe(false);
  });

  it("shows a quarter turn as 90 degrees and stores 90 typed as a quarter turn; an empty field changes nothing", () => {
    useMundusStore.setState({ selectedFabricaId: "p1" });
    render(<FabricaPropertiesPanel />);
    expect(field("Rotation (°) y").value).toBe("90");
    expect(field("Position x").value).toBe("1.0");
    fireEvent.focus(field("Rotation (°) x"));
    fireEvent.change(field("Rotation (°) x"), { target: { value: "90" } });
    fireEvent.blur(field("Rotation (°) x"));
    const [id, position, rotation] = actions.updateFabricaTransform.mock.calls.at(-1)!;
    expect([id, position]).toEqual(["p1", undefined]);
    expect(rotation.x).toBeCloseTo(Math.PI / 2, 12);
    expect(rotation.y).toBeCloseTo(Math.PI / 2, 12);
    actions.updateFabricaTransform.mockReset();
    fireEvent.focus(field("Position z"));
    fireEvent.change(field("Position z"), { target: { value: "" } });
    fireEvent.blur(field("Position z"));
    expect(actions.updateFabricaTransform).not.toHaveBeenCalled();
  });

  it("toggles a transform mode, resets the scale and sets opacity and gravity", () => {
    useMundusStore.setState({ selectedFabricaId: "p1" });
    render(<FabricaPropertiesPanel />);
    fireEvent.click(screen.getByTitle("Rotate (R)"));
    expect(actions.setWorldTransformMode).toHaveBeenLastCalledWith("rotate");
    act(() => useMundusStore.setState({ worldTransformMode: "rotate" }));
    fireEvent.click(screen.getByTitle("Rotate (R)"));
    expect(actions.setWorldTransformMode).toHaveBeenLastCalledWith("none");
    fireEvent.click(screen.getByText("Reset"));
    expect(actions.updateFabricaTransform).toHaveBeenLastCalledWith("p1", undefined, undefined, 1);
    fireEvent.click(screen.getByLabelText("Gravity Enabled"));
    expect(actions.updateFabricaProperties).toHaveBeenLastCalledWith("p1", { gravityEnabled: true });
    expect(screen.getByText("100%")).toBeTruthy();
    fireEvent.click(screen.getByText("Deselect"));
    expect(actions.selectFabrica).toHaveBeenLastCalledWith(null);
  });

  it("opens for no prop of a map the user only views, and an open one says why it offers no change", () => {
    render(<FabricaPropertiesPanel />);
    act(() => useMundusStore.setState({ _mapFromPeer: true, selectedFabricaId: "p1" }));
    expect(isOpen()).toBe(false);
    // Brought back from the dock bar, say: it shows the prop for looking only.
    act(() => useSatelliteStore.getState().openSatellite("fabricaproperties"));
    expect(screen.getByText("Old Well")).toBeTruthy();
    expect(document.querySelector("[data-fabrica-view-only]")?.textContent).toContain("View only: this copy");
    const controls = [
      field("Position x"),
      field("Rotation (°) y"),
      screen.getByLabelText("Gravity Enabled"),
      screen.getByText("Delete"),
      screen.getByText("Reset"),
      screen.getByTitle("Move (G)"),
    ] as HTMLInputElement[];
    expect(controls.map((control) => control.disabled || control.closest("fieldset")?.disabled)).toEqual(
      controls.map(() => true),
    );
    fireEvent.click(screen.getByText("Deselect"));
    expect(actions.selectFabrica).toHaveBeenLastCalledWith(null);
  });
});
