import { describe, expect, it } from "vitest";
import { mundusTools, toolHint, toolTitle, visibleTools } from "./mundusTools";

describe("mundusTools", () => {
  it("offers players in ludarium only View, Select and Properties", () => {
    expect(visibleTools("ludarium").map((t) => t.label)).toEqual(["View", "Select", "Properties"]);
    expect(visibleTools("forge")).toHaveLength(8);
  });

  it.each([
    ["sculpe", "lower", "Click + drag to lower terrain"],
    ["liquidum", "raise", "Hold to fill basin with water, drains at lowest lip"],
    ["fabricate", "raise", "Drag Zuzudavedo button to place in world"],
    ["properties", "raise", ""],
  ] as const)("%s (%s) hints %j", (tool, mode, hint) => expect(toolHint(tool, mode)).toBe(hint));

  it("titles the draggable tool and a disabled one", () => {
    const fabricate = mundusTools.find((t) => t.id === "fabricate")!;
    expect(toolTitle(fabricate, true)).toBe("Zuzudavedo (drag to place in world)");
    expect(toolTitle(fabricate, false)).toBe("Load a map first");
    expect(toolTitle(mundusTools[0], true)).toBe("View");
  });
});
