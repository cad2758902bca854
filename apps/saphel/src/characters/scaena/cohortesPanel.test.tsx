// @vitest-environment jsdom
// The party tracker as each role sees it: its groups in order, the READY
// state, the controls a role allows, dialogs, and moves between parties by
// drag and drop (only from rows of this panel).
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAuthStore } from "../../frame/account/useAuthStore";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import type { PersonaRecord } from "../persona/personaRecord";
import { usePersonaStore } from "../store/usePersonaStore";
import { samplePersona } from "../testing/samplePersona";
import { CohortesPanel } from "./CohortesPanel";
import { createFabricaRecord, fabricaData } from "../../props/fabricaRecord";
import { useMundusStore } from "../../world/store/useMundusStore";
import { PERSONA_ID_TYPE, PERSONA_MEEPLE_TYPE } from "./dragData";

const storeInitial = usePersonaStore.getState();
const store = usePersonaStore.getState;

const tale = (ownerId: string): FabulaRecord => ({
  id: `${ownerId}:tale`,
  name: "Tale",
  ownerId,
  fragmenta: [],
  members: [],
  createdAt: "2026-01-01T00:00:00.000Z",
  path: "fabulae/tale",
});

function signIn(id: string | null) {
  useAuthStore.setState({
    session: id
      ? {
          user: { id, name: id, email: "", avatar: "", tier: "" },
          accessToken: "t",
          refreshToken: "r",
          expiresAt: 1e15,
        }
      : null,
  });
}

/** A drag's data as a browser carries it. */
function transfer(data: Record<string, string> = {}) {
  const values = { ...data };
  return {
    get types() {
      return Object.keys(values);
    },
    setData: (type: string, value: string) => void (values[type] = value),
    getData: (type: string) => values[type] ?? "",
    effectAllowed: "all",
    dropEffect: "none",
  };
}

const rows = () =>
  Array.from(document.querySelectorAll("[data-tracker-row]")).map(
    (row) => row.querySelector("[data-tracker-name]")?.textContent,
  );
const groupTitles = () =>
  Array.from(document.querySelectorAll("[data-cohors], [data-lone-group]")).map((g) =>
    g.hasAttribute("data-lone-group") ? "lone" : g.querySelector("[data-cohors-name]")?.textContent,
  );
const row = (persona: PersonaRecord) => document.querySelector(`[data-tracker-row="${persona.id}"]`) as HTMLElement;

let ana: PersonaRecord, bo: PersonaRecord, cy: PersonaRecord, dee: PersonaRecord;

beforeEach(() => {
  usePersonaStore.setState(storeInitial, true);
  ana = samplePersona({ name: { nomen: "Ana" }, momentvm: 5 });
  bo = samplePersona({ name: { nomen: "Bo" }, momentvm: 12 });
  cy = samplePersona({ name: { nomen: "Cy" }, momentvm: 15 });
  dee = samplePersona({ name: { nomen: "Dee" }, momentvm: 25, mtm: 3 });
  usePersonaStore.setState({ personae: [ana, bo, cy, dee], scenePersonaIds: [ana.id, bo.id, cy.id, dee.id] });
  const a = store().createCohors("Party A", { type: "dm" });
  const b = store().createCohors("Party B", { type: "player", playerId: "local-player" });
  store().addToCohors(a, ana.id);
  store().addToCohors(a, bo.id);
  store().addToCohors(b, cy.id);
  signIn(null);
  useAppStore.setState({ activeFabula: tale("local"), connection: { status: "disconnected" } });
});
afterEach(cleanup);

