// @vitest-environment jsdom
// SCAENA keeps the chosen campaign's party and scene-state files, here on a
// real folder through the fake host, with reads and writes held to play a
// slow file system.
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { useUnsavedWork } from "../../frame/notices/unsavedWork";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { holdCalls } from "../../host/testing/heldCalls";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { PdaScreen } from "../pda/PdaScreen";
import { usePersonaStore } from "../store/usePersonaStore";
import {
  personaWorkspaceForEachTest,
  samplePersona,
  writeCampaignFiles,
  writePersona,
} from "../testing/personaWorkspace";
import { SCENE_SAVE_DELAY_MS } from "./useSceneFiles";
import { ScaenaView } from "./ScaenaView";

const ws = personaWorkspaceForEachTest("saphel-scaena-files-");
const store = usePersonaStore.getState;

const campaign = (slug: string): FabulaRecord => ({
  id: `local:${slug}`,
  name: slug,
  ownerId: "local",
  fragmenta: [],
  members: [],
  createdAt: "2026-01-01T00:00:00.000Z",
  path: `fabulae/${slug}`,
});
const party = (name: string, members: string[] = []) => ({
  id: `${name}-id`,
  name,
  controller: { type: "dm" },
  members: members.map((personaId) => ({ personaId })),
  color: "#4CAF50",
  icon: "[DM]",
  createdAt: "2026-01-01T00:00:00.000Z",
});
const cohortesPath = (slug: string) => join(ws.root, "fabulae", slug, "cohortes.json");
const readCohortes = (slug: string) => JSON.parse(readFileSync(cohortesPath(slug), "utf8"));
const partyNames = (slug: string) => readCohortes(slug).cohortes.map((c: { name: string }) => c.name);
const endsWith = (suffix: string) => (args: Record<string, unknown>) => String(args.path).endsWith(suffix);
// A busy machine may take a while over real files.
const until = (check: () => void) => vi.waitFor(check, { timeout: 10_000, interval: 20 });
/**
 * The save delay runs on a clock of the test's (`until` moves it on as it
 * waits), so "before the delay" and "after it" do not depend on the
 * machine's speed. Files are still read and written for real.
 */
const useSaveClock = () => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
/** Lets `ms` of the save clock pass at once; what its timers start has begun when this resolves. */
const letTimePass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

const rook = samplePersona({ name: { nomen: "Rook" }, mtm: 2, momentvm: 3 });

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  useWorkspaceStore.setState({ workspacePath: ws.root });
  useAuthStore.setState({ session: null });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  useAppStore.setState({ activeFabula: null, connection: { status: "disconnected" } });
  useUnsavedWork.setState({ failures: [] });
  writePersona(ws.root, rook);
  writeCampaignFiles(ws.root, "alpha", {
    "cohortes.json": { version: "1.1", cohortes: [party("Alpha Blades", [rook.id])], scenePersonaIds: [rook.id] },
    "persona-state.json": { version: "1.0", states: { [rook.id]: { mtm: 2, momentvm: 11 } } },
  });
  writeCampaignFiles(ws.root, "beta", {
    "cohortes.json": { version: "1.1", cohortes: [party("Beta Wolves")], scenePersonaIds: [] },
  });
});
afterEach(async () => {
  vi.useRealTimers();
  cleanup();
  // The saves the view flushed as it went finish before the folder is removed.
  await ws.host.settled();
});

/** Counts the host's writes of files whose path ends with `suffix`: begun, and finished. */
function writesOf(suffix: string): { begun(): number; finished(): number } {
  let begun = 0;
  let finished = 0;
  const original = ws.host.handlers.get("plugin:fs|write_text_file");
  if (!original) throw new Error("the fake host writes no files");
  ws.host.handlers.set("plugin:fs|write_text_file", async (args) => {
    const ours = String(args.path).endsWith(suffix);
    if (ours) begun += 1;
    const result = await original(args);
    if (ours) finished += 1;
    return result;
  });
  return { begun: () => begun, finished: () => finished };
}

/** Counts the host's writes of files by their name. */
function countWrites(): (name: string) => number {
  const counts = new Map<string, number>();
  const original = ws.host.handlers.get("plugin:fs|write_text_file");
  if (!original) throw new Error("the fake host writes no files");
  ws.host.handlers.set("plugin:fs|write_text_file", (args) => {
    const name = String(args.path).split(/[\\/]/).pop() ?? "";
    counts.set(name, (counts.get(name) ?? 0) + 1);
    return original(args);
  });
  return (name) => counts.get(name) ?? 0;
}

async function showScaena(slug: string) {
  act(() => useAppStore.setState({ activeFabula: campaign(slug) }));
  render(<ScaenaView />);
  await until(() => expect(store().cohortesLoaded && store().personaStatesLoaded).toBe(true));
}

