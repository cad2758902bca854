// RERIDE in the real desktop host: a new user creates the pack "My Pack",
// adds a tag and a gambit that mentions it, renames the tag, and types the
// gambit's name just before leaving RERIDE and just before the window
// closes, all through the page's own controls (reride-host/desk-probe.js);
// the host is started
// again on the same home, and the pack is found and shown as it was left.
// The files are checked on disk in between. Needs the native build and a
// Secret Service on the bus in SAPHEL_HOST_BUS (the session survives the restart).
// Run: scripts/test.d/74-host-reride.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { fileURLToPath } from "node:url";
import { expectDeskPhase } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const here = fileURLToPath(new URL(".", import.meta.url));
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const USER = { name: "Rules Scribe", email: `scribe-${process.pid}@example.test`, password: "correct horse" };

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const readJson = (path: string) => JSON.parse(readFileSync(path, "utf8"));

e2eTest(
  "creates a pack with a tag and a gambit that mentions it, renames the tag, and finds everything again after a restart",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/74-host-reride.sh)",
    );
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(workspace, { recursive: true });
    mkdirSync(store, { recursive: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    work = mkdtempSync(join(tmpdir(), "saphel-reride-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);

    const runPhase = async (phase: "author" | "reopen") => {
      const probe = join(work!, `${phase}.js`);
      writeFileSync(
        probe,
        readFileSync(join(here, "reride-host", "desk-probe.js"), "utf8").replace(
          "__SETTINGS__",
          JSON.stringify({ ...USER, phase, workspace }),
        ),
      );
      host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
      try {
        await expectDeskPhase(host, phase, 180_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("author");
    const pack = join(workspace, "localfrag", "My Pack");
    assert.equal(readJson(join(pack, "manifest.json")).name, "My Pack");
    const [tagFile] = readdirSync(join(pack, "tags"));
    const tag = readJson(join(pack, "tags", tagFile));
    assert.equal(tag.name, "IGNIS");
    const gambits = readdirSync(join(pack, "gambits"));
    assert.equal(gambits.length, 1);
    assert.equal(readJson(join(pack, "gambits", gambits[0])).description, `Burns with {{tag:${tag.id}}} heat`);
    // Its name was typed just before the window closed.
    assert.equal(readJson(join(pack, "gambits", gambits[0])).name, "New Gambit Inferno Rex");

    await runPhase("reopen");
  },
  { timeoutMs: 450_000 },
);
