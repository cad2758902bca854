// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Glyph } from "./Glyph";
import { ICON_NAMES, ICONS } from "./iconSet";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("Glyph", () => {
  it("has exactly the 63 named icons, each drawing something", () => {
    expect(ICON_NAMES).toHaveLength(63);
    expect(new Set(ICON_NAMES).size).toBe(63);
    expect(Object.keys(ICONS).sort()).toEqual([...ICON_NAMES].sort());
    for (const name of ICON_NAMES) {
      const { container } = render(<Glyph name={name} />);
      const svg = container.querySelector("svg")!;
      expect(svg.getAttribute("viewBox"), name).toBe("0 0 24 24");
      expect(svg.querySelectorAll("path, circle, rect, ellipse").length, name).toBeGreaterThan(0);
      cleanup();
    }
  });

  it.each([
    [undefined, "1em"],
    [1.5, "1.5em"],
    ["24px", "24px"],
  ])("sizes %s as %s, square, in the text colour, middle-aligned", (size, expected) => {
    const { container } = render(<Glyph name="home" size={size} className="big" />);
    const svg = container.querySelector("svg")!;
    expect(svg.style.width).toBe(expected);
    expect(svg.style.height).toBe(expected);
    expect(svg.style.verticalAlign).toBe("middle");
    expect(svg.getAttribute("fill")).toBe("currentColor");
    expect(svg.getAttribute("class")).toBe("inline-block big");
  });

  it("lets the given style win over the computed size", () => {
    const { container } = render(<Glyph name="cube" size={2} style={{ width: "10px" }} />);
    const svg = container.querySelector("svg")!;
    expect(svg.style.width).toBe("10px");
    expect(svg.style.height).toBe("2em");
  });

  it("renders ? with a warning for a name outside the set", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { container } = render(<Glyph name="unicorn" size={3} className="x" />);
    expect(container.querySelector("svg")).toBeNull();
    const span = container.querySelector("span")!;
    expect(span.textContent).toBe("?");
    expect(span.className).toBe("x");
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('Glyph "unicorn" not found');
  });

  it.each([
    ["arrow-left", "arrow-right"],
    ["redo", "undo"],
  ])("draws %s as %s reflected about the vertical centre", (mirror, original) => {
    const drawn = render(<Glyph name={original} />).container.querySelector("path")!;
    const reflected = render(<Glyph name={mirror} />).container.querySelector("path")!;
    expect(reflected.getAttribute("d")).toBe(drawn.getAttribute("d"));
    expect(reflected.getAttribute("transform")).toBe("matrix(-1 0 0 1 24 0)");
  });

  it.each([
    ["close", 3],
    ["add", 3],
  ])("strokes %s %s wide with round caps", (name, width) => {
    const path = render(<Glyph name={name} />).container.querySelector("path")!;
    expect(path.getAttribute("stroke")).toBe("currentColor");
    expect(path.getAttribute("stroke-width")).toBe(String(width));
    expect(path.getAttribute("stroke-linecap")).toBe("round");
  });

  it("draws loading as a dashed open circle", () => {
    const circle = render(<Glyph name="loading" />).container.querySelector("circle")!;
    expect([
      circle.getAttribute("r"),
      circle.getAttribute("stroke-dasharray"),
      circle.getAttribute("stroke-dashoffset"),
    ]).toEqual(["10", "32", "8"]);
    expect(circle.getAttribute("fill")).toBe("none");
  });
});
