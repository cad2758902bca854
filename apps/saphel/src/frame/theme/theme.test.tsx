// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { applyAccentColor } from "./applyAccentColor";
import { DEFAULT_FAV_COLOR, isFavColor } from "./designTokens";
import { FavColorPicker } from "./FavColorPicker";
import { useThemeStore } from "./useThemeStore";

beforeEach(() => {
  localStorage.clear();
  useThemeStore.setState({ favColor: DEFAULT_FAV_COLOR });
});
afterEach(cleanup);

describe("accent colour", () => {
  it.each([
    ["#ff6b00", true],
    ["#ABCDEF", true],
    ["#abc", false],
    ["ff6b00", false],
    ["#ff6b000", false],
    ["#gg6b00", false],
    ["red", false],
    [42, false],
  ])("%j is a usable colour: %s", (value, ok) => {
    expect(isFavColor(value)).toBe(ok);
  });

  it("persists as {state: {favColor}, version: 0} and ignores what is not a colour", () => {
    useThemeStore.getState().setFavColor("#00ff66");
    expect(JSON.parse(localStorage.getItem("saphel-theme")!)).toEqual({ state: { favColor: "#00ff66" }, version: 0 });
    useThemeStore.getState().setFavColor("url(javascript:x)");
    expect(useThemeStore.getState().favColor).toBe("#00ff66");
  });

  it.each([
    ["a stored colour", JSON.stringify({ state: { favColor: "#00d4ff" }, version: 0 }), "#00d4ff"],
    ["broken JSON", "{oops", DEFAULT_FAV_COLOR],
    ["a stored non-colour", JSON.stringify({ state: { favColor: "red;x" }, version: 0 }), DEFAULT_FAV_COLOR],
  ])("restores from %s", async (_label, text, expected) => {
    localStorage.setItem("saphel-theme", text);
    await useThemeStore.persist.rehydrate();
    expect(useThemeStore.getState().favColor).toBe(expected);
  });

  it("sets the three accent properties on the root, dimmed and glowing", () => {
    applyAccentColor("#ffffff");
    const style = document.documentElement.style;
    expect([
      style.getPropertyValue("--saphel-fav"),
      style.getPropertyValue("--saphel-fav-dim"),
      style.getPropertyValue("--saphel-fav-glow"),
    ]).toEqual(["#ffffff", "#ffffff80", "#ffffff40"]);
  });
});

describe("FavColorPicker", () => {
  const open = () => fireEvent.click(screen.getByTitle("Customize terminal color"));

  it("opens with the eight presets and picks one", () => {
    render(<FavColorPicker />);
    expect(screen.queryByText("Terminal Color")).toBeNull();
    open();
    const swatches = screen.getByRole("dialog").querySelectorAll(".saphel-favpicker-swatch");
    expect([...swatches].map((s) => s.getAttribute("title"))).toEqual([
      "Neon Orange",
      "Cyber Green",
      "Electric Blue",
      "Hot Pink",
      "Acid Yellow",
      "Purple Haze",
      "Blood Red",
      "Ice White",
    ]);
    expect(swatches[0].classList.contains("is-current")).toBe(true);
    fireEvent.click(screen.getByTitle("Ice White"));
    expect(useThemeStore.getState().favColor).toBe("#ffffff");
    expect(screen.getByTitle("Ice White").classList.contains("is-current")).toBe(true);
  });

  it("closes on a press outside it, and stays open for presses inside", () => {
    render(
      <>
        <p>elsewhere</p>
        <FavColorPicker />
      </>,
    );
    open();
    fireEvent.mouseDown(screen.getByTitle("Hot Pink"));
    fireEvent.mouseDown(screen.getByLabelText("Custom color text"));
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.mouseDown(screen.getByText("elsewhere"));
    expect(screen.queryByRole("dialog")).toBeNull();
    open();
    expect(screen.queryByRole("dialog")).not.toBeNull();
  });

  it("lets a colour be typed character by character and takes it once it is complete", () => {
    render(<FavColorPicker />);
    open();
    const field = screen.getByLabelText("Custom color text") as HTMLInputElement;
    expect(field.value).toBe("#FF6B00");
    for (const typed of ["", "#", "#a", "#aa0", "#aa00f"]) {
      act(() => {
        fireEvent.change(field, { target: { value: typed } });
      });
      expect(field.value).toBe(typed);
      expect(useThemeStore.getState().favColor).toBe(DEFAULT_FAV_COLOR);
    }
    act(() => {
      fireEvent.change(field, { target: { value: "#aa00fF" } });
    });
    expect(useThemeStore.getState().favColor).toBe("#aa00ff");
    expect(field.value).toBe("#aa00fF");

    // Left half typed, the field shows the colour in use again.
    act(() => {
      fireEvent.change(field, { target: { value: "#12" } });
    });
    fireEvent.blur(field);
    expect(field.value).toBe("#AA00FF");
    expect(useThemeStore.getState().favColor).toBe("#aa00ff");
    expect(field.maxLength).toBe(7);
  });
});
