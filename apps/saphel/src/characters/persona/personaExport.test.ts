// Exporting through the host's "Save as" dialog, against a real folder.
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { usePersonaStore } from "../store/usePersonaStore";
import { personaWorkspaceForEachTest, samplePersona, writePersona } from "../testing/personaWorkspace";
import { serializePersona } from "./personaDocument";

const ws = personaWorkspaceForEachTest("saphel-persona-export-");
const store = usePersonaStore.getState;

async function openSample() {
  const persona = samplePersona({ name: { nomen: "Rook", cognomen: "of the Wind" } });
  writePersona(ws.root, persona);
  await store().openPersona(persona.id);
  store().updateNotes("not saved yet, exported all the same");
  return store().activePersona!;
}

function answerSaveDialog(answer: () => unknown) {
  const asked: Record<string, unknown>[] = [];
  ws.host.handlers.set("plugin:dialog|save", (args) => {
    asked.push(args);
    return answer();
  });
  return asked;
}

describe("exporting inside the desktop host", () => {
  it("asks where with the export name in the workspace folder, and writes the .per text there", async () => {
    const persona = await openSample();
    mkdirSync(join(ws.home, "Exports"));
    const target = join(ws.home, "Exports", "rook.per");
    const asked = answerSaveDialog(() => target);
    expect(await store().exportPersona()).toEqual({ status: "saved", path: target });
    expect(asked).toEqual([
      {
        options: {
          title: "Export Persona",
          defaultPath: join(ws.root, "Rook-of-the-Wind.per"),
          filters: [{ name: "Persona", extensions: ["per"] }],
        },
      },
    ]);
    expect(readFileSync(target, "utf8")).toBe(serializePersona(persona));
    expect(store()).toMatchObject({ exportError: null, error: null, hasUnsavedChanges: true });
  });

  it("writes nothing when the dialog is cancelled", async () => {
    await openSample();
    answerSaveDialog(() => null);
    expect(await store().exportPersona()).toEqual({ status: "cancelled" });
    expect(ws.host.calls.some((c) => c.command === "plugin:fs|write_text_file")).toBe(false);
    expect(store().exportError).toBeNull();
  });

  it("says clearly when the file cannot be written, and the sheet stays as it was", async () => {
    await openSample();
    const sheet = store().activePersona;
    answerSaveDialog(() => "/elsewhere/rook.per");
    expect(await store().exportPersona()).toBeNull();
    expect(store().exportError).toBe(
      "Could not export the persona to /elsewhere/rook.per: forbidden path: /elsewhere/rook.per",
    );
    expect(store()).toMatchObject({ activePersona: sheet, view: "sheet", error: null });
    expect(existsSync("/elsewhere/rook.per")).toBe(false);

    // The next export starts without the old message.
    answerSaveDialog(() => null);
    await store().exportPersona();
    expect(store().exportError).toBeNull();
  });

  it("says so when the dialog cannot be shown, and offers a name without separators", async () => {
    const persona = samplePersona({ name: { nomen: "AC/DC" } });
    writePersona(ws.root, persona);
    await store().openPersona(persona.id);
    const asked = answerSaveDialog(() => {
      throw new Error("cannot show a dialog: there is no display");
    });
    expect(await store().exportPersona()).toBeNull();
    expect(store().exportError).toBe("Could not open the save dialog: cannot show a dialog: there is no display");
    expect((asked[0].options as { defaultPath: string }).defaultPath).toBe(join(ws.root, "AC-DC.per"));
  });

  it("exports nothing without a persona on the sheet", async () => {
    const asked = answerSaveDialog(() => null);
    expect(await store().exportPersona()).toBeNull();
    expect(asked).toEqual([]);
  });
});
