// The game master's whole path in the real desktop host: a new user makes a
// campaign and a map, sculpts and paints it through the tool panels, makes a
// prop in ZUZUDAVEDO in the world itself and places it, and renames the map
// (gm-path-host/desk-probe.js); the map's file holds all of it. The host
// then starts again on the same home: the renamed map opens by itself as it
// was left, and the window is photographed into test-artifacts/host. Needs
// the native build and a Secret Service on the bus in SAPHEL_HOST_BUS.
// Run: scripts/test.d/87-host-gm-path.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { expectDeskPhase, writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, ON_OWN_XVFB, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const artifacts = join(repoRoot, "test-artifacts", "host");
const picture = join(artifacts, "gm-path-reopened.png");
const USER = { name: "Game Master", email: `gm-${process.pid}@example.test`, password: "correct horse" };

// Runs the host on its own X server and photographs the screen once the page
// makes the marker folder (then makes "<marker>.done").
const SHOOTER = `"$@" & pid=$!
while kill -0 "$pid" 2>/dev/null; do
  if [ -d "$SHOOT_MARKER" ] && [ ! -e "$SHOOT_MARKER.done" ]; then import -window root "$SHOOT_PICTURE"; mkdir "$SHOOT_MARKER.done"; fi
  sleep 0.2
done
wait "$pid"`;

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

/** The campaign's one map file, read. */
function mapFile(workspace: string): { name: string; document: Record<string, unknown> } {
  const found: string[] = [];
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      if (entry.isDirectory()) walk(join(folder, entry.name));
      else if (entry.name.endsWith(".mundus")) found.push(join(folder, entry.name));
    }
  };
  walk(workspace);
  assert.equal(found.length, 1, `one map file: ${found.join(", ")}`);
  return { name: found[0], document: JSON.parse(readFileSync(found[0], "utf8")) as Record<string, unknown> };
}

e2eTest(
  "a game master's campaign, map, sculpting, paint, placed prop and rename are all there after a restart",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/87-host-gm-path.sh)",
    );
    const home = process.env.HOME!;
    const workspace = join(home, "workspace");
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(workspace, { recursive: true });
    mkdirSync(store, { recursive: true });
    mkdirSync(artifacts, { recursive: true });
    rmSync(picture, { force: true });
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
    work = mkdtempSync(join(tmpdir(), "saphel-gm-path-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl);
    // Under the home: the host lets the page touch no other folder.
    mkdirSync(join(home, "markers"), { recursive: true });
    const shootMarker = join(home, "markers", "shoot");

    const runPhase = async (phase: "build" | "reopen") => {
      const probe = writeDeskScript(join(work!, `${phase}.js`), "gm-path-host/desk-probe.js", {
        ...USER,
        phase,
        shootMarker,
        workspace,
      });
      host = launchProbe(
        probeBinary,
        [probe, start],
        { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus, SHOOT_MARKER: shootMarker, SHOOT_PICTURE: picture },
        [...ON_OWN_XVFB, "bash", "-c", SHOOTER, "shooter"],
      );
      try {
        await expectDeskPhase(host, phase, 450_000);
      } finally {
        host = undefined;
      }
    };

    await runPhase("build");
    const built = mapFile(workspace);
    const map = built.document as {
      metadata: { name: string };
      tiles: { heights: number[][]; colors: number[][] }[];
      fabricae: unknown[];
    };
    assert.equal(map.metadata.name, "Harbour Town");
    const heights = map.tiles.flatMap((tile) => tile.heights.flat());
    assert.ok(
      heights.some((h) => h > 0),
      "the sculpted ground is saved raised",
    );
    const colours = new Set(map.tiles.flatMap((tile) => tile.colors.flat()));
    assert.ok(colours.size > 1, `the painted ground is saved (${colours.size} colours)`);
    assert.equal(map.fabricae.length, 1, "the placed prop is saved");
    await runPhase("reopen");
    assert.ok(existsSync(picture), "the reopened map was photographed");
    assert.equal(
      readFileSync(mapFile(workspace).name, "utf8"),
      readFileSync(built.name, "utf8"),
      "reopening changed nothing",
    );
  },
  { timeoutMs: 990_000 },
);
