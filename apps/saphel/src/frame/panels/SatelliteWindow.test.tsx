// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useAppStore } from "../apps/useAppStore";
import { sampleFabula } from "../campaigns/testing/sampleFabula";
import { SatelliteDockBar } from "./SatelliteDockBar";
import { SatelliteWindow } from "./SatelliteWindow";
import type { SatelliteId } from "./satelliteCatalog";
import { defaultSatellites, useSatelliteStore } from "./useSatelliteStore";

const store = () => useSatelliteStore.getState();
const frame = (id: SatelliteId) => document.querySelector<HTMLElement>(`[data-satellite='${id}']`);
const titleBar = (id: SatelliteId) => frame(id)!.querySelector<HTMLElement>("[data-satellite-titlebar]")!;
const grip = (id: SatelliteId) => frame(id)!.querySelector<HTMLElement>("[data-satellite-grip]")!;

beforeEach(() => {
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  localStorage.clear();
  useSatelliteStore.setState({ satellites: defaultSatellites(), scaenaActive: false });
  useAppStore.setState({ connection: { status: "disconnected" } });
});
afterEach(cleanup);

describe("SatelliteWindow", () => {
  it.each([
    ["closed", () => {}, false],
    ["open", () => store().openSatellite("taberna"), true],
    ["minimised", () => (store().openSatellite("taberna"), store().minimizeSatellite("taberna")), false],
    ["docked", () => (store().openSatellite("taberna"), store().dockSatellite("taberna")), false],
  ])("is drawn only while floating: %s", (_state, arrange, drawn) => {
    act(arrange);
    render(<SatelliteWindow id="taberna" title="TABERNA" />);
    expect(frame("taberna") !== null).toBe(drawn);
  });

  it.each([
    // panel, scene view mounted, canClose → the title bar's buttons
    ["taberna", false, false, ["Minimize to dock bar"]],
    ["taberna", true, false, ["Minimize to dock bar", "Dock to Scaena"]],
    ["paint", true, true, ["Minimize to dock bar", "Close"]],
    ["paint", false, true, ["Minimize to dock bar", "Close"]],
  ] as [SatelliteId, boolean, boolean, string[]][])(
    "%s with the scene view %s and canClose %s offers %j",
    (id, scaenaActive, canClose, buttons) => {
      act(() => {
        store().openSatellite(id);
        store().setScaenaActive(scaenaActive);
      });
      render(<SatelliteWindow id={id} title="T" canClose={canClose} />);
      expect(Array.from(titleBar(id).querySelectorAll("button")).map((b) => b.title)).toEqual(buttons);
    },
  );

  it("minimises, docks and closes through its buttons", () => {
    act(() => {
      store().openSatellite("taberna");
      store().setScaenaActive(true);
    });
    render(<SatelliteWindow id="taberna" title="TABERNA" />);
    fireEvent.click(screen.getByTitle("Dock to Scaena"));
    expect(store().satellites.taberna).toMatchObject({ isDocked: true, prefersDocked: true });
    act(() => store().undockSatellite("taberna", { x: 300, y: 300 }, { x: 0, y: 0 }));
    fireEvent.mouseUp(window); // ends the drag the undock continued
    fireEvent.click(screen.getByTitle("Minimize to dock bar"));
    expect(store().satellites.taberna.isMinimized).toBe(true);
    act(() => store().restoreSatellite("taberna"));
    fireEvent.click(screen.getByTitle("Close"));
    expect(store().satellites.taberna).toMatchObject({ isOpen: false, isMinimized: false });
  });

  it("drags by the title bar, stops below the tab bar and pushes out of a neighbour", () => {
    act(() => {
      store().openSatellite("sculpe"); // (12, 60), 300×400
      store().openSatellite("properties");
      store().updatePosition("properties", { x: 600, y: 300 });
    });
    render(<SatelliteWindow id="properties" title="PROPERTIES" />);
    fireEvent.mouseDown(titleBar("properties"), { button: 0, clientX: 610, clientY: 310 });
    expect(document.body.style.userSelect).toBe("none");
    expect(document.body.style.cursor).toBe("grabbing");
    fireEvent.mouseMove(window, { clientX: 710, clientY: 0 });
    expect(store().satellites.properties.position).toEqual({ x: 700, y: 56 });
    // Dropped onto SCULPE!: pushed out to lie 6 pixels right of it.
    fireEvent.mouseMove(window, { clientX: 210, clientY: 210 });
    expect(store().satellites.properties.position).toEqual({ x: 318, y: 200 });
    fireEvent.mouseUp(window);
    expect(document.body.style.userSelect).toBe("");
    fireEvent.mouseMove(window, { clientX: 900, clientY: 400 });
    expect(store().satellites.properties.position).toEqual({ x: 318, y: 200 });
  });

  it("does not start a drag from a button of the title bar", () => {
    act(() => store().openSatellite("paint"));
    render(<SatelliteWindow id="paint" title="PAINT" />);
    const before = store().satellites.paint.position;
    fireEvent.mouseDown(screen.getByTitle("Close"), { button: 0, clientX: 100, clientY: 70 });
    fireEvent.mouseMove(window, { clientX: 500, clientY: 500 });
    expect(store().satellites.paint.position).toEqual(before);
    fireEvent.mouseUp(window);
  });

  it("resizes by its grip within the panel's limits", () => {
    act(() => {
      store().openSatellite("paint");
      store().updatePosition("paint", { x: 100, y: 100 });
    });
    render(<SatelliteWindow id="paint" title="PAINT" minWidth={200} minHeight={320} maxWidth={400} maxHeight={600} />);
    fireEvent.mouseDown(grip("paint"), { button: 0, clientX: 380, clientY: 450 });
    expect(document.body.style.cursor).toBe("se-resize");
    fireEvent.mouseMove(window, { clientX: 250, clientY: 300 });
    expect(store().satellites.paint.size).toEqual({ width: 200, height: 320 });
    fireEvent.mouseMove(window, { clientX: 900, clientY: 900 });
    expect(store().satellites.paint.size).toEqual({ width: 400, height: 600 });
    fireEvent.mouseUp(window);
    expect(store().satellites.paint.position).toEqual({ x: 100, y: 100 });
  });

  it("has no grip when it is not resizable", () => {
    act(() => store().openSatellite("paint"));
    render(<SatelliteWindow id="paint" title="PAINT" resizable={false} />);
    expect(frame("paint")!.querySelector("[data-satellite-grip]")).toBeNull();
  });
});

