// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useMundusStore } from "../store/useMundusStore";
import { LiquidumPanel } from "./LiquidumPanel";
import { PaintPanel } from "./PaintPanel";
import { PropertiesPanel } from "./PropertiesPanel";
import { SculpePanel } from "./SculpePanel";
import { metricaReadout, metricaSentence, scaleRangeOf } from "./scaleText";

const world = () => useMundusStore.getState();
const slider = (name: string) => screen.getByRole("slider", { name }) as HTMLInputElement;
const pressed = () =>
  screen.queryAllByRole("button", { pressed: true }).map((b) => b.getAttribute("aria-label") ?? b.textContent?.trim());

beforeEach(() => {
  vi.useFakeTimers();
  Object.defineProperty(window, "innerWidth", { value: 1400, configurable: true });
  Object.defineProperty(window, "innerHeight", { value: 900, configurable: true });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  for (const id of ["sculpe", "paint", "liquidum", "properties"] as const)
    useSatelliteStore.getState().openSatellite(id);
  useMundusStore.setState({
    metrica: 1,
    paintColor: "#4a7c4e",
    liquidColor: "#3498db",
    brushSize: 3,
    brushStrength: 0.5,
    sculptMode: "raise",
    liquidMode: "fill",
    liquidOpacity: 0.6,
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("PAINT", () => {
  it.each([
    ["#4A7C4E", "Grass"],
    ["#8b4513", "Dirt"],
    ["#f0f8ff", "Snow"],
    ["#123456", undefined],
  ])("the colour %s marks the preset %s", (colour, preset) => {
    act(() => world().setPaintColor(colour));
    render(<PaintPanel />);
    expect(pressed()).toEqual(preset ? [preset] : []);
    expect(screen.getByText(colour.toUpperCase())).toBeTruthy();
  });

  it("shows the colour's channels, falls back for a colour that is none, and a slider sets the colour", () => {
    act(() => world().setPaintColor("#0a141e"));
    render(<PaintPanel />);
    expect([slider("R").value, slider("G").value, slider("B").value]).toEqual(["10", "20", "30"]);
    act(() => world().setPaintColor("mud"));
    expect([slider("R").value, slider("G").value, slider("B").value]).toEqual(["74", "124", "78"]);
    fireEvent.change(slider("G"), { target: { value: "255" } });
    expect(world().paintColor).toBe("#4aff4e");
    fireEvent.click(screen.getByRole("button", { name: "Sand" }));
    expect(world().paintColor).toBe("#F4A460");
    expect([slider("R").value, slider("G").value, slider("B").value]).toEqual(["244", "164", "96"]);
  });

  it("shows the brush strength as opacity in whole percent", () => {
    render(<PaintPanel />);
    fireEvent.change(slider("Opacity"), { target: { value: "0.35" } });
    expect(world().brushStrength).toBeCloseTo(0.35);
    expect(screen.getByText("35%")).toBeTruthy();
  });
});

describe("LĪQUIDUM", () => {
  it("switches fill and drain with their notes, and falls back to its own channels", () => {
    act(() => world().setLiquidColor("not a colour"));
    render(<LiquidumPanel />);
    expect([slider("R").value, slider("G").value, slider("B").value]).toEqual(["52", "152", "219"]);
    expect(screen.getByText("Hold to pour water — fills up to basin lip")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Drain" }));
    expect(world().liquidMode).toBe("remove");
    expect(screen.getByText("Click or drag to remove water")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Lava" }));
    expect(world().liquidColor).toBe("#e74c3c");
    expect(pressed()).toEqual(["Drain", "Lava"]);
  });

  it("keeps opacity within 10 % … 100 %", () => {
    render(<LiquidumPanel />);
    fireEvent.change(slider("Opacity"), { target: { value: "0.05" } });
    expect(world().liquidOpacity).toBeGreaterThanOrEqual(0.1);
    fireEvent.change(slider("Fill Rate"), { target: { value: "0.8" } });
    vi.advanceTimersByTime(200);
    expect(world().brushStrength).toBeCloseTo(0.8);
  });
});

describe("SCULPE!", () => {
  it("chooses the mode and names it; size and strength follow their sliders", () => {
    render(<SculpePanel />);
    expect(screen.getByText("Raise")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Smooth" }));
    expect(world().sculptMode).toBe("smooth");
    expect(pressed()).toEqual(["Smooth"]);
    fireEvent.change(slider("Size"), { target: { value: "7.5" } });
    fireEvent.change(slider("Strength"), { target: { value: "1.25" } });
    vi.advanceTimersByTime(200);
    expect([world().brushSize, world().brushStrength]).toEqual([7.5, 1.25]);
    expect(screen.getByText("7.5")).toBeTruthy();
    expect(screen.getByText("1.25")).toBeTruthy();
  });
});

describe("PROPERTIES", () => {
  const field = () => screen.getByRole("spinbutton", { name: "Metrica Scale" }) as HTMLInputElement;

  it.each([
    ["0.05", 0.2],
    ["250", 100],
    ["2.5", 2.5],
    ["", 1],
    ["abc", 1],
  ])("typing %j stores %s", (text, stored) => {
    render(<PropertiesPanel />);
    fireEvent.focus(field());
    fireEvent.change(field(), { target: { value: text } });
    fireEvent.blur(field());
    expect(world().metrica).toBe(stored);
    expect(Number.isNaN(world().metrica)).toBe(false);
  });

  it("the logarithmic slider sets ten to its power; presets and the range line follow", () => {
    render(<PropertiesPanel />);
    fireEvent.change(slider("Metrica Scale (logarithmic)"), { target: { value: "1" } });
    expect(world().metrica).toBeCloseTo(10);
    expect(screen.getByText("1 grid = 10 metrica")).toBeTruthy();
    expect(document.querySelector("[data-scale-range]")!.textContent).toBe(" Large structures, outdoor areas");
    fireEvent.click(screen.getByTitle("Mountains, kingdoms"));
    expect(world().metrica).toBe(50);
    expect(pressed()).toEqual(["Epic50m"]);
    act(() => world().setMetrica(50.008));
    expect(pressed()).toEqual(["Epic50m"]);
    act(() => world().setMetrica(0.2));
    expect(screen.getByText("1 grid = 0.20 metrica")).toBeTruthy();
    expect(Number(slider("Metrica Scale (logarithmic)").value)).toBeCloseTo(Math.log10(0.2));
  });

  it("a drag on the slider reaches the store at most about ten times a second, ending on the last value", () => {
    const calls: number[] = [];
    const setMetrica = world().setMetrica;
    useMundusStore.setState({ setMetrica: (v: number) => (calls.push(v), setMetrica(v)) });
    render(<PropertiesPanel />);
    for (let i = 0; i <= 100; i++) {
      fireEvent.change(slider("Metrica Scale (logarithmic)"), { target: { value: String(-0.5 + i * 0.02) } });
      vi.advanceTimersByTime(10);
    }
    fireEvent.pointerUp(slider("Metrica Scale (logarithmic)"));
    expect(calls.length).toBeLessThanOrEqual(12);
    expect(world().metrica).toBeCloseTo(10 ** 1.5);
    useMundusStore.setState({ setMetrica });
  });
});

describe("scale texts", () => {
  it.each([
    [0.2, "0.20", "0.20", "sword"],
    [0.5, "0.50", "0.50", "sword"],
    [0.51, "0.51", "0.51", "persona"],
    [2, "2.0", "2.0", "persona"],
    [9.96, "10.0", "10.0", "home"],
    [10, "10.0", "10", "home"],
    [50, "50.0", "50", "map"],
    [50.5, "50.5", "51", "globe"],
  ])("%s reads %s in the bar, %s in the sentence, range %s", (metrica, readout, sentence, glyph) => {
    expect(metricaReadout(metrica)).toBe(readout);
    expect(metricaSentence(metrica)).toBe(sentence);
    expect(scaleRangeOf(metrica).glyph).toBe(glyph);
  });
});
