// @vitest-environment jsdom
// The PERSONA screens on a real workspace folder through the fake host: the
// creation wizard's gates, SPARKLE in creation and on the sheet, the sheet's
// token section, and the list's deletion and import.
import { existsSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { STANDALONE_FABRICATOR } from "../../frame/panels/fabricatorContext";
import { defaultSatellites, useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { useSettingsStore } from "../../frame/settings/useSettingsStore";
import { PerspectiveCamera } from "three";
import { useAppStore } from "../../frame/apps/useAppStore";
import { createFabricaRecord, fabricaData, type FabricaRecord } from "../../props/fabricaRecord";
import type { Vec3Record } from "../../world/store/mundusState";
import { useMundusStore } from "../../world/store/useMundusStore";
import { usePersonaStore } from "../store/usePersonaStore";
import {
  personaWorkspaceForEachTest,
  readPerFile,
  samplePersona,
  writePerFile,
  writePersona,
} from "../testing/personaWorkspace";
import { answerLeave, useLeaveQuestion } from "../../frame/documents/leaveGuard";
import { SHEET_LIST_LIMIT, SHEET_TEXT_LIMIT } from "./longContent";
import { PdaScreen } from "./PdaScreen";

const ws = personaWorkspaceForEachTest("saphel-pda-screens-");
const mundusInitial = useMundusStore.getState();
const MAP = { id: "m1", name: "Vale", createdAt: "", updatedAt: "", version: 1, metrica: 1 };
const store = usePersonaStore.getState;
const until = (check: () => void) => waitFor(check, { timeout: 10_000 });

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  useSatelliteStore.setState({ satellites: defaultSatellites(), fabricatorContext: STANDALONE_FABRICATOR });
});
afterEach(() => {
  cleanup();
  useMundusStore.setState(mundusInitial, true);
});

const identityField = () => document.querySelector("[data-wizard-step='identity'] input") as HTMLInputElement;
const next = () => screen.getByRole("button", { name: "Next →" }) as HTMLButtonElement;
const header = () => document.querySelector("[data-sparkle-header]")?.textContent ?? "";
const buttonsNamed = (prefix: string) =>
  screen.getAllByRole("button").filter((b) => b.getAttribute("aria-label")?.startsWith(prefix)) as HTMLButtonElement[];

async function openWizard() {
  render(<PdaScreen />);
  fireEvent.click(await screen.findByRole("button", { name: /New Persona/ }, { timeout: 10_000 }));
}

async function toSparkleStep() {
  await openWizard();
  fireEvent.change(identityField(), { target: { value: "Rook" } });
  fireEvent.click(next());
  fireEvent.click(next());
  expect(document.querySelector("[data-wizard-step='sparkle']")).not.toBeNull();
}

