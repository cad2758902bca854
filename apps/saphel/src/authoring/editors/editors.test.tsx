// @vitest-environment jsdom
// The record editors on a real pack folder behind a fake host: what each
// control writes, and how cleared values leave the file.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Editor } from "@tiptap/core";
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { TagRecord } from "../../workspace/records";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { RecordEditorPane } from "../screen/RecordEditorPane";
import { packForEachTest } from "../testing/openTestPack";
import { DeletedRecordNotice } from "./DeletedRecordNotice";
import { dropUndo, UNDO_DELETE_MS, useDeletedRecord } from "./deletedRecord";
import { reorderTagInClass } from "./reorderTagInClass";

// Writes go through real files: a busy machine may take a while.
configure({ asyncUtilTimeout: 10_000 });
const pack = packForEachTest();
const s = () => useWorkspaceStore.getState();
afterEach(() => {
  cleanup();
  dropUndo();
  vi.useRealTimers();
});

async function shown(add: () => Promise<string>) {
  const id = await add();
  render(<RecordEditorPane />);
  return id;
}

describe("tag editor", () => {
  it("writes the upper-cased name on blur, every blur, and the empty class for Select class...", async () => {
    const dir = await pack.open();
    const id = await shown(() => s().addTag({ class: "Form" }));
    const name = screen.getByPlaceholderText("HIGH CONSENSUS (LATIN)") as HTMLInputElement;
    fireEvent.change(name, { target: { value: "fire" } });
    expect(name.value).toBe("FIRE");
    const before = pack.writes();
    fireEvent.blur(name);
    fireEvent.blur(name);
    await waitFor(() => {
      expect(pack.writes() - before).toBe(2);
      expect(pack.read(dir, "tags", id).name).toBe("FIRE");
    });
    fireEvent.change(screen.getByLabelText("Class"), { target: { value: "" } });
    await waitFor(() => expect(pack.read(dir, "tags", id).class).toBe(""));
  });

  it("renumbers a class with one write per changed tag, a missing order counting as 0", async () => {
    const dir = await pack.open();
    const ids: string[] = [];
    for (const [name, order] of [
      ["A", 0],
      ["B", 1],
      ["C", 2],
      ["D", 3],
    ] as const)
      ids.push(await s().addTag({ name, class: "Form", order }));
    const other = await s().addTag({ name: "X", class: "Element", order: 0 });
    const orders = () => ids.map((id) => pack.read(dir, "tags", id).order);
    const tag = (id: string) => s().activePack!.tags.find((t) => t.id === id) as TagRecord;

    let before = pack.writes();
    await reorderTagInClass(tag(ids[3]), 0);
    expect(pack.writes() - before).toBe(4);
    expect(orders()).toEqual([1, 2, 3, 0]);
    await reorderTagInClass(tag(ids[3]), 9);
    expect(orders()).toEqual([0, 1, 2, 3]);
    before = pack.writes();
    await reorderTagInClass(tag(ids[1]), 1);
    expect(pack.writes()).toBe(before);
    // Two moves started together: the second is computed after the first.
    await Promise.all([reorderTagInClass(tag(ids[0]), 3), reorderTagInClass(tag(ids[3]), 0)]);
    expect([...orders()].sort()).toEqual([0, 1, 2, 3]);
    expect(orders()).toEqual([3, 1, 2, 0]);
    expect(pack.read(dir, "tags", other).order).toBe(0);

    // Without orders: the unnumbered tag counts as 0 and is written as it moves.
    const u = await s().addTag({ name: "U", class: "Range" });
    const v = await s().addTag({ name: "V", class: "Range", order: 1 });
    await reorderTagInClass(tag(v), 0);
    expect([pack.read(dir, "tags", v).order, pack.read(dir, "tags", u).order]).toEqual([0, 1]);
  });

  it("restores the order field for an entry that is not a number or is negative, writing nothing", async () => {
    await pack.open();
    await s().addTag({ class: "Form", order: 0 });
    await shown(() => s().addTag({ class: "Form", order: 1 }));
    const field = screen.getByLabelText("Order") as HTMLInputElement;
    expect(screen.getByText("/ 1")).toBeTruthy();
    for (const entry of ["-1", "1.5", ""]) {
      const before = pack.writes();
      fireEvent.change(field, { target: { value: entry } });
      fireEvent.blur(field);
      await waitFor(() => expect([field.value, pack.writes()]).toEqual(["1", before]));
    }
  });
});

