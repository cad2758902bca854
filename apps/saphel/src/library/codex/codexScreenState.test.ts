import { describe, expect, it } from "vitest";
import type { ContentPackDescriptor } from "../../workspace/records";
import { officialDescriptor, type CodexPackDescriptor } from "../officialPacks";
import { samplePack } from "../testing/codexSamples";
import { packItems, type CodexItem } from "./codexItems";
import {
  codexScreenReducer,
  INITIAL_CODEX_SCREEN,
  type CodexScreenAction,
  type CodexScreenState,
} from "./codexScreenState";

const local = (id: string): ContentPackDescriptor => ({
  path: `/w/localfrag/${id}`,
  name: id,
  manifest: { id, name: id, version: "0.1.0", tovrinVersion: "1.0.0" },
  source: "local",
});
const A = local("com.a");
const B = local("com.b");
const OFFICIAL = officialDescriptor({ id: "com.tovrin.core", name: "Core", version: "1.0.0" });

const run = (actions: CodexScreenAction[], from: CodexScreenState = INITIAL_CODEX_SCREEN) =>
  actions.reduce(codexScreenReducer, from);
const enabled = (state: CodexScreenState) => [...state.enabled].sort();
const auto = (packs: CodexPackDescriptor[], session: { id: string; fragmenta: string[] } | null = null) =>
  ({ type: "auto", packs, session }) as const;

describe("choosing packs", () => {
  it("enables every pack on the first choice; packs that join later start disabled", () => {
    const first = run([auto([]), auto([A, B])]);
    expect(enabled(first)).toEqual([A.path, B.path]);
    expect(first).toMatchObject({ selectionMade: true, presetFabulaId: null });
    const later = run([auto([A, B, OFFICIAL])], first);
    expect(enabled(later)).toEqual([A.path, B.path]);
    expect(later).toBe(first);
  });

  it("while a session lasts, enables exactly its campaign's packs, again whenever the list changes", () => {
    const session = { id: "u1:tale", fragmenta: ["com.tovrin.core"] };
    const hosting = run([auto([A, B]), auto([A, B], session)]);
    expect(enabled(hosting)).toEqual([]);
    expect(hosting.presetFabulaId).toBe("u1:tale");
    const withOfficial = run([{ type: "toggle", path: A.path }, auto([A, B, OFFICIAL], session)], hosting);
    expect(enabled(withOfficial)).toEqual([OFFICIAL.path]);
    expect(withOfficial.presetFabulaId).toBe("u1:tale");
    // The session ends: its packs stay chosen.
    const ended = run([auto([A, B, OFFICIAL], null)], withOfficial);
    expect(ended).toBe(withOfficial);
  });

  it("after a joined session whose campaign lists no packs, enables nothing until the user chooses", () => {
    const joined = run([auto([A, B], { id: "guest:x", fragmenta: [] })]);
    expect(enabled(joined)).toEqual([]);
    expect(joined.selectionMade).toBe(true);
    expect(enabled(run([auto([A, B], null)], joined))).toEqual([]);
    expect(enabled(run([{ type: "all", packs: [A, B] }], joined))).toEqual([A.path, B.path]);
  });

  it.each([
    [
      "toggling a pack",
      { type: "toggle", path: B.path },
      [A.path, B.path, OFFICIAL.path].filter((p) => p !== B.path),
      null,
      true,
    ],
    ["All", { type: "all", packs: [A, B, OFFICIAL] }, [A.path, B.path, OFFICIAL.path], null, false],
    ["None", { type: "none" }, [], null, true],
    [
      "choosing a campaign",
      { type: "useFabula", packs: [A, B, OFFICIAL], packIds: ["com.b", "com.zzz"] },
      [B.path],
      "u1:tale",
      true,
    ],
  ] as const)("%s sets the packs and the preset, and may clear the shown item", (_l, action, paths, preset, clears) => {
    const item = packItems(samplePack(), A.path)[0];
    const start = run([
      auto([A, B, OFFICIAL], { id: "u1:tale", fragmenta: ["com.a", "com.b", "com.tovrin.core"] }),
      { type: "select", item },
    ]);
    const after = run([action as CodexScreenAction], start);
    expect(enabled(after)).toEqual([...paths].sort());
    expect(after.presetFabulaId).toBe(preset);
    expect(after.history.current).toBe(clears ? null : item);
    expect(after.history.back).toEqual(start.history.back);
  });
});

describe("history", () => {
  const [ictus, flamma, favilla] = packItems(samplePack(), "p");
  const state = (actions: CodexScreenAction[]) => run(actions).history;
  const names = (list: CodexItem[]) => list.map((i) => i.name);

  it("records the shown item when the same item is selected again, not when a link names it", () => {
    const again = state([
      { type: "select", item: ictus },
      { type: "select", item: ictus },
    ]);
    expect([again.current?.name, names(again.back)]).toEqual(["Ictus", ["Ictus"]]);
    const mention = run([{ type: "select", item: ictus }]);
    const copy = { ...ictus, fragmentum: "another pack" };
    expect(run([{ type: "follow", found: copy }], mention)).toBe(mention);
    expect(run([{ type: "follow", found: undefined }], mention)).toBe(mention);
  });

  it("goes back and forward, and a link after going back empties the forward history", () => {
    const walked = state([
      { type: "select", item: ictus },
      { type: "follow", found: flamma },
      { type: "back" },
      { type: "forward" },
    ]);
    expect([walked.current?.name, names(walked.back), names(walked.forward)]).toEqual(["Flamma", ["Ictus"], []]);
    const branched = state([
      { type: "select", item: ictus },
      { type: "follow", found: flamma },
      { type: "back" },
      { type: "follow", found: favilla },
    ]);
    expect([branched.current?.name, names(branched.back), names(branched.forward)]).toEqual(["Favilla", ["Ictus"], []]);
    expect(state([{ type: "back" }, { type: "forward" }])).toEqual({ current: null, back: [], forward: [] });
  });

  it("keeps both histories when disabling a pack clears the shown item; Back shows the one before", () => {
    const packs = [A];
    const s = run([
      auto(packs),
      { type: "select", item: ictus },
      { type: "select", item: flamma },
      { type: "toggle", path: A.path },
    ]);
    expect([s.history.current, names(s.history.back)]).toEqual([null, ["Ictus"]]);
    const back = run([{ type: "back" }], s);
    expect([back.history.current?.name, names(back.history.forward)]).toEqual(["Ictus", []]);
  });
});
