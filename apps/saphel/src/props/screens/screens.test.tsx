// @vitest-environment jsdom
// The prop screens against a real workspace folder: the browser's list (and
// why it failed), search and delete question, the editor's keys and name field, failed
// saves, leaving with unsaved changes (also by opening another prop in the
// panel), and the panel's token and prefab paths. (No WebGL here: the editor says its view could not start and its
// panels work all the same.)
import { existsSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { usePersonaStore } from "../../characters/store/usePersonaStore";
import {
  personaWorkspaceForEachTest,
  readPerFile,
  samplePersona,
  writePersona,
} from "../../characters/testing/personaWorkspace";
import { installHost } from "../../host/testing/fakeHost";
import { registerKeyScope } from "../../frame/keys/keyRouter";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { saveFabricaFile } from "../fabricaFiles";
import { createFabricaRecord, type FabricaRecord } from "../fabricaRecord";
import { useFabricaStore } from "../store/useFabricaStore";
import { FabricatorPanel } from "../../shell/fabricatorPanel";
import { FabricatorScreen } from "./FabricatorScreen";

// Listings go through the file host: on a busy machine they take longer than the default second.
configure({ asyncUtilTimeout: 10_000 });
// Also names the workspace in the settings, where persona files are found.
const ws = personaWorkspaceForEachTest("saphel-fabrica-screens-");
const fabrica = () => useFabricaStore.getState();

function prop(name: string, type: FabricaRecord["type"] = "sculpted-object", tags?: string[]): FabricaRecord {
  const record = { ...createFabricaRecord(type), name };
  if (tags) record.tags = tags;
  return record;
}
const fabricaeFiles = () => {
  const folder = join(ws.root, "fabricae");
  return existsSync(folder) ? readdirSync(folder).filter((f) => f.endsWith(".fabrica")) : [];
};

/**
 * Waits until the editor shown follows the store. It is shown when a new
 * prop's creation resolves, outside any act, so on a busy machine its fields
 * can be on the page before its mount effects (the store subscriptions among
 * them) have run, and a change made then is not drawn. The view's failure to
 * start (there is no WebGL here) is said from one of those effects.
 */
const untilEditorFollows = () => screen.findByText(/^The 3D view could not start/);

/** The app screen's editor with a new sculpted prop. */
async function openNewSculpted() {
  render(<FabricatorScreen />);
  fireEvent.click(await screen.findByText("Create New"));
  fireEvent.click(document.querySelector('[data-type="sculpted-object"]')!);
  await screen.findByPlaceholderText("Name");
  await untilEditorFollows();
}

beforeEach(() => {
  useFabricaStore.setState(useFabricaStore.getInitialState(), true);
  useWorkspaceStore.setState({ workspacePath: ws.root });
  useSatelliteStore.setState({ satellites: defaultSatellites() });
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspacePath: null });
});