describe("the campaign's files", () => {
  it("never writes one campaign's parties into another's while the other loads slowly", async () => {
    useSaveClock();
    await store().loadPersonae();
    await showScaena("alpha");
    expect(store().cohortes.map((c) => c.name)).toEqual(["Alpha Blades"]);
    const betaBefore = readFileSync(cohortesPath("beta"), "utf8");
    const betaStamp = statSync(cohortesPath("beta")).mtimeMs;

    act(() => void store().createCohors("Alpha Second", { type: "dm" }));
    const reads = holdCalls(ws.host, "plugin:fs|read_text_file", endsWith(join("beta", "cohortes.json")));
    act(() => useAppStore.setState({ activeFabula: campaign("beta") }));
    await reads.untilWaiting();
    expect(store().cohortesLoaded).toBe(false);
    // The change made for alpha went to alpha's file when the campaign changed.
    await until(() => expect(partyNames("alpha")).toEqual(["Alpha Blades", "Alpha Second"]));

    // A change while beta loads, and more than the save delay, with alpha's parties still in memory.
    const betaWrites = writesOf(join("beta", "cohortes.json"));
    act(() => void store().createCohors("Made during the switch", { type: "dm" }));
    await letTimePass(2 * SCENE_SAVE_DELAY_MS);
    expect(betaWrites.begun()).toBe(0);
    expect(readFileSync(cohortesPath("beta"), "utf8")).toBe(betaBefore);
    expect(statSync(cohortesPath("beta")).mtimeMs).toBe(betaStamp);

    reads.release();
    await until(() => expect(store().cohortes.map((c) => c.name)).toEqual(["Beta Wolves"]));
    // Showing beta's files writes nothing, however long it stays shown.
    await letTimePass(2 * SCENE_SAVE_DELAY_MS);
    expect(betaWrites.begun()).toBe(0);
    expect(partyNames("beta")).toEqual(["Beta Wolves"]);
    expect(readCohortes("beta").scenePersonaIds).toEqual([]);
    expect(partyNames("alpha")).toEqual(["Alpha Blades", "Alpha Second"]);
  });

  it("writes a change at once when the tab is switched 100 ms later, even when the write is slow", async () => {
    useSaveClock();
    act(() => store().setActiveTab("scaena"));
    act(() => useAppStore.setState({ activeFabula: campaign("alpha") }));
    const written = countWrites();
    render(<PdaScreen />);
    // Both files read (the scene's momentum is the state file's, not the persona's own).
    await until(() =>
      expect(store().cohortesLoaded && store().personaStatesLoaded && store().personae.length).toBeTruthy(),
    );
    expect(screen.getByText("Alpha Blades")).toBeTruthy();
    // Showing the files wrote neither.
    expect([written("cohortes.json"), written("persona-state.json")]).toEqual([0, 0]);

    const writes = holdCalls(
      ws.host,
      "plugin:fs|write_text_file",
      (args) => endsWith("cohortes.json")(args) || endsWith("persona-state.json")(args),
    );
    const changedAt = ws.host.calls.length;
    act(() => void store().createCohors("Late Party", { type: "player", playerId: "local-player" }));
    act(() => store().accrvePersona(rook.id));
    await letTimePass(100);
    // The save delay has not passed: nothing of the campaign's files is touched yet.
    const touched = ws.host.calls
      .slice(changedAt)
      .filter((c) => String(c.args.path).includes(join("fabulae", "alpha")));
    expect(touched).toEqual([]);
    act(() => screen.getByRole("tab", { name: /PERSONA/ }).click());
    // Both writes begin without the save clock moving on; the two files are
    // written side by side, in no promised order.
    await writes.untilWaiting(2);
    writes.release();
    const states = () =>
      JSON.parse(readFileSync(join(ws.root, "fabulae", "alpha", "persona-state.json"), "utf8")).states[rook.id];
    await until(() => {
      expect(partyNames("alpha")).toEqual(["Alpha Blades", "Late Party"]);
      expect(states()).toEqual({ mtm: 2, momentvm: 13 });
    });
  });

  it("tells a change that cannot be written as the view goes over the screen the user went to", async () => {
    useSaveClock();
    await showScaena("alpha");
    const original = ws.host.handlers.get("plugin:fs|write_text_file")!;
    ws.host.handlers.set("plugin:fs|write_text_file", (args) => {
      if (endsWith("cohortes.json")(args)) throw new Error("disk full");
      return original(args);
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    act(() => void store().createCohors("Lost Party", { type: "player", playerId: "local-player" }));
    // The view goes before the save delay has passed.
    cleanup();
    await until(() => expect(useUnsavedWork.getState().failures.map((f) => f.text)).toHaveLength(1));
    expect(useUnsavedWork.getState().failures[0].text).toMatch(
      /^Could not save cohortes\.json of the campaign "alpha": .*disk full/,
    );
    expect(partyNames("alpha")).toEqual(["Alpha Blades"]);
  });

  it("tells a change that cannot be written as the campaign changes, and reads and shows the next campaign's files", async () => {
    useSaveClock();
    await store().loadPersonae();
    await showScaena("alpha");
    const betaBefore = readFileSync(cohortesPath("beta"), "utf8");
    const original = ws.host.handlers.get("plugin:fs|write_text_file")!;
    ws.host.handlers.set("plugin:fs|write_text_file", (args) => {
      if (String(args.path).includes(join("fabulae", "alpha"))) throw new Error("disk full");
      return original(args);
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    act(() => void store().createCohors("Lost Party", { type: "player", playerId: "local-player" }));
    act(() => store().accrvePersona(rook.id));
    expect(store().personae.find((p) => p.id === rook.id)?.momentvm).toBe(13);
    // The campaign changes before the save delay has passed.
    act(() => useAppStore.setState({ activeFabula: campaign("beta") }));
    await until(() => expect(store().cohortes.map((c) => c.name)).toEqual(["Beta Wolves"]));
    await until(() => expect(store().cohortesLoaded && store().personaStatesLoaded).toBe(true));
    expect(screen.getByText("Beta Wolves")).toBeTruthy();
    // Both of alpha's files are told, by campaign and name, over the screen; neither in SCAENA's own errors.
    await until(() => expect(useUnsavedWork.getState().failures).toHaveLength(2));
    expect(
      useUnsavedWork
        .getState()
        .failures.map((f) => f.text)
        .sort(),
    ).toEqual([
      expect.stringMatching(/^Could not save cohortes\.json of the campaign "alpha": .*disk full/),
      expect.stringMatching(/^Could not save persona-state\.json of the campaign "alpha": .*disk full/),
    ]);
    expect([store().cohortesFileError, store().personaStateFileError]).toEqual([null, null]);
    // Nothing of alpha went anywhere: its files are as they were, and beta's too, however long beta stays shown.
    await letTimePass(2 * SCENE_SAVE_DELAY_MS);
    expect(partyNames("alpha")).toEqual(["Alpha Blades"]);
    expect(readFileSync(cohortesPath("beta"), "utf8")).toBe(betaBefore);
  });

  it("shows the rows only once the scene-state file is read, so an ACCRVE is not undone by its value", async () => {
    await store().loadPersonae();
    const reads = holdCalls(ws.host, "plugin:fs|read_text_file", endsWith("persona-state.json"));
    act(() => useAppStore.setState({ activeFabula: campaign("alpha") }));
    render(<ScaenaView />);
    try {
      await reads.untilWaiting();
      await until(() => expect(store().cohortesLoaded).toBe(true));
      // The party file is read, the scene's momentum is not: no row (and no ACCRVE) yet.
      expect(screen.getByRole("status").textContent).toBe("Reading the scene…");
      expect(document.querySelector(`[data-tracker-row="${rook.id}"]`)).toBeNull();
      expect(screen.queryByTitle(/^ACCRVE/)).toBeNull();
      // Nor may the scene or its parties be changed before then.
      expect(screen.queryByTitle("Add character to scene")).toBeNull();
      expect(screen.queryByText("+ Party")).toBeNull();
    } finally {
      reads.release();
    }
    const accrve = await screen.findByTitle("ACCRVE +2", {}, { timeout: 10_000 });
    const shown = () => document.querySelector(`[data-tracker-row="${rook.id}"] [data-tracker-momentvm]`)?.textContent;
    expect(shown()).toBe("11");
    act(() => accrve.click());
    expect(shown()).toBe("13");
    // The view goes: the change is written at once, and the file keeps it.
    cleanup();
    const states = () =>
      JSON.parse(readFileSync(join(ws.root, "fabulae", "alpha", "persona-state.json"), "utf8")).states[rook.id];
    await until(() => expect(states()).toEqual({ mtm: 2, momentvm: 13 }));
    expect(store().personae.find((p) => p.id === rook.id)?.momentvm).toBe(13);
  });

  it("clears the tracker for a campaign without a folder and loads again when shown anew", async () => {
    await showScaena("alpha");
    act(() => useAppStore.setState({ activeFabula: null }));
    expect(store().cohortesLoaded).toBe(false);
    expect(store().cohortes).toEqual([]);
    cleanup();
    await showScaena("alpha");
    expect(store().cohortes.map((c) => c.name)).toEqual(["Alpha Blades"]);
  });
});