describe("the creation wizard", () => {
  it("keeps Next disabled for a nomen of only spaces, and shows the preview", async () => {
    await openWizard();
    expect(screen.getByText("Step 1 of 5: Identity")).toBeTruthy();
    const nomen = identityField();
    expect(document.activeElement).toBe(nomen);
    fireEvent.change(nomen, { target: { value: "   " } });
    expect(next().disabled).toBe(true);
    fireEvent.change(nomen, { target: { value: " Rook " } });
    fireEvent.change(screen.getByPlaceholderText("e.g., Ascendent, of the Wind, the Bold"), {
      target: { value: "of the Wind" },
    });
    expect(document.querySelector("[data-wizard-preview]")?.textContent).toBe("Rook, of the Wind");
    expect(next().disabled).toBe(false);
  });

  it.each([
    ["lowering luck", [["Lower Luck", 1]], "Points Available: 3 (2 free, +1 from trades)", false],
    ["raising strength once", [["Raise Strength", 1]], "Points Available: 1 (2 free, 1 spent)", false],
    ["raising strength twice", [["Raise Strength", 2]], "Points Available: 0 (2 free, 2 spent)", true],
    ["two sub-attribute points", [["Raise Brute", 2]], "Points Available: 0 (2 free, 2 spent)", true],
    [
      "a trade spent",
      [
        ["Lower Luck", 2],
        ["Raise Rizz", 3],
      ],
      "Points Available: 1 (2 free, +2 from trades, 3 spent)",
      false,
    ],
  ] as const)("counts the points after %s", async (_, steps, expected, plusDisabled) => {
    await toSparkleStep();
    expect(header()).toContain("Points Available: 2 (2 free)");
    if (steps[0][0] === "Raise Brute") fireEvent.click(screen.getByText("Strength"));
    for (const [label, times] of steps) {
      for (let i = 0; i < times; i++) fireEvent.click(screen.getByRole("button", { name: label }));
    }
    expect(header()).toContain(`${expected}Click attribute for SubSPARKLES`);
    expect(buttonsNamed("Raise ").every((b) => b.disabled)).toBe(plusDisabled);
    expect(buttonsNamed("Lower ").every((b) => !b.disabled)).toBe(true);
    expect(next().disabled).toBe(false);
  });

  it("takes a typed budget as a whole number, 0 for letters or a negative number", async () => {
    await toSparkleStep();
    fireEvent.click(next());
    const field = screen.getByRole("spinbutton") as HTMLInputElement;
    for (const [typed, budget] of [
      ["45", "45"],
      ["abc", "0"],
      ["-7", "0"],
    ]) {
      fireEvent.change(field, { target: { value: typed } });
      expect(field.value).toBe(budget);
    }
    fireEvent.change(field, { target: { value: "45" } });
    fireEvent.click(next());
    expect(screen.getByText("Complexity Buy (45)")).toBeTruthy();
  });

  it("creates the persona file and shows the sheet; a failed creation says why and stays", async () => {
    await toSparkleStep();
    fireEvent.click(screen.getByRole("button", { name: "Lower Luck" }));
    fireEvent.click(next());
    fireEvent.click(next());
    expect(document.querySelector("[data-sparkle-chip='luck']")?.textContent).toBe("L: −1");

    const root = useSettingsStore.getState().workspacePath;
    act(() => useSettingsStore.setState({ workspacePath: "" }));
    fireEvent.click(screen.getByRole("button", { name: /Create Persona/ }));
    expect((await screen.findByRole("alert")).textContent).toBe("Could not create the persona: No workspace open");
    expect(document.querySelector("[data-wizard='Confirm']")).not.toBeNull();

    act(() => useSettingsStore.setState({ workspacePath: root }));
    fireEvent.click(screen.getByRole("button", { name: /Create Persona/ }));
    await until(() => expect(document.querySelector("[data-sheet-name]")?.textContent).toBe("Rook"));
    const files = readdirSync(join(ws.root, "personae"));
    expect(files).toHaveLength(1);
    expect(store().activePersona?.sparkle.luck.generalized).toBe(-1);
  });
});