describe("the groups", () => {
  it("orders parties and lone operatives by their highest momentum, members too", () => {
    usePersonaStore.setState({ personae: [ana, bo, cy, { ...dee, momentvm: 15 }] });
    render(<CohortesPanel onOpenSheet={() => {}} />);
    // B (15) then the lone group (15, after the parties on a tie), then A (12).
    expect(groupTitles()).toEqual(["Party B", "lone", "Party A"]);
    expect(rows()).toEqual(["Cy", "Dee", "Bo", "Ana"]);
    act(() => store().setMomentvm(ana.id, 19));
    expect(groupTitles()).toEqual(["Party A", "Party B", "lone"]);
    expect(rows()).toEqual(["Ana", "Bo", "Cy", "Dee"]);
  });

  it("shows a READY persona gold with all 20 cells, and takes a turn of −20; at 7 the turn is disabled", () => {
    render(<CohortesPanel onOpenSheet={() => {}} />);
    const ready = row(dee);
    expect(ready.dataset.ready).toBe("true");
    expect(ready.querySelectorAll("[data-cell='filled'].is-ready")).toHaveLength(20);
    expect(within(ready).getByText("25")).toBeTruthy();
    expect(screen.getByText("1 READY")).toBeTruthy();
    fireEvent.click(within(ready).getByTitle("Take turn (−20)"));
    expect(store().getPersona(dee.id)?.momentvm).toBe(5);

    act(() => store().setMomentvm(ana.id, 7));
    const seven = row(ana);
    const cells = Array.from(seven.querySelectorAll<HTMLElement>("[data-cell]"));
    expect(cells.filter((c) => c.dataset.cell === "filled")).toHaveLength(7);
    expect(cells[0].style.background).toBe("rgb(34, 195, 34)"); // hsl(120, 70%, 45%)
    expect((within(seven).getByTitle("Take turn (−20)") as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows the empty state without parties or lone operatives", () => {
    usePersonaStore.setState({ cohortes: [], scenePersonaIds: [] });
    render(<CohortesPanel onOpenSheet={() => {}} />);
    expect(screen.getByText("No cohortes yet")).toBeTruthy();
    expect(screen.getByText("Create a party to group characters")).toBeTruthy();
  });
});

describe("what each role may do", () => {
  it("the campaign's host: ACCRVE everywhere, parties, momentum editing", () => {
    render(<CohortesPanel onOpenSheet={() => {}} />);
    fireEvent.click(screen.getByText("ACCRVE ALL"));
    expect(store().personae.map((p) => p.momentvm)).toEqual([6, 13, 16, 28]);
    fireEvent.click(
      within(document.querySelector("[data-cohors='" + store().cohortes[0].id + "']")!).getByText("ACCRVE COHORS"),
    );
    expect(store().personae.map((p) => p.momentvm)).toEqual([7, 14, 16, 28]);
    fireEvent.click(within(row(ana)).getByTitle("Click to edit MTM & MOMENTVM"));
    const editor = document.querySelector("[data-momentum-editor]") as HTMLElement;
    const mtm = editor.querySelector("[data-field='mtm']") as HTMLInputElement;
    fireEvent.change(mtm, { target: { value: "-4" } });
    fireEvent.blur(mtm);
    expect(store().getPersona(ana.id)?.mtm).toBe(0);
    fireEvent.click(within(editor).getByText("−5"));
    expect(store().getPersona(ana.id)?.momentvm).toBe(2);
    expect((editor.querySelector("[data-field='momentvm']") as HTMLInputElement).value).toBe("2");
    fireEvent.click(within(editor).getByText("−5"));
    expect(store().getPersona(ana.id)?.momentvm).toBe(0);
    expect(row(ana).draggable && row(dee).draggable).toBe(true);
  });

  it("the momentum editor shows the live values while open: ACCRVE meanwhile is kept, not written back", () => {
    render(<CohortesPanel onOpenSheet={() => {}} />);
    fireEvent.click(within(row(ana)).getByTitle("Click to edit MTM & MOMENTVM"));
    const editor = document.querySelector("[data-momentum-editor]") as HTMLElement;
    const field = (name: string) => editor.querySelector(`[data-field='${name}']`) as HTMLInputElement;
    fireEvent.focus(field("momentvm"));
    expect(field("momentvm").value).toBe("5");
    fireEvent.click(screen.getByText("ACCRVE ALL"));
    expect(store().getPersona(ana.id)?.momentvm).toBe(6);
    expect(field("momentvm").value).toBe("6");
    fireEvent.blur(field("momentvm"));
    expect(store().getPersona(ana.id)?.momentvm).toBe(6);
    act(() => store().setMtm(ana.id, 4)); // changed elsewhere, e.g. by a peer
    expect(field("mtm").value).toBe("4");
    // What the user typed is theirs until they leave the field, then it is the value.
    fireEvent.change(field("momentvm"), { target: { value: "11" } });
    fireEvent.click(screen.getByText("ACCRVE ALL"));
    expect(field("momentvm").value).toBe("11");
    fireEvent.blur(field("momentvm"));
    expect(store().getPersona(ana.id)?.momentvm).toBe(11);
    expect(field("momentvm").value).toBe("11");
  });

  it("without any campaign: parties are managed, but no ACCRVE, no editing, and lone operatives stay put", () => {
    useAppStore.setState({ activeFabula: null });
    render(<CohortesPanel onOpenSheet={() => {}} />);
    expect(screen.getByText("+ Party")).toBeTruthy();
    expect(screen.queryByText("ACCRVE ALL")).toBeNull();
    expect(screen.queryByText("ACCRVE COHORS")).toBeNull();
    expect(screen.queryByTitle("Take turn (−20)")).toBeNull();
    expect(within(row(ana)).getByTitle("+MTM value")).toBeTruthy();
    expect(row(ana).draggable).toBe(true);
    expect(row(dee).draggable).toBe(false);
  });

  it("a joined player who is no member: no ACCRVE, no parties, no editing", () => {
    signIn("p1");
    act(() => useAppStore.getState().joinFabula(tale("gm"), "gm"));
    render(<CohortesPanel onOpenSheet={() => {}} />);
    expect(screen.queryByText("+ Party")).toBeNull();
    expect(screen.queryByText("ACCRVE ALL")).toBeNull();
    expect(screen.queryByText("Delete Cohors")).toBeNull();
    expect(screen.queryByTitle("Click to edit MTM & MOMENTVM")).toBeNull();
    expect(row(ana).draggable).toBe(false);
  });

  it("a player may edit the momentum of their own persona only", () => {
    signIn("p1");
    usePersonaStore.setState({ personae: [{ ...ana, playerId: "p1" }, bo, cy, dee] });
    act(() => useAppStore.getState().joinFabula(tale("gm"), "gm"));
    render(<CohortesPanel onOpenSheet={() => {}} />);
    expect(within(row(ana)).getByTitle("Take turn (−20)")).toBeTruthy();
    expect(within(row(bo)).queryByTitle("Take turn (−20)")).toBeNull();
  });
});

describe("dialogs", () => {
  it("creates a shared party with a chosen colour, and adds a persona to the scene", () => {
    const extra = samplePersona({ name: { nomen: "Eve", cognomen: "the Bold" } });
    usePersonaStore.setState({ personae: [...store().personae, extra] });
    render(<CohortesPanel onOpenSheet={() => {}} />);
    fireEvent.click(screen.getByText("+ Party"));
    const create = screen.getByRole("button", { name: "Create" }) as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("The Silver Blades..."), { target: { value: "  Gulls  " } });
    fireEvent.click(screen.getByText("Shared"));
    fireEvent.click(screen.getByLabelText("#9C27B0"));
    fireEvent.click(create);
    expect(store().cohortes.at(-1)).toMatchObject({
      name: "Gulls",
      controller: { type: "shared", playerIds: ["local-player"] },
      color: "#9C27B0",
      icon: "[!]",
    });
    expect(document.querySelector("[data-scaena-dialog]")).toBeNull();

    fireEvent.click(screen.getByTitle("Add character to scene"));
    fireEvent.click(screen.getByText("Eve, the Bold"));
    expect(store().scenePersonaIds.at(-1)).toBe(extra.id);
    fireEvent.click(screen.getByTitle("Add character to scene"));
    expect(screen.getByText("No characters available")).toBeTruthy();
  });
});

describe("moving personae", () => {
  it("moves a member to another party and to the lone operatives", () => {
    render(<CohortesPanel onOpenSheet={() => {}} />);
    const [a, b] = store().cohortes;
    const data = transfer();
    fireEvent.dragStart(row(ana), { dataTransfer: data });
    expect(data.getData(PERSONA_ID_TYPE)).toBe(ana.id);
    const target = document.querySelector(`[data-cohors="${b.id}"]`)!;
    fireEvent.dragOver(target, { dataTransfer: data });
    expect(target.classList.contains("is-drag-over")).toBe(true);
    fireEvent.drop(target, { dataTransfer: data });
    fireEvent.dragEnd(row(ana), { dataTransfer: data });
    expect(store().cohortes.find((c) => c.id === a.id)?.members).toEqual([{ personaId: bo.id }]);
    expect(
      store()
        .cohortes.find((c) => c.id === b.id)
        ?.members.map((m) => m.personaId),
    ).toEqual([cy.id, ana.id]);

    const again = transfer();
    fireEvent.dragStart(row(ana), { dataTransfer: again });
    fireEvent.drop(document.querySelector("[data-lone-group]")!, { dataTransfer: again });
    fireEvent.dragEnd(row(ana), { dataTransfer: again });
    expect(
      store()
        .getLoneOperatives()
        .map((p) => p.id),
    ).toEqual([ana.id, dee.id]);
  });

  it("refuses drops that no row of this panel started, or whose id is not the dragged persona", () => {
    render(<CohortesPanel onOpenSheet={() => {}} />);
    const before = JSON.stringify(store().cohortes);
    const [, b] = store().cohortes;
    const target = document.querySelector(`[data-cohors="${b.id}"]`)!;
    const outside = transfer({ [PERSONA_ID_TYPE]: ana.id });
    const over = fireEvent.dragOver(target, { dataTransfer: outside });
    expect(over).toBe(true); // not taken: the browser's default (no drop) stays
    fireEvent.drop(target, { dataTransfer: outside });
    expect(JSON.stringify(store().cohortes)).toBe(before);

    const forged = transfer();
    fireEvent.dragStart(row(ana), { dataTransfer: forged });
    forged.setData(PERSONA_ID_TYPE, bo.id);
    fireEvent.drop(target, { dataTransfer: forged });
    fireEvent.dragEnd(row(ana), { dataTransfer: forged });
    expect(JSON.stringify(store().cohortes)).toBe(before);
  });
});

describe("tokens", () => {
  afterEach(() => useMundusStore.setState({ currentMap: null }));

  it("read a token's text only when it changes, never on a momentum change, and drag the current token and name", () => {
    const token = (name: string) =>
      fabricaData({ ...createFabricaRecord("sculpted-meeple"), name, description: "x".repeat(100_000) });
    const first = token("Ana's token");
    usePersonaStore.setState({ personae: [{ ...ana, meeple: { fabricaId: "t1", fabricaData: first } }, bo, cy, dee] });
    useMundusStore.setState({
      currentMap: { id: "m1", name: "Vale", createdAt: "", updatedAt: "", version: 1, metrica: 1 },
    });
    render(<CohortesPanel onOpenSheet={() => {}} />);
    const dragged = () => {
      const data = transfer();
      const icon = row(ana).querySelector("[data-token-icon]") as HTMLElement;
      fireEvent.dragStart(icon, { dataTransfer: data });
      fireEvent.dragEnd(icon, { dataTransfer: data });
      return JSON.parse(data.getData(PERSONA_MEEPLE_TYPE)) as { personaName: string; fabricaData: string };
    };
    expect(dragged()).toMatchObject({ personaName: "Ana", fabricaData: first });

    const parse = vi.spyOn(JSON, "parse");
    const stringify = vi.spyOn(JSON, "stringify");
    fireEvent.click(screen.getByText("ACCRVE ALL"));
    act(() => store().setMomentvm(ana.id, 9));
    act(() => store().setMomentvm(bo.id, 3));
    expect(parse.mock.calls.filter(([value]) => value === first)).toEqual([]);
    expect(stringify.mock.calls.filter(([value]) => JSON.stringify(value)?.includes(first))).toEqual([]);
    parse.mockRestore();
    stringify.mockRestore();

    // Renamed, then given another token: the drag carries what the row shows now.
    act(() =>
      usePersonaStore.setState((s) => ({
        personae: s.personae.map((p) => (p.id === ana.id ? { ...p, name: { nomen: "Anna" } } : p)),
      })),
    );
    expect(dragged()).toMatchObject({ personaName: "Anna", fabricaData: first });
    const second = token("Anna's new token");
    act(() =>
      usePersonaStore.setState((s) => ({
        personae: s.personae.map((p) =>
          p.id === ana.id ? { ...p, meeple: { fabricaId: "t2", fabricaData: second } } : p,
        ),
      })),
    );
    expect(dragged()).toMatchObject({ personaName: "Anna", fabricaData: second });
    act(() =>
      usePersonaStore.setState((s) => ({
        personae: s.personae.map((p) =>
          p.id === ana.id ? { ...p, meeple: { fabricaId: "t3", fabricaData: "{broken" } } : p,
        ),
      })),
    );
    expect(row(ana).querySelector("[data-token-icon]")?.getAttribute("data-token-icon")).toBe("none");
  });
});