describe("ars editor", () => {
  it("removes a cleared insigne and parent, clamps peritia and shows it in Roman numerals", async () => {
    const dir = await pack.open();
    const parent = await s().addArs({ name: "Parent" });
    const id = await shown(() => s().addArs({ name: "Child", insigne: "assets/a.png", parent }));
    const insigne = screen.getByPlaceholderText("assets/insigne/gunslinger.png");
    fireEvent.change(insigne, { target: { value: "" } });
    fireEvent.blur(insigne);
    fireEvent.change(screen.getByLabelText("Parent Ars"), { target: { value: "" } });
    fireEvent.click(screen.getByText("+ Virtus"));
    const peritia = (await screen.findByLabelText("Peritia")) as HTMLInputElement;
    const cases: [string, number, string][] = [
      ["0", 1, "I"],
      ["14", 14, "XIV"],
      ["", 1, "I"],
      ["9999999999", 100, "C"],
    ];
    for (const [entry, stored, roman] of cases) {
      fireEvent.change(peritia, { target: { value: entry } });
      await waitFor(() => {
        expect((pack.read(dir, "artes", id).abilities as { peritia: number }[])[0].peritia).toBe(stored);
        expect(document.querySelector(".ars-ability .roman-numeral")!.textContent).toBe(roman);
      });
    }
    const postulata = screen.getByPlaceholderText("e.g., Rizz: 3, Must have killed a dragon");
    fireEvent.change(postulata, { target: { value: "" } });
    fireEvent.blur(postulata);
    await waitFor(() => {
      const file = pack.read(dir, "artes", id);
      expect("insigne" in file || "parent" in file).toBe(false);
      expect(file.abilities).toEqual([{ type: "virtus", referenceId: "", peritia: 100, postulata: "" }]);
    });
    expect(screen.getByText("(Select Virtus)")).toBeTruthy();
  });
});

describe("list fields", () => {
  it("removes emptied grants, keeps an emptied vivorum list, and keeps the other equipment list", async () => {
    const dir = await pack.open();
    const virtus = await s().addVirtus({ name: "Calm" });
    const gambit = await s().addGambit({ name: "Strike" });
    const loculus = await s().addLoculus({ name: "Claw" });
    const moduleId = await shown(() => s().addModule({ name: "Core", grantsVirtutes: [virtus] }));
    fireEvent.click(screen.getByLabelText("Remove Calm"));
    await waitFor(() => expect("grantsVirtutes" in pack.read(dir, "modules", moduleId)).toBe(false));
    cleanup();

    const vivorum = await shown(() =>
      s().addVivorum({ gambits: [gambit], equipment: { loculi: [loculus], modules: [moduleId] } }),
    );
    fireEvent.click(screen.getByLabelText("Remove Strike"));
    fireEvent.click(screen.getByLabelText("Remove Claw"));
    await waitFor(() => {
      const file = pack.read(dir, "vivora", vivorum);
      expect(file.gambits).toEqual([]);
      expect(file.equipment).toEqual({ loculi: [], modules: [moduleId] });
    });
  });

  it("writes a gambit's picked tags sorted, and a cleared value leaves the reference without one", async () => {
    const dir = await pack.open();
    const fire = await s().addTag({ name: "FIRE", class: "Form" });
    const swift = await s().addTag({ name: "SWIFT", class: "Modifier" });
    const id = await shown(() => s().addGambit({ tags: [{ tagId: fire, value: "2" }] }));
    const search = document.querySelector(".tag-picker-search") as HTMLInputElement;
    fireEvent.focus(search);
    fireEvent.change(search, { target: { value: "swi" } });
    fireEvent.keyDown(search, { key: "Enter" });
    await waitFor(() =>
      expect(pack.read(dir, "gambits", id).tags).toEqual([{ tagId: swift }, { tagId: fire, value: "2" }]),
    );
    fireEvent.doubleClick(screen.getByText("[FIRE: 2]"));
    const value = screen.getByPlaceholderText("value");
    fireEvent.change(value, { target: { value: "" } });
    fireEvent.keyDown(value, { key: "Enter" });
    await waitFor(() => expect(pack.read(dir, "gambits", id).tags).toEqual([{ tagId: swift }, { tagId: fire }]));
  });
});

describe("rules texts beside a name typed on every key", () => {
  const typeRules = (index: number, text: string) => {
    const dom = document.querySelectorAll(".ProseMirror")[index] as HTMLElement & { editor: Editor };
    act(() => {
      dom.editor.commands.insertContent(text);
    });
  };

  const successus = (dir: string, id: string) =>
    (pack.read(dir, "gambits", id).outcomes as Record<string, { text?: string }> | undefined)?.successus?.text;

  it("write the record shown after the name was typed and after another record was chosen in the same editor", async () => {
    const dir = await pack.open();
    const first = await s().addGambit({ name: "Ember" });
    const second = await s().addGambit({ name: "Frost" });
    act(() => s().select("gambit", first));
    render(<RecordEditorPane />);
    fireEvent.change(screen.getByPlaceholderText("Gambit Name"), { target: { value: "Embers" } });
    await waitFor(() => expect(pack.read(dir, "gambits", first).name).toBe("Embers"));
    typeRules(0, "Sparks fly");
    typeRules(2, "Burns out");
    await waitFor(() => {
      expect(pack.read(dir, "gambits", first).description).toBe("Sparks fly");
      expect(successus(dir, first)).toContain("Burns out");
    });
    act(() => s().select("gambit", second));
    await waitFor(() => expect((screen.getByPlaceholderText("Gambit Name") as HTMLInputElement).value).toBe("Frost"));
    typeRules(0, "Cold snap");
    typeRules(2, "Thaws");
    await waitFor(() => {
      expect(pack.read(dir, "gambits", second).description).toBe("Cold snap");
      expect(successus(dir, second)).toContain("Thaws");
    });
    expect(pack.read(dir, "gambits", first).description).toBe("Sparks fly");
    expect(successus(dir, first)).not.toContain("Thaws");
  });
});

