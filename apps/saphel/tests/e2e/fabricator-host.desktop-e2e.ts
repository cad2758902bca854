// ZUZUDAVEDO in the real desktop host: a new user makes a sculpted prop
// through the page's own controls (fabricator-host/desk-probe.js) and its
// one file holds the one cube; then, with a file in the way of the props
// folder, the host starts again and a new prop's failed save keeps the
// editor open with the reason. Needs the native build and a Secret Service
// on the bus in SAPHEL_HOST_BUS.
// Run: scripts/test.d/86-host-fabricator.sh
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
const USER = { name: "Prop Maker", email: `maker-${process.pid}@example.test`, password: "correct horse" };

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

e2eTest(
  "makes a sculpted prop with one cube into one file, and a refused save keeps the editor open with the reason",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/86-host-fabricator.sh)",
    );
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(workspace, { recursive: true });
    mkdirSync(store, { recursive: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    work = mkdtempSync(join(tmpdir(), "saphel-fabricator-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);

    const runPhase = async (phase: "save" | "refused") => {
      const probe = writeDeskScript(join(work!, `${phase}.js`), "fabricator-host/desk-probe.js", { ...USER, phase });
      host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
      try {
        await expectDeskPhase(host, phase, 270_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("save");
    const folder = join(workspace, "fabricae");
    const files = readdirSync(folder);
    assert.equal(files.length, 1, `one prop file: ${files}`);
    assert.match(files[0], /^crate-[0-9a-z]{8}\.fabrica$/);
    const document = JSON.parse(readFileSync(join(folder, files[0]), "utf8"));
    assert.equal(document.fabrica.name, "Crate");
    assert.deepEqual(
      document.fabrica.sculpted.primitives.map((p: { type: string }) => p.type),
      ["cube"],
    );

    // A file where the props folder should be: every save there fails.
    rmSync(folder, { recursive: true });
    writeFileSync(folder, "not a folder");
    await runPhase("refused");
  },
  { timeoutMs: 720_000 },
);