describe("the prop browser", () => {
  it("says there are none yet, then finds by name or tag ignoring case, and says when a filter hides them all", async () => {
    render(<FabricatorScreen />);
    await screen.findByText("No fabricae yet");
    await saveFabricaFile(ws.root, prop("Old tree"));
    await saveFabricaFile(ws.root, prop("Bush", "sculpted-object", ["trees"]));
    await saveFabricaFile(ws.root, prop("Knight", "paper-meeple"));
    await act(() => fabrica().loadPrefabs());
    const tiles = () => Array.from(document.querySelectorAll(".fabricator-tile strong")).map((n) => n.textContent);
    expect(tiles().sort()).toEqual(["Bush", "Knight", "Old tree"]);
    fireEvent.change(screen.getByPlaceholderText("Search fabricae..."), { target: { value: " TREE " } });
    expect(tiles().sort()).toEqual(["Bush", "Old tree"]);
    fireEvent.click(screen.getByRole("button", { name: "Meeple" }));
    expect(screen.getByText("No matches found")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Search fabricae..."), { target: { value: "" } });
    expect(tiles()).toEqual(["Knight"]);
    expect(screen.getByText("Paper Meeple")).toBeTruthy();
  });

  it("shows why the list failed when a file stands where the fabricae folder should be, and lists once it is gone", async () => {
    writeFileSync(join(ws.root, "fabricae"), "not a folder");
    render(<FabricatorScreen />);
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toMatch(/^The fabricae could not be listed: ./);
    expect(screen.queryByText("No fabricae yet")).toBeNull();
    rmSync(join(ws.root, "fabricae"));
    await saveFabricaFile(ws.root, prop("Crate"));
    await act(() => fabrica().loadPrefabs());
    expect(screen.getByText("Crate")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("deletes after asking, and keeps the question open with the reason when the delete fails", async () => {
    await saveFabricaFile(ws.root, prop("Crate"));
    render(<FabricatorScreen />);
    fireEvent.click(await screen.findByText("Crate"));
    expect(screen.getByText("1L × 1W × 2H")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Delete/ }));
    expect(screen.getByText('This will permanently delete "Crate".')).toBeTruthy();
    const remove = ws.host.handlers.get("plugin:fs|remove")!;
    ws.host.handlers.set("plugin:fs|remove", () => {
      throw new Error("permission denied");
    });
    fireEvent.click(screen.getAllByRole("button", { name: "Delete" }).at(-1)!);
    await screen.findByText(/Failed to delete:/);
    ws.host.handlers.set("plugin:fs|remove", remove);
    expect(screen.getByRole("alertdialog", { name: "Delete Fabrica?" })).toBeTruthy();
    expect(fabricaeFiles()).toHaveLength(1);
    fireEvent.click(screen.getAllByRole("button", { name: "Delete" }).at(-1)!);
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(fabricaeFiles()).toHaveLength(0);
    expect(screen.getByText("No fabricae yet")).toBeTruthy();
    expect(document.querySelector("[data-fabrica-details]")).toBeNull();
  });
});

describe("the standalone editor", () => {
  it("adds a cube, takes a name with Delete typed in it, and Enter writes one file with one primitive", async () => {
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    expect(fabrica().current!.sculpted!.primitives).toHaveLength(1);
    const name = screen.getByPlaceholderText("Name") as HTMLInputElement;
    fireEvent.change(name, { target: { value: "Crates" } });
    for (const key of ["Delete", "Backspace", "g", "Enter"]) fireEvent.keyDown(name, { key });
    expect(fabrica().current!.sculpted!.primitives).toHaveLength(1);
    expect(fabrica().tool).not.toBe("move");
    expect(fabricaeFiles()).toHaveLength(0);
    fireEvent.change(name, { target: { value: "Crate" } });
    expect(screen.getByText("●")).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "Enter" });
    await waitFor(() => expect(document.querySelector("[data-fabricator-screen=browser]")).not.toBeNull());
    expect(fabricaeFiles()).toHaveLength(1);
    expect(fabrica().prefabs.map((p) => [p.name, p.sculpted?.primitives.length])).toEqual([["Crate", 1]]);
  });

  it("shows what the store refused in the editor, and the picture field offers only the types it takes", async () => {
    render(<FabricatorScreen />);
    fireEvent.click(await screen.findByText("Create New"));
    fireEvent.click(document.querySelector('[data-type="paper-object"]')!);
    const picker = (await screen.findByLabelText("Side image")) as HTMLInputElement;
    await untilEditorFollows();
    expect(picker.accept).toBe("image/png,image/jpeg,image/webp,image/gif");
    act(() => fabrica().setSideImage("front", "data:image/svg+xml;base64,PHN2Zy8+"));
    const alert = document.querySelector("[data-fabrica-error]") as HTMLElement;
    expect(alert.textContent).toContain("The picture for the front side was not taken");
    fireEvent.click(within(alert).getByRole("button", { name: "Dismiss" }));
    expect(document.querySelector("[data-fabrica-error]")).toBeNull();
  });

  it("removes the selected primitive with Delete outside a text field", async () => {
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    fireEvent.click(screen.getByRole("button", { name: "Add Sphere" }));
    expect(screen.getByText("Objects (2)")).toBeTruthy();
    expect(screen.getByText("Sphere Properties")).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "Delete" });
    expect(fabrica().current!.sculpted!.primitives.map((p) => p.type)).toEqual(["cube"]);
  });

  it("keeps the editor open and shows why when the save fails", async () => {
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    const restore = installHost(undefined);
    try {
      fireEvent.click(screen.getByRole("button", { name: /Save \(Enter\)/ }));
      // The save's own failure, beside the 3D view's (which cannot start here).
      expect((await screen.findByText(/^Failed to save: .*desktop app/)).closest("[role=alert]")).not.toBeNull();
    } finally {
      restore();
    }
    expect(document.querySelector("[data-fabricator-screen=editor]")).not.toBeNull();
    expect(fabrica().isDirty).toBe(true);
  });

  it("says so instead of pretending to save without a workspace", async () => {
    await openNewSculpted();
    act(() => useWorkspaceStore.setState({ workspacePath: null }));
    fireEvent.click(screen.getByRole("button", { name: /Save \(Enter\)/ }));
    expect(
      (await screen.findByText(/^Failed to save: .*Choose a workspace folder/)).closest("[role=alert]"),
    ).not.toBeNull();
    expect(document.querySelector("[data-fabricator-screen=editor]")).not.toBeNull();
    // Saving does not hide that the 3D view could not start (there is no WebGL here).
    expect(document.querySelector("[data-fabricator-view-failure]")?.textContent).toMatch(
      /^The 3D view could not start/,
    );
  });

  it("comes back to unsaved changes after another app was shown", async () => {
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    cleanup();
    render(<FabricatorScreen />);
    expect(document.querySelector("[data-fabricator-screen=editor]")).not.toBeNull();
    expect(screen.getByText("Objects (1)")).toBeTruthy();
  });

  it("asks before leaving with unsaved changes, by Escape or the back button", async () => {
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    fireEvent.click(screen.getByText("Keep Editing"));
    expect(document.querySelector("[data-fabricator-screen=editor]")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    fireEvent.click(screen.getByText("Discard"));
    expect(document.querySelector("[data-fabricator-screen=browser]")).not.toBeNull();
    expect(fabricaeFiles()).toHaveLength(0);
  });
  it("while it asks, Delete, Enter and the tool keys reach neither the editor nor anything below; Escape keeps editing", async () => {
    const below = vi.fn(() => true);
    const removeBelow = registerKeyScope({ layer: "view", keyDown: below });
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    const cube = fabrica().current!.sculpted!.primitives[0].id;
    act(() => fabrica().selectPrimitive(cube));
    const tool = fabrica().tool;
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    for (const key of ["Delete", "Backspace", "Enter", "g", "r", "t", "b", "w"])
      fireEvent.keyDown(screen.getByText("Keep Editing"), { key });
    fireEvent.keyDown(document.body, { key: "z", ctrlKey: true });
    expect(fabrica().current!.sculpted!.primitives.map((p) => p.id)).toEqual([cube]);
    expect(fabrica().tool).toBe(tool);
    expect(fabricaeFiles()).toHaveLength(0);
    expect(below).not.toHaveBeenCalled();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByText("Discard unsaved changes?")).toBeNull();
    expect(document.querySelector("[data-fabricator-screen=editor]")).not.toBeNull();
    // Answered, the editor has its keys again.
    fireEvent.keyDown(document.body, { key: "Delete" });
    expect(fabrica().current!.sculpted!.primitives).toEqual([]);
    removeBelow();
  });
});

