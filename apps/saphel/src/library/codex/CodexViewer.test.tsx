// @vitest-environment jsdom
import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { IDS, samplePack } from "../testing/codexSamples";
import { useCodexStore } from "../useCodexStore";
import { lookupFromItems, packItems, type CodexItem } from "./codexItems";
import { CodexViewer } from "./CodexViewer";

afterEach(cleanup);

const items = packItems(samplePack(), "p");
const lookup = lookupFromItems(items);
const byId = (id: string) => items.find((i) => i.id === id)!;

function view(item: CodexItem | null, extra: Partial<Parameters<typeof CodexViewer>[0]> = {}) {
  const onNavigate = vi.fn();
  const { container } = render(
    <CodexViewer
      item={item}
      onNavigate={onNavigate}
      canGoBack={false}
      canGoForward={false}
      onBack={() => {}}
      onForward={() => {}}
      lookup={lookup}
      {...extra}
    />,
  );
  const sections = () =>
    [...container.querySelectorAll<HTMLElement>("[data-codex-section]")].map((s) => [
      s.dataset.codexSection,
      s.textContent?.slice(s.querySelector("h3")!.textContent!.length),
    ]);
  const chips = () => [...container.querySelectorAll<HTMLElement>("[data-codex-chip]")];
  return { container, onNavigate, sections, chips };
}

describe("CodexViewer", () => {
  it("asks for an item when none is shown, and hides the bar without history", () => {
    const { container } = view(null);
    expect(container.textContent).toBe("Select an item to view");
    expect(view(byId(IDS.ictus)).container.querySelector(".codex-viewer-bar")).toBeNull();
  });

  it("shows back and forward, each disabled without its history", () => {
    const onBack = vi.fn();
    const { container } = view(byId(IDS.ictus), { canGoBack: true, onBack });
    const [back, forward] = container.querySelectorAll<HTMLButtonElement>(".codex-nav");
    expect([back.textContent, back.title, back.disabled]).toEqual(["← Back", "Go back", false]);
    expect([forward.textContent, forward.title, forward.disabled]).toEqual(["Forward →", "Go forward", true]);
    fireEvent.click(back);
    expect(onBack).toHaveBeenCalledOnce();
  });

  it.each([
    [
      "gambit",
      IDS.ictus,
      [
        ["Description", "A plain blow."],
        ["Add-On Cost", "2"],
        ["Tags", `[IGNIS]: 2[${IDS.missing}]`],
        ["Outcomes", "TriumphusDouble damage, gain Impetus.SuccessusHit.CladesMiss.Calamitas"],
      ],
    ],
    [
      "gambit without description or tags",
      IDS.flamma,
      [
        ["Add-On Cost", "Mag+1"],
        ["Outcomes", "TriumphusSuccessusCladesCalamitas"],
      ],
    ],
    [
      "virtus",
      IDS.favilla,
      [
        ["Condition", "While in fire."],
        ["Effect", "Like Flamma, hotter than the quiet embers."],
      ],
    ],
    [
      "ars",
      IDS.arms,
      [
        ["Description", "Fighting."],
        ["Abilities", "IVgambitIctusXIIvirtus(Unknown)(A master's word)"],
      ],
    ],
    [
      "module",
      IDS.core,
      [
        ["Complexitās", "2"],
        ["Tags", "[MELEE]"],
        ["Description", "A furnace."],
        ["Grants Virtūtēs", "Favilla"],
        ["Grants Gambits", "Flamma"],
      ],
    ],
    [
      "tag",
      IDS.fire,
      [
        ["Class", "Element"],
        ["Rules & Flavour", "Burns."],
      ],
    ],
    ["dictionary", IDS.momentum, [["Definition", "Spent on gambits."]]],
    [
      "vivorum",
      IDS.wolf,
      [
        ["Lore", "Hunts with IGNIS."],
        ["Tags", "IGNIS"],
        ["Virtūtēs", "Favilla"],
        ["Gambits", "Ictus"],
        ["Base SPARKLE", "AGILITY: 3PERCEPTION: 2LUCK: d6"],
      ],
    ],
  ])("shows the sections of a %s", (_label, id, expected) => {
    expect(view(byId(id)).sections()).toEqual(expected);
  });

  it.each([
    ["a gambit's add-on cost", IDS.ictus, { addOnCost: 3 }, "Add-On Cost", "3"],
    ["a module's complexity", IDS.core, { complexitas: 2.5 }, "Complexitās", "2.5"],
    ["a cost that is no number", IDS.ictus, { addOnCost: { x: 1 } }, "Add-On Cost", ""],
  ])("shows %s stored as a number as that number", (_label, id, fields, section, shown) => {
    const item = byId(id);
    const sections = view({ ...item, data: { ...item.data, ...fields } }).sections();
    expect(sections.find(([title]) => title === section)).toEqual([section, shown]);
  });

  it("titles the item in its colour with its common name and a type badge", () => {
    const { container } = view(byId(IDS.fire));
    expect(container.querySelector<HTMLElement>(".codex-viewer-title")!.style.color).toBe("rgb(249, 115, 22)");
    expect(container.querySelector(".codex-swatch")).not.toBeNull();
    expect(container.querySelector("[data-codex-title]")!.textContent).toBe("IGNIS");
    expect(container.textContent).toContain("/ Fire");
    expect(container.querySelector("[data-codex-type]")!.textContent).toBe("TAG");
    const gambit = view(byId(IDS.ictus)).container;
    expect(gambit.querySelector(".codex-swatch")).toBeNull();
    expect(gambit.querySelector("[data-codex-type]")!.textContent).toBe("GAMBIT");
  });

  it("shows a vivorum's category label and playable badge", () => {
    const { container } = view(byId(IDS.wolf));
    expect([...container.querySelectorAll(".codex-badges .codex-badge")].map((b) => b.textContent)).toEqual([
      "Tovrinborn",
      "Playable Race",
    ]);
  });

  it("follows mentions and chips as links, tinted with the record's colour", () => {
    const gambit = view(byId(IDS.ictus));
    const [fire, missing] = gambit.chips();
    expect(fire.style.color).toBe("rgb(249, 115, 22)");
    expect(fire.style.background).toBe("rgba(249, 115, 22, 0.125)");
    expect(missing.style.color).toBe("");
    fireEvent.click(fire);
    fireEvent.click(gambit.container.querySelector(`[data-term-id="${IDS.momentum}"]`)!);
    expect(gambit.onNavigate.mock.calls).toEqual([
      ["tag", IDS.fire],
      ["dict", IDS.momentum],
    ]);
    cleanup();
    const module = view(byId(IDS.core));
    expect(module.chips().map((c) => c.dataset.codexChip)).toEqual([
      `tag:${IDS.melee}`,
      `virtus:${IDS.favilla}`,
      `gambit:${IDS.flamma}`,
    ]);
    fireEvent.click(module.chips()[2]);
    expect(module.onNavigate).toHaveBeenCalledWith("gambit", IDS.flamma);
  });

  it("resolves against the library store's aggregates when given no lookup", () => {
    useCodexStore.setState({ allDictionary: [] });
    const { container } = view(byId(IDS.ictus), { lookup: undefined });
    expect(container.querySelector(".term-unknown")?.textContent).toBe("[dict?]");
    cleanup();
    useCodexStore.setState({ allDictionary: samplePack().dictionary as never });
    expect(view(byId(IDS.ictus), { lookup: undefined }).container.querySelector(".term-unknown")).toBeNull();
  });
});