describe("SatelliteDockBar", () => {
  const tale = sampleFabula("Tale");

  it("is absent while no panel is minimised", () => {
    act(() => store().openSatellite("paint"));
    const { container } = render(<SatelliteDockBar />);
    expect(container.firstChild).toBeNull();
  });

  it("lists minimised panels in panel-id order with their labels, marks unread ones and names the session", () => {
    act(() => {
      for (const id of ["fabricaproperties", "paint", "taberna"] as const) {
        store().openSatellite(id);
        store().minimizeSatellite(id);
      }
      store().setUnread("taberna", true);
      useAppStore.setState({ connection: { status: "hosting", fabula: tale, clavisZoraz: "QWER" } });
    });
    render(<SatelliteDockBar />);
    const items = Array.from(document.querySelectorAll<HTMLElement>("[data-dock-item]"));
    expect(items.map((b) => [b.dataset.dockItem, b.textContent])).toEqual([
      ["taberna", "TABERNA"],
      ["paint", "PAINT"],
      ["fabricaproperties", "PROPERTIES"],
    ]);
    expect(items.map((b) => b.classList.contains("has-unread"))).toEqual([true, false, false]);
    expect(screen.getByText("Tale")).toBeTruthy();
    fireEvent.click(items[0]);
    expect(store().satellites.taberna).toMatchObject({ isMinimized: false, hasUnread: false });
  });
});