describe("the ZUZUDAVEDO panel", () => {
  it("asks before an edit started in the panel replaces the app screen's unsaved prop", async () => {
    await saveFabricaFile(ws.root, prop("Barrel"));
    await openNewSculpted();
    fireEvent.click(screen.getByRole("button", { name: "Add Cube" }));
    const unsaved = fabrica().current;
    cleanup();
    act(() => useSatelliteStore.getState().openSatellite("fabricator"));
    render(<FabricatorPanel />);
    fireEvent.click(await screen.findByText("Barrel"));
    fireEvent.click(screen.getByRole("button", { name: /Edit/ }));
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    fireEvent.click(screen.getByText("Keep Editing"));
    expect(fabrica().current).toBe(unsaved);
    expect(fabrica().isDirty).toBe(true);
    // The same for a new one.
    fireEvent.click(screen.getByRole("button", { name: /Create New/ }));
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    fireEvent.click(screen.getByText("Keep Editing"));
    expect(fabrica().current).toBe(unsaved);
    fireEvent.click(screen.getByRole("button", { name: /Edit/ }));
    fireEvent.click(screen.getByText("Discard"));
    await screen.findByRole("button", { name: "Add Cone" });
    expect(fabrica().current?.name).toBe("Barrel");
    expect(fabrica().isDirty).toBe(false);
  });

  it.each([
    ["with no sheet open", null],
    ["while another persona's sheet is open", "other"],
  ] as const)(
    "makes a character's token %s: it ends on that persona's file, no prop file, the panel clean",
    async (_, sheet) => {
      const [target, other] = [samplePersona({ name: { nomen: "Aria" } }), samplePersona({ name: { nomen: "Bel" } })];
      writePersona(ws.root, target);
      writePersona(ws.root, other);
      if (sheet) await act(() => usePersonaStore.getState().openPersona(other.id));
      act(() => {
        useSatelliteStore.getState().setFabricatorContext({ mode: "meeple-for-persona", personaId: target.id });
        useSatelliteStore.getState().openSatellite("fabricator");
      });
      render(<FabricatorPanel />);
      await screen.findByText("Create Meeple");
      expect(document.querySelectorAll(".fabricator-type")).toHaveLength(2);
      fireEvent.click(document.querySelector('[data-type="sculpted-meeple"]')!);
      fireEvent.click(await screen.findByRole("button", { name: "Add Cube" }));
      fireEvent.click(screen.getByRole("button", { name: /Save \(Enter\)/ }));
      await waitFor(() => expect(useSatelliteStore.getState().satellites.fabricator.isOpen).toBe(false));
      const meeple = readPerFile(ws.root, target.personaId)!.persona.meeple!;
      const token = JSON.parse(meeple.fabricaData) as FabricaRecord;
      expect(token.id).toBe(meeple.fabricaId);
      expect(token.sculpted!.primitives.map((p) => p.type)).toEqual(["cube"]);
      expect(readPerFile(ws.root, other.personaId)!.persona).not.toHaveProperty("meeple");
      expect(usePersonaStore.getState().activePersona?.id).toBe(sheet ? other.id : undefined);
      expect(useSatelliteStore.getState().fabricatorContext).toEqual({ mode: "standalone" });
      expect(fabricaeFiles()).toHaveLength(0);
      // The next visit opens on the browser, with nothing to discard.
      expect(fabrica()).toMatchObject({ isDirty: false, context: "browser" });
    },
  );

  it("edits a listed prop over the page, asks before a backdrop click drops changes, and saves it", async () => {
    await saveFabricaFile(ws.root, prop("Barrel"));
    act(() => useSatelliteStore.getState().openSatellite("fabricator"));
    render(<FabricatorPanel />);
    fireEvent.click(await screen.findByText("Barrel"));
    fireEvent.click(screen.getByRole("button", { name: /Edit/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Add Cone" }));
    fireEvent.click(document.querySelector(".fabricator-backdrop")!);
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    fireEvent.click(screen.getByText("Keep Editing"));
    fireEvent.click(screen.getByRole("button", { name: /Save \(Enter\)/ }));
    await waitFor(() => expect(useSatelliteStore.getState().satellites.fabricator.isOpen).toBe(false));
    expect(fabrica().context).toBe("browser");
    expect(fabrica().prefabs.map((p) => [p.name, p.sculpted?.primitives.length])).toEqual([["Barrel", 1]]);
  });
});