describe("the sheet", () => {
  async function showSheet(fields: Parameters<typeof samplePersona>[0]) {
    const persona = samplePersona(fields);
    writePersona(ws.root, persona);
    render(<PdaScreen />);
    await act(() => store().openPersona(persona.id));
    await until(() => expect(document.querySelector("[data-sheet-name]")).not.toBeNull());
    return persona;
  }

  it("keeps a text too long to edit out of its field and writes it back unchanged; draws long lists in part", async () => {
    const backstory = "A long night at the harbour. ".repeat(Math.ceil((SHEET_TEXT_LIMIT + 1) / 29));
    const inventory = Array.from({ length: SHEET_LIST_LIMIT + 300 }, (_, i) => `rope ${i}`);
    const persona = await showSheet({ backstory, equipment: { equipped: [], inventory } });
    expect(document.querySelector("[data-sheet-section='backstory'] textarea")).toBeNull();
    expect(document.querySelector("[data-sheet-too-long='backstory']")!.textContent).toBe(
      `The backstory holds ${backstory.length.toLocaleString("en")} characters, too many to show and edit here; it is kept in the file as it is.`,
    );
    const section = document.querySelector("[data-sheet-section='equipment']")!;
    expect(section.querySelectorAll(".saphel-sheet-card")).toHaveLength(SHEET_LIST_LIMIT);
    expect(section.textContent).toContain("… and 300 more");

    fireEvent.change(document.querySelector("input[name=nomen]")!, { target: { value: "Renamed" } });
    await act(() => store().savePersona());
    const saved = JSON.parse(readFileSync(join(ws.root, "personae", `${persona.personaId}.per`), "utf8")).persona;
    expect(saved.name.nomen).toBe("Renamed");
    expect(saved.backstory).toBe(backstory);
    expect(saved.equipment.inventory).toEqual(inventory);
  });

  it("spends a sparkle point in spend mode, then hides the button once spend mode is left", async () => {
    await showSheet({ points: { abilityPoints: 0, skillPoints: 0, sparklePoints: 1 } });
    expect(buttonsNamed("Raise ")).toEqual([]); // read-only
    fireEvent.click(screen.getByRole("button", { name: "+ Spend Points (1)" }));
    fireEvent.click(screen.getByRole("button", { name: "Raise Agility" }));
    expect(store().activePersona?.sparkle.agility.generalized).toBe(1);
    expect(store().activePersona?.points.sparklePoints).toBe(0);
    expect(buttonsNamed("Raise ").every((b) => b.disabled)).toBe(true);
    expect(document.querySelector("[data-sheet-unsaved]")?.textContent).toBe("● Unsaved changes");
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect(screen.queryByRole("button", { name: /Spend Points/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Save/ }));
    await until(() => expect(document.querySelector("[data-sheet-unsaved]")).toBeNull());
  });

  it("shows a specialization of 0 with its total", async () => {
    const persona = samplePersona();
    persona.sparkle.knowledge.specialized = { history: 0 };
    await showSheet(persona);
    const row = document.querySelector("[data-sparkle-attribute='knowledge']") as HTMLElement;
    expect(row.textContent).toContain("+0 spec");
    expect(row.querySelector("[data-sparkle-total='knowledge']")?.textContent).toBe("Total0");
  });

  it.each([
    ["text that is no JSON", "{not json"],
    ["a record without a name or size", JSON.stringify({ id: "t1", type: "sculpted-meeple" })],
    ["a record with a size of the wrong kind", JSON.stringify({ id: "t2", name: 7, type: 3, size: "big" })],
  ])("never breaks on a token of %s", async (_, fabricaData) => {
    await showSheet({ meeple: { fabricaId: "t", fabricaData } });
    const section = document.querySelector("[data-sheet-section='meeple']") as HTMLElement;
    expect(section.querySelector("[data-meeple]")).toBeNull();
    expect(section.textContent).toContain("No meeple assigned.");
  });

  it("reads the token once while the sheet is typed into, and shows a new token as soon as it is given", async () => {
    const big = { ...createFabricaRecord("sculpted-meeple"), name: "Heavy token", description: "x".repeat(200_000) };
    const text = fabricaData(big);
    await showSheet({ meeple: { fabricaId: big.id, fabricaData: text } });
    const section = document.querySelector("[data-sheet-section='meeple']") as HTMLElement;
    expect(section.querySelector("[data-meeple-name]")?.textContent).toBe("Heavy token");
    // The list read the files (the token with them) before typing starts.
    await until(() => expect(store().personae.length > 0 && !store().isLoading).toBe(true));
    const parse = vi.spyOn(JSON, "parse");
    const nomen = document.querySelector("input[name='nomen']") as HTMLInputElement;
    for (const typed of ["R", "Ro", "Roo", "Rook"]) fireEvent.change(nomen, { target: { value: typed } });
    await until(() => expect(document.querySelector("[data-sheet-name]")?.textContent).toBe("Rook"));
    expect(parse.mock.calls.filter(([value]) => value === text)).toEqual([]);

    const light = { ...createFabricaRecord("sculpted-object"), name: "Light token" };
    act(() => store().setMeeple(light.id, fabricaData(light)));
    expect(section.querySelector("[data-meeple-name]")?.textContent).toBe("Light token");
    expect(within(section).getByText("Sculpted object")).toBeTruthy();
    parse.mockRestore();
  });

  const typeFast = (selector: string, text: string) => {
    const field = document.querySelector(selector) as HTMLInputElement | HTMLTextAreaElement;
    for (let i = 1; i <= text.length; i++) fireEvent.change(field, { target: { value: text.slice(0, i) } });
    return field;
  };
  const sheetName = () => document.querySelector("[data-sheet-name]")?.textContent;
  const savedPersona = (personaId: string) => readPerFile(ws.root, personaId)?.persona;

  it("holds the keys of a word in its field, marks the sheet unsaved at the first, and shows the name once typing pauses", async () => {
    await showSheet({ name: { nomen: "" } });
    const nomen = typeFast("input[name=nomen]", "Rook");
    expect(nomen.value).toBe("Rook");
    expect(sheetName()).toBe("R");
    expect(store().hasUnsavedChanges).toBe(true);
    await until(() => expect(sheetName()).toBe("Rook"));
    expect(store().activePersona?.name).toEqual({ nomen: "Rook" });
  });

  it.each([
    ["Save", () => fireEvent.click(screen.getByRole("button", { name: /Save/ }))],
    [
      "the SCAENA tab and back, then Save",
      () => {
        fireEvent.click(document.querySelector("[data-pda-tab='scaena']")!);
        expect(document.querySelector("[data-persona-sheet]")).toBeNull();
        fireEvent.click(document.querySelector("[data-pda-tab='persona']")!);
        // The sheet drawn again shows what was typed before it went.
        expect((document.querySelector("input[name=nomen]") as HTMLInputElement).value).toBe("Rook");
        expect(sheetName()).toBe("Rook, of the Wind");
        fireEvent.click(screen.getByRole("button", { name: /Save/ }));
      },
    ],
    [
      "the whole screen closed, then saved",
      () => {
        cleanup();
        void store().savePersona();
      },
    ],
  ])("writes every key typed fast into the name, cognomen and backstory when %s comes at once", async (_, leave) => {
    const persona = await showSheet({ name: { nomen: "" } });
    typeFast("input[name=nomen]", "Rook");
    typeFast("input[name=cognomen]", "of the Wind");
    typeFast("[data-sheet-section='backstory'] textarea", "Born at sea");
    // Each step is drawn before the next (no batching of the steps).
    leave();
    await until(() =>
      expect(savedPersona(persona.personaId)).toMatchObject({
        name: { nomen: "Rook", cognomen: "of the Wind" },
        backstory: "Born at sea",
      }),
    );
    expect(store().hasUnsavedChanges).toBe(false);
  });

  it("names what was typed last when the sheet with unsaved keys is closed, and discards it when told", async () => {
    const persona = await showSheet({ name: { nomen: "" } });
    typeFast("input[name=nomen]", "Rook");
    fireEvent.click(screen.getByRole("button", { name: /Close/ }));
    await until(() => expect(useLeaveQuestion.getState().asked?.text).toContain("Rook has changes that are not saved"));
    await act(() => answerLeave(useLeaveQuestion.getState().asked!.choices.find((c) => c.label === "Discard")!));
    await until(() => expect(store().activePersona).toBeNull());
    expect(savedPersona(persona.personaId)?.name).toEqual({ nomen: "" });
  });

  it("hands the making of a token to the ZUZUDAVEDO panel, places it on the open map, and removes it", async () => {
    const record = { ...createFabricaRecord("sculpted-meeple"), name: "Rook token" };
    const persona = await showSheet({ meeple: { fabricaId: record.id, fabricaData: fabricaData(record) } });
    const section = document.querySelector("[data-sheet-section='meeple']") as HTMLElement;
    expect(section.querySelector("[data-meeple-name]")?.textContent).toBe("Rook token");
    expect(within(section).getByText("Sculpted meeple")).toBeTruthy();
    const place = within(section).getByRole("button", { name: /Place in Map/ }) as HTMLButtonElement;
    expect(place.disabled).toBe(true);
    expect(place.title).toBe("Open a map in DUDEZI first");

    // With a map open, DUDEZI (closed) opens and the token stands 5 units ahead of the camera, named after Rook.
    const placeFabrica = vi.fn(() => "placed");
    const camera = new PerspectiveCamera();
    camera.position.set(2, 10, 3);
    camera.lookAt(2, 0, -7);
    camera.updateMatrixWorld();
    act(() => {
      useAppStore.setState({ openApps: ["pda"], activeApp: "pda" });
      useMundusStore.setState({ currentMap: MAP, camera, placeFabrica });
    });
    expect(place.disabled).toBe(false);
    expect(place.title).toBe("Place meeple in DUDEZI");
    fireEvent.click(place);
    expect(useAppStore.getState().openApps).toContain("mundus");
    expect(placeFabrica).toHaveBeenCalledTimes(1);
    const [placed, at, embedded] = placeFabrica.mock.calls[0] as unknown as [FabricaRecord, Vec3Record, boolean];
    expect(placed).toEqual({ ...record, name: persona.name.nomen });
    expect(at.x).toBeCloseTo(2);
    expect(at.y).toBe(0);
    expect(at.z).toBeCloseTo(-2);
    expect(embedded).toBe(true);

    fireEvent.click(within(section).getByRole("button", { name: /Remove/ }));
    expect(store().activePersona?.meeple).toBeUndefined();
    fireEvent.click(await within(section).findByRole("button", { name: "+ Create Meeple" }));
    expect(useSatelliteStore.getState().fabricatorContext).toEqual({
      mode: "meeple-for-persona",
      personaId: persona.id,
    });
    expect(useSatelliteStore.getState().satellites.fabricator.isOpen).toBe(true);
  });
});

