// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { PackRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { TAG_CLASSES } from "../editors/tagClasses";
import { packForEachTest } from "../testing/openTestPack";
import { fragmentumNameProblem } from "./CreateFragmentumDialog";
import { RECORD_KIND_TABS } from "./recordKindTabs";
import { RecordEditorPane } from "./RecordEditorPane";
import { recordRows, type RecordRow } from "./recordRows";
import { RerideScreen } from "./RerideScreen";

const pack = packForEachTest();
const s = () => useWorkspaceStore.getState();
afterEach(cleanup);

describe("RERIDE screen", () => {
  it.each([
    [{ isLoading: true }, "Loading workspace..."],
    [{ workspacePath: null }, "No workspace selected. Sign out and select a workspace folder to get started."],
  ])("shows %j as %s", (state, text) => {
    pack.ws.picked = null;
    useWorkspaceStore.setState(state);
    render(<RerideScreen />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("counts records only, clears the selection when the kind changes and says when a record has gone", async () => {
    await pack.open();
    await s().addTag({ name: "A", class: "Form" });
    await s().addTag({ name: "B", class: "Modifier" });
    const picked = await s().addTag({ name: "C" });
    render(<RerideScreen />);
    expect(screen.getByText("Tags (3)")).toBeTruthy();
    expect(screen.getByTitle("Tags").className).toContain("is-current");
    fireEvent.click(screen.getByTitle("Gambits"));
    expect(s().selectedId).toBeNull();
    expect(screen.getByText("No gambits yet")).toBeTruthy();
    expect(screen.getByText("Select an item to edit")).toBeTruthy();
    await s().deleteTag(picked);
    s().select("tag", picked);
    expect(await screen.findByText("Item not found")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Close fragmentum"));
    expect(screen.getByText("Select a fragmentum from the sidebar")).toBeTruthy();
    expect(screen.getByText("1 available")).toBeTruthy();
  });
});

describe("files that could not be read", () => {
  it("names the pack folder left out, and the tag file that kept every tag of the open pack out", async () => {
    const dir = await pack.open();
    mkdirSync(join(pack.ws.root, "localfrag", "Broken"));
    writeFileSync(join(pack.ws.root, "localfrag", "Broken", "manifest.json"), "{");
    writeFileSync(join(dir, "tags", "x.json"), "[1, 2]");
    writeFileSync(join(dir, "tags", "ok.json"), JSON.stringify({ id: "ok", name: "OK" }));
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    s().closeFragmentum();
    await s().refreshBundles();
    render(<RerideScreen />);
    const notice = screen.getByRole("status");
    expect(notice.textContent).toMatch(/^2 pack folder or record files could not be read and are left out:/);
    expect(notice.querySelector("[data-skipped-file='localfrag/Broken/manifest.json']")!.textContent).toMatch(
      /^localfrag\/Broken\/manifest.json — it is not valid JSON/,
    );
    expect(notice.querySelector("[data-skipped-file='localfrag/Core/tags/x.json']")!.textContent).toBe(
      "localfrag/Core/tags/x.json — it does not hold a JSON object",
    );

    fireEvent.click(screen.getByText("Core"));
    fireEvent.click(await screen.findByTitle("Tags"));
    expect(screen.getByText("Tags (0)")).toBeTruthy();
    // Read all or nothing: no tag is shown, but never as "none yet".
    expect(screen.queryByText("No tags yet")).toBeNull();
    expect(document.querySelector("[data-unread-kind='tags']")!.textContent).toBe(
      "The tags of this pack could not be read, so none of them are shown:localfrag/Core/tags/x.json — it does not hold a JSON object",
    );
    fireEvent.click(screen.getByTitle("Gambits"));
    expect(screen.getByText("No gambits yet")).toBeTruthy();
    expect(document.querySelector("[data-unread-kind]")).toBeNull();
  });
});

describe("the sidebar's words", () => {
  it("names each kind's empty list in its own plural, and gives loculi their own icon", async () => {
    await pack.open();
    render(<RerideScreen />);
    const empty: string[] = [];
    for (const tab of RECORD_KIND_TABS) {
      fireEvent.click(screen.getByTitle(tab.label));
      empty.push(document.querySelector(".record-list-empty")!.textContent!);
    }
    expect(empty).toEqual([
      "No gambits yet",
      "No virtutes yet",
      "No artēs yet",
      "No modules yet",
      "No loculi yet",
      "No vivora yet",
      "No tags yet",
      "No dictionary terms yet",
    ]);
    const icons = RECORD_KIND_TABS.map((tab) => tab.icon);
    expect(new Set(icons).size).toBe(icons.length);
  });

  it("explains every tag class in the class field's help", async () => {
    await pack.open();
    await s().addTag({ name: "REACH" });
    render(<RecordEditorPane />);
    const help = screen.getByText(/^Form \(what it is\)/).textContent!;
    for (const choice of TAG_CLASSES) expect(help).toContain(`${choice} (`);
  });
});

describe("record rows", () => {
  it("groups tags Modifier first, Other for no class, unordered after numbered, headers with counts", () => {
    const tags: PackRecord[] = [
      { id: "f1", name: "ZED", class: "Form", order: 0 },
      { id: "f2", name: "ALPHA", class: "Form" },
      { id: "f3", name: "BETA", class: "Form", order: 1 },
      { id: "m1", name: "MOD", class: "Modifier", order: 3 },
      { id: "o1", name: "LOOSE" },
    ];
    expect(recordRows("tag", tags).map((r) => (r.kind === "header" ? `${r.label}:${r.count}` : r.id))).toEqual([
      "MODIFIER:1",
      "m1",
      "FORM:3",
      "f1",
      "f3",
      "f2",
      "OTHER:1",
      "o1",
    ]);
    const gambits: PackRecord[] = [
      { id: "b", name: "beta" },
      { id: "a", name: "Alpha" },
      { id: "c", name: "Ćwik" },
    ];
    expect(recordRows("gambit", gambits).map((r) => (r.kind === "item" ? r.id : ""))).toEqual(["a", "b", "c"]);
  });

  it("keeps the rows of unchanged records and shows a changed record's new fields", () => {
    const tags: PackRecord[] = [
      { id: "a", name: "ALPHA", class: "Form", order: 0, color: "#112233" },
      { id: "b", name: "BETA", class: "Form", order: 1 },
      { id: "c", name: "GAMMA", class: "Modifier", order: 0 },
    ];
    const before = recordRows("tag", tags);
    // The store replaces the record it changes and keeps the others.
    const renamed = tags.map((t) => (t.id === "b" ? { ...t, name: "BETAX", lowConsensus: "Beta" } : t));
    const after = recordRows("tag", renamed);
    const byId = (rows: RecordRow[]) => new Map(rows.flatMap((r) => (r.kind === "item" ? [[r.id, r] as const] : [])));
    const [old, now] = [byId(before), byId(after)];
    expect(now.get("a")).toBe(old.get("a"));
    expect(now.get("c")).toBe(old.get("c"));
    expect(now.get("b")).not.toBe(old.get("b"));
    expect(now.get("b")).toMatchObject({ name: "BETAX", lowConsensus: "Beta" });
    // A recoloured record of another kind's list is read again too.
    const recoloured = renamed.map((t) => (t.id === "a" ? { ...t, color: "#445566" } : t));
    expect(byId(recordRows("gambit", recoloured)).get("a")).toMatchObject({ color: "#445566" });
  });

  it.each([
    ["", "Enter a name for the fragmentum."],
    ["a/b", "That name cannot be a folder name: it contains a path separator."],
    ["..", 'That name cannot be a folder name: ".." names a folder itself.'],
    ["Core", 'A fragmentum folder named "Core" already exists.'],
    ["Core 2", null],
  ])("refuses the pack name %j with its reason", (name, reason) => {
    expect(fragmentumNameProblem(name, [{ name: "Core", source: "local" }])).toBe(reason);
  });
});
