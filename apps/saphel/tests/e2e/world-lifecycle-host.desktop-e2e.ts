// A map taken along every path between the screens in the real desktop host
// (its test build under Xvfb): another app and back, PDA's SCAENA opened and
// closed, DUDEZI closed and reopened, a prop edited in place and left, a
// restart, the campaign changed and back, a map filled to the most props it
// holds (world-lifecycle-host/desk-probe.js), each phase a new start of the
// host on the same home; a prop saved in ZUZUDAVEDO and a persona's sheet
// saved in PDA open as saved after another app and back, a restart and a
// campaign change, their files untouched by opening. After each the map's file is byte for byte what
// it was and the view shows what the file holds. Needs the native build and a
// Secret Service on the bus in SAPHEL_HOST_BUS.
// Run: scripts/test.d/88-world-lifecycle-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { expectDeskPhase, writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const USER = { name: "Cartographer", email: `maps-${process.pid}@example.test`, password: "correct horse" };

const ROOK_ID = "00000000-0000-4000-8000-00000000a00c";
const ROOK = {
  id: `local-player:${ROOK_ID}`,
  playerId: "local-player",
  personaId: ROOK_ID,
  name: { nomen: "Rook" },
  race: "tidekin",
  sparkle: {},
  skills: {},
  points: { abilityPoints: 0, skillPoints: 0, sparklePoints: 0 },
  equipment: { equipped: [], inventory: [] },
  creation: { type: "complexity-buy", budget: 30, spent: 0 },
  createdAt: "2026-01-02T03:04:05.678Z",
  updatedAt: "2026-01-02T03:04:05.678Z",
  mtm: 1,
  momentvm: 0,
};

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

/** Every file of a kind (by its ending) under the workspace, by path, with its text. */
function filesOf(workspace: string, ending = ".mundus"): Map<string, string> {
  const found = new Map<string, string>();
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      if (entry.isDirectory()) walk(join(folder, entry.name));
      else if (entry.name.endsWith(ending))
        found.set(join(folder, entry.name), readFileSync(join(folder, entry.name), "utf8"));
    }
  };
  walk(workspace);
  return found;
}

e2eTest(
  "a map survives every path between the screens and a restart, byte for byte",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/88-world-lifecycle-host.sh)",
    );
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(workspace, { recursive: true });
    mkdirSync(store, { recursive: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    // A persona the build phase opens, edits and saves on PDA's sheet.
    mkdirSync(join(workspace, "personae"));
    writeFileSync(
      join(workspace, "personae", `${ROOK.personaId}.per`),
      JSON.stringify({ version: "1.0", persona: ROOK }),
    );
    work = mkdtempSync(join(tmpdir(), "saphel-world-lifecycle-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);

    const runPhase = async (phase: "build" | "campaign" | "crowded") => {
      const probe = writeDeskScript(join(work!, `${phase}.js`), "world-lifecycle-host/desk-probe.js", {
        ...USER,
        phase,
      });
      host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
      try {
        await expectDeskPhase(host, phase, 150_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("build");
    const built = filesOf(workspace);
    assert.equal(built.size, 1, `one map: ${[...built.keys()].join(", ")}`);
    const documents = () => new Map([...filesOf(workspace, ".fabrica"), ...filesOf(workspace, ".per")]);
    const saved = documents();
    assert.deepEqual(
      [...saved.values()].map((text) => JSON.parse(text)).map((d) => d.fabrica?.name ?? d.persona.backstory),
      ["Lantern", "Born at sea"],
      "the prop and the persona as saved",
    );
    await runPhase("campaign");
    assert.deepEqual(filesOf(workspace), built, "a restart and a campaign change changed no map file");
    assert.deepEqual(documents(), saved, "opening the prop and the sheet again changed neither file");
    await runPhase("crowded");
    const all = filesOf(workspace);
    assert.equal(all.size, 2, `two maps, both in the first campaign: ${[...all.keys()].join(", ")}`);
    for (const path of all.keys()) assert.match(path, /fabulae[\\/]ember-coast[\\/]maps[\\/]/);
    for (const [path, text] of built) assert.equal(all.get(path), text, "the first map is byte for byte as built");
  },
  { timeoutMs: 560_000 },
);