describe("writes and deletes", () => {
  it("shows a failed write in the editor and keeps the stored record", async () => {
    await pack.open();
    await shown(() => s().addDictionary({ name: "Ignis" }));
    pack.ws.host.handlers.set("plugin:fs|write_text_file", () => {
      throw new Error("disk full");
    });
    const name = screen.getByPlaceholderText("Term Name (High Consensus)");
    fireEvent.change(name, { target: { value: "Aqua" } });
    fireEvent.blur(name);
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("Could not save: disk full"));
    expect(s().activePack!.dictionary[0].name).toBe("Ignis");
  });

  it("shows a failed write of typed keys in the editor once typing pauses, and keeps the stored record", async () => {
    await pack.open();
    await shown(() => s().addGambit({ name: "Ember" }));
    pack.ws.host.handlers.set("plugin:fs|write_text_file", () => {
      throw new Error("disk full");
    });
    const name = screen.getByPlaceholderText("Gambit Name");
    for (const text of ["Embe", "Emb", "Embra"]) fireEvent.change(name, { target: { value: text } });
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("Could not save: disk full"));
    expect(s().activePack!.gambits[0].name).toBe("Ember");
    expect((name as HTMLInputElement).value).toBe("Embra");
  });

  it("deletes a record with what was just typed into it, and Undo brings that back", async () => {
    const dir = await pack.open();
    const id = await s().addGambit({ name: "Ember" });
    render(
      <>
        <RecordEditorPane />
        <DeletedRecordNotice />
      </>,
    );
    fireEvent.change(screen.getByPlaceholderText("Gambit Name"), { target: { value: "Embers" } });
    fireEvent.click(screen.getByText("Delete"));
    await waitFor(() => expect(screen.getByRole("status").textContent).toContain("Deleted Embers."));
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
    expect(pack.read(dir, "gambits", id).name).toBe("Embers");
  });

  it("deletes at once, and Undo brings back the record, its place and its file as they were", async () => {
    const dir = await pack.open();
    const first = await s().addTag({ name: "FIRST", class: "Form" });
    const id = await s().addTag({ name: "BRINE", class: "Form", lowConsensus: "Salt" });
    const last = await s().addTag({ name: "LAST", class: "Form" });
    s().select("tag", id);
    const file = () => readFileSync(join(dir, "tags", `${id}.json`), "utf8");
    const before = file();
    render(
      <>
        <RecordEditorPane />
        <DeletedRecordNotice />
      </>,
    );
    fireEvent.click(screen.getByText("Delete"));
    await waitFor(() => expect(screen.getByText("Select an item to edit")).toBeTruthy());
    expect(file).toThrow();
    expect(s().allTags.map((t) => t.id)).toEqual([first, last]);
    expect(screen.getByRole("status").textContent).toContain("Deleted BRINE.");
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
    expect(file()).toBe(before);
    expect(s().activePack!.tags.map((t) => t.id)).toEqual([first, id, last]);
    expect(s().allTags.map((t) => t.id)).toEqual([first, id, last]);
    expect(s().selectedId).toBe(id);
    expect((screen.getByPlaceholderText("HIGH CONSENSUS (LATIN)") as HTMLInputElement).value).toBe("BRINE");
  });

  it("puts Delete last among the editor's Tab stops, not after the name", async () => {
    await pack.open();
    await shown(() => s().addGambit());
    const stops = Array.from(
      document.querySelectorAll<HTMLElement>(
        ".record-editor input, .record-editor select, .record-editor textarea, .record-editor button",
      ),
    ).filter((e) => e.tabIndex >= 0 && !(e as HTMLButtonElement).disabled);
    expect(stops.length).toBeGreaterThan(2);
    expect(stops.at(-1)?.textContent).toBe("Delete");
    expect(stops.filter((e) => e.textContent === "Delete")).toHaveLength(1);
  });

  it("offers the undo for a few seconds only", () => {
    vi.useFakeTimers();
    const record = { id: "x", name: "GONE" };
    const descriptor = { source: "workspace", path: "p", name: "p" } as never;
    render(<DeletedRecordNotice />);
    act(() => useDeletedRecord.setState({ deleted: { pack: descriptor, kind: "tag", record, at: 0, error: null } }));
    expect(screen.getByRole("status").textContent).toContain("Deleted GONE.");
    act(() => vi.advanceTimersByTime(UNDO_DELETE_MS - 1));
    expect(screen.queryByRole("status")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });
});