describe("the list", () => {
  it("deletes a persona after asking, and shows a failed import over the whole screen", async () => {
    const kept = samplePersona({ name: { nomen: "Kept" } });
    const gone = samplePersona({ name: { nomen: "Gone", cognomen: "the Brief" } });
    writePersona(ws.root, kept);
    const path = writePersona(ws.root, gone);
    render(<PdaScreen />);
    await until(() => expect(screen.getByText("Gone, the Brief")).toBeTruthy());
    const card = document.querySelector(`[data-persona-card='${gone.id}']`) as HTMLElement;
    fireEvent.click(within(card).getByRole("button", { name: "Delete" }));
    const dialog = () => screen.getByRole("dialog");
    expect(within(dialog()).getByText("Delete Persona?")).toBeTruthy();
    fireEvent.click(within(dialog()).getByRole("button", { name: "Cancel" }));
    expect(existsSync(path)).toBe(true);
    fireEvent.click(within(card).getByRole("button", { name: "Delete" }));
    fireEvent.click(within(dialog()).getByRole("button", { name: "Delete" }));
    await until(() => expect(screen.queryByText("Gone, the Brief")).toBeNull());
    expect(existsSync(path)).toBe(false);

    const picker = document.querySelector("input[data-persona-import]") as HTMLInputElement;
    const file = new File([JSON.stringify({ version: "2.0", persona: kept })], "future.per");
    fireEvent.change(picker, { target: { files: [file] } });
    await until(() =>
      expect(document.querySelector("[data-pda-error-text]")?.textContent).toBe(
        "Import failed: Unsupported .per file version: 2.0",
      ),
    );
    expect(document.querySelector("[data-pda-tab]")).toBeNull();
  });

  it("names each character file it could not read, and never says there are none yet then", async () => {
    const kept = samplePersona({ name: { nomen: "Kept" } });
    writePersona(ws.root, kept);
    writePerFile(ws.root, "00000000-0000-4000-8000-00000000aaaa.per", "{ cut sh");
    render(<PdaScreen />);
    await until(() => expect(screen.getByText("Kept")).toBeTruthy());
    const notice = screen.getByRole("status");
    expect(notice.textContent).toMatch(/^1 character file could not be read and is left out:/);
    expect(
      notice.querySelector("[data-skipped-file='personae/00000000-0000-4000-8000-00000000aaaa.per']"),
    ).toBeTruthy();

    rmSync(join(ws.root, "personae", `${kept.personaId}.per`));
    await act(() => usePersonaStore.getState().loadPersonae());
    expect(screen.queryByText("No Personae Yet")).toBeNull();
    expect(screen.getByText("No Readable Personae")).toBeTruthy();
  });
});
