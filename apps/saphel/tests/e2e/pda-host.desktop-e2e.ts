// PDA in the real desktop host: a user signs in, makes "Rook" through the
// creation wizard with luck at −1, fails to import a ".per" file of a newer
// version, and in SCAENA puts Rook into a party and moves its momentum, all
// through the page's own controls (pda-host/desk-probe.js). The files are
// checked on disk; the host is started again on the same home and the
// tracker shows Rook as it was left. Needs the native build and a Secret
// Service on the bus in SAPHEL_HOST_BUS (the session survives the restart).
// Run: scripts/test.d/89-pda-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { expectDeskPhase, writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const USER = { name: "Table Keeper", email: `keeper-${process.pid}@example.test`, password: "correct horse" };

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const readJson = (path: string) => JSON.parse(readFileSync(path, "utf8"));

/** Registers the user with the service; the probe signs in with it. */
async function register(baseUrl: string): Promise<string> {
  const answer = await fetch(`${baseUrl}/auth/register`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ display_name: USER.name, email: USER.email, password: USER.password }),
  });
  assert.equal(answer.status, 201, await answer.clone().text());
  return ((await answer.json()) as { user: { id: string } }).user.id;
}

e2eTest(
  "creates Rook through the wizard, refuses a newer file, and keeps Rook's party and momentum over a restart",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/89-pda-host.sh)",
    );
    const userId = await register(e2e.service.baseUrl);
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(join(workspace, "fabulae", "tale"), { recursive: true });
    mkdirSync(store, { recursive: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    // The user's own campaign, chosen before the page starts.
    const campaign = {
      id: "local:tale",
      name: "Tale",
      ownerId: userId,
      fragmenta: [],
      members: [],
      createdAt: "2026-01-01T00:00:00.000Z",
      path: "fabulae/tale",
    };
    writeFileSync(join(workspace, "fabulae", "tale.json"), JSON.stringify(campaign));
    work = mkdtempSync(join(tmpdir(), "saphel-pda-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl, [
      `localStorage.setItem("saphel:activeFabulaId", ${JSON.stringify(campaign.id)});`,
    ]);

    const runPhase = async (phase: "author" | "reopen") => {
      const probe = writeDeskScript(join(work!, `${phase}.js`), join("pda-host", "desk-probe.js"), {
        ...USER,
        phase,
        workspace,
      });
      host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
      try {
        await expectDeskPhase(host, phase, 270_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("author");
    const files = readdirSync(join(workspace, "personae")).filter((name) => name.endsWith(".per"));
    assert.equal(files.length, 1, `one persona file: ${files}`);
    const rook = readJson(join(workspace, "personae", files[0])).persona;
    assert.equal(rook.name.nomen, "Rook");
    assert.equal(rook.sparkle.luck.generalized, -1);
    const cohortes = readJson(join(workspace, "fabulae", "tale", "cohortes.json"));
    assert.deepEqual(
      cohortes.cohortes.map((c: { name: string; members: { personaId: string }[] }) => [c.name, c.members]),
      [["Wolves", [{ personaId: rook.id }]]],
    );
    assert.deepEqual(cohortes.scenePersonaIds, [rook.id]);
    const states = readJson(join(workspace, "fabulae", "tale", "persona-state.json"));
    assert.equal(states.states[rook.id].momentvm, 7);

    await runPhase("reopen");
  },
  { timeoutMs: 600_000 },
);
