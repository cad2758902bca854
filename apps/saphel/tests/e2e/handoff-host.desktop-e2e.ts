// Hand-offs in the real desktop host: a token made in ZUZUDAVEDO for Aria
// while Bel's sheet is open, and again with no sheet open, ends in Aria's
// file and not in Bel's, and ZUZUDAVEDO afterwards opens on its browser; a
// sketched prop opened first thing after a restart shows its solid
// (handoff-host/desk-probe.js). Needs the native build and a Secret Service
// on the bus in SAPHEL_HOST_BUS (the session survives the restart).
// Run: scripts/test.d/91-handoff-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { samplePersona } from "../../src/characters/testing/samplePersona";
import { fabricaFileName } from "../../src/props/fabricaFileNames";
import { createFabricaRecord, FABRICA_DOCUMENT_VERSION, type FabricaRecord } from "../../src/props/fabricaRecord";
import { expectDeskPhase, writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const USER = { name: "Token Maker", email: `tokens-${process.pid}@example.test`, password: "correct horse" };
const SKETCHED = "Kelp Lantern";

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const json = (value: unknown) => JSON.stringify(value, null, 2);

async function register(baseUrl: string): Promise<void> {
  const answer = await fetch(`${baseUrl}/auth/register`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ display_name: USER.name, email: USER.email, password: USER.password }),
  });
  assert.equal(answer.status, 201, await answer.clone().text());
}

/** Aria and Bel without tokens, and a prop whose one shape is sketched (an outline to inflate). */
function seedWorkspace(workspace: string) {
  const [aria, bel] = ["Aria", "Bel"].map((nomen) => samplePersona({ name: { nomen } }));
  mkdirSync(join(workspace, "personae"), { recursive: true });
  for (const persona of [aria, bel])
    writeFileSync(join(workspace, "personae", `${persona.personaId}.per`), json({ version: "1.0", persona }));
  const lantern = createFabricaRecord("sculpted-object");
  lantern.name = SKETCHED;
  lantern.sculpted!.primitives = [
    {
      id: "prim_outline",
      type: "teddy",
      operation: "union",
      position: [0, 0.5, 0],
      rotation: [0, 0, 0],
      scale: [1, 1, 1],
      color: "#4a90d9",
      teddyPath: "M0.0000 0.0000 L1.0000 0.0000 L1.0000 1.0000 L0.0000 1.0000 Z",
    },
  ];
  mkdirSync(join(workspace, "fabricae"), { recursive: true });
  const lanternFile = fabricaFileName(lantern.name, lantern.id);
  writeFileSync(
    join(workspace, "fabricae", lanternFile),
    json({ version: FABRICA_DOCUMENT_VERSION, fabrica: lantern }),
  );
  return { aria, bel, lanternFile };
}

const personaFile = (workspace: string, personaId: string) =>
  JSON.parse(readFileSync(join(workspace, "personae", `${personaId}.per`), "utf8")).persona;

/** The token in a persona's file: its record's id and the types of its shapes. */
function tokenOf(persona: { meeple?: { fabricaId: string; fabricaData: string } }) {
  if (!persona.meeple) return null;
  const token = JSON.parse(persona.meeple.fabricaData) as FabricaRecord;
  return { sameId: token.id === persona.meeple.fabricaId, types: token.sculpted?.primitives.map((p) => p.type) };
}

e2eTest(
  "a token made for Aria ends in her file, with Bel's sheet open and with none; a sketched prop shows its solid after a restart",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/91-handoff-host.sh)",
    );
    await register(e2e.service.baseUrl);
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(store, { recursive: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    const { aria, bel, lanternFile } = seedWorkspace(workspace);
    const belBefore = readFileSync(join(workspace, "personae", `${bel.personaId}.per`), "utf8");
    work = mkdtempSync(join(tmpdir(), "saphel-handoff-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);

    const runPhase = async (phase: "tokens" | "restart") => {
      const probe = writeDeskScript(join(work!, `${phase}.js`), join("handoff-host", "desk-probe.js"), {
        ...USER,
        phase,
        sketched: SKETCHED,
      });
      host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
      try {
        await expectDeskPhase(host, phase, 270_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("tokens");
    // The second token (two cubes) replaced the first (one cube) in Aria's file; Bel's file is as it was.
    assert.deepEqual(tokenOf(personaFile(workspace, aria.personaId)), { sameId: true, types: ["cube", "cube"] });
    assert.equal(readFileSync(join(workspace, "personae", `${bel.personaId}.per`), "utf8"), belBefore);
    // A token travels in its persona's file only: no prop file was written.
    assert.deepEqual(readdirSync(join(workspace, "fabricae")), [lanternFile]);

    await runPhase("restart");
  },
  { timeoutMs: 600_000 },
);
