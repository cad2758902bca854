// A shared table between two real desktop hosts (each its own test build
// under its own Xvfb, with its own home, session bus and keyring; WebRTC
// through the native bridges on loopback), a game master and a player, who
// use the page's own controls (shared-table-host/desk-probe.js):
// - the game master makes a map with paint, water, a prop of a cube and a
//   prop drawn as an outline, and hosts; a player who never opened the
//   sketch tool joins and shows the same props (pictures of both views go
//   to test-artifacts/host);
// - the player tries every way of changing the host's map: each is refused
//   where the player sees it, nothing changes on either side, and the
//   player's own map files stay byte for byte as they were;
// - the game master closes DUDEZI: the player is told no map is shared, and
//   the sketch map's strokes reach the player within 3 s whatever it shows;
// - the game master quits: within 3 s every surface of the player says the
//   session ended.
// Needs the native build. Run: scripts/test.d/88-shared-table-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { after } from "node:test";
import { samplePersona } from "../../src/characters/testing/samplePersona";
import { createFabricaRecord, fabricaData } from "../../src/props/fabricaRecord";
import { writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import {
  hostEnvironment,
  hostFindings,
  launchProbe,
  ON_OWN_XVFB,
  writeStartScript,
  type DesktopHost,
} from "./sessions-host/desktopHost";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const artifacts = join(repoRoot, "test-artifacts", "host");
const pictures = { gm: join(artifacts, "shared-table-gm.png"), player: join(artifacts, "shared-table-player.png") };

const GM = { name: "Gerda", email: `gerda-${process.pid}@example.test`, password: "correct horse" };
const PLAYER = { name: "Pia", email: `pia-${process.pid}@example.test`, password: "battery staple" };
const OWN_CAMPAIGN = { id: "keeper:player-keep", slug: "player-keep", name: "Player Keep" };
const OWN_MAP = { id: "0f0e0d0c-0b0a-4908-8706-050403020100", name: "My Hill" };

// Each host on a session bus of its own with an unlocked keyring only it uses, on an X server of its own.
const OWN_BUS_AND_KEYRING = [
  "dbus-run-session",
  "--",
  "bash",
  "-c",
  'printf "saphel-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1; exec "$@"',
  "keyring",
  ...ON_OWN_XVFB,
];

const hosts: DesktopHost[] = [];
let work: string | undefined;
let box: Mailbox | undefined;
after(async () => {
  await Promise.all(hosts.map((host) => host.stop()));
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT) for (const host of hosts) console.log(host.output());
  await box?.close();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

/** A home with a workspace the settings name; answers the workspace. */
function prepareHome(folder: string): { env: NodeJS.ProcessEnv; workspace: string } {
  const env = hostEnvironment(folder);
  const workspace = join(env.HOME!, "workspace");
  const store = join(env.XDG_DATA_HOME!, "com.halvedrin.tovrinsaphel");
  mkdirSync(workspace, { recursive: true });
  mkdirSync(store, { recursive: true });
  writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));
  return { env, workspace };
}

const json = (value: unknown) => JSON.stringify(value, null, 2);

/** The player's own campaign with a map of its own, and a character with a token in its scene. */
function seedPlayerWorkspace(workspace: string): void {
  const campaignFolder = join(workspace, "fabulae", OWN_CAMPAIGN.slug);
  mkdirSync(join(campaignFolder, "maps"), { recursive: true });
  writeFileSync(
    join(workspace, "fabulae", `${OWN_CAMPAIGN.slug}.json`),
    json({
      id: OWN_CAMPAIGN.id,
      name: OWN_CAMPAIGN.name,
      ownerId: "keeper",
      fragmenta: [],
      members: [],
      createdAt: "2026-01-01T00:00:00.000Z",
      path: `fabulae/${OWN_CAMPAIGN.slug}`,
    }),
  );
  const hill = Array.from({ length: 33 }, (_, r) => Array.from({ length: 33 }, (_, c) => (r + c) / 16));
  writeFileSync(
    join(campaignFolder, "maps", `${OWN_MAP.id}.mundus`),
    json({
      metadata: {
        id: OWN_MAP.id,
        name: OWN_MAP.name,
        createdAt: "2026-01-01",
        updatedAt: "2026-01-01",
        version: 1,
        metrica: 1,
      },
      tiles: [{ x: 0, z: 0, heights: hill }],
      objects: [],
      fabricae: [],
    }),
  );
  const token = createFabricaRecord("paper-meeple");
  token.name = "Ilsa's token";
  const ilsa = samplePersona({
    name: { nomen: "Ilsa" },
    meeple: { fabricaId: token.id, fabricaData: fabricaData(token) },
  });
  mkdirSync(join(workspace, "personae"), { recursive: true });
  writeFileSync(join(workspace, "personae", `${ilsa.personaId}.per`), json({ version: "1.0", persona: ilsa }));
  writeFileSync(
    join(campaignFolder, "cohortes.json"),
    json({ version: "1.1", updatedAt: "2026-01-01T00:00:00.000Z", cohortes: [], scenePersonaIds: [ilsa.id] }),
  );
}

/** Resolves with the host's line once it reports the picture at `path` taken (or failed). */
function pictureWritten(host: DesktopHost, path: string): Promise<string> {
  return new Promise((resolve) => {
    const look = () => {
      const line = host
        .output()
        .split("\n")
        .find((l) => l.startsWith(`snapshot ${path} `) || l.startsWith(`snapshot-failed ${path} `));
      if (line) resolve(line);
      else setTimeout(look, 100);
    };
    void host.exited.then(() => resolve("the host ended"));
    look();
  });
}

/** Every map file under a folder, by its path there, with its bytes. */
function mapFiles(folder: string): Record<string, string> {
  const files: Record<string, string> = {};
  const walk = (at: string) => {
    for (const entry of readdirSync(at, { withFileTypes: true })) {
      if (entry.isDirectory()) walk(join(at, entry.name));
      else if (entry.name.endsWith(".mundus"))
        files[relative(folder, join(at, entry.name))] = readFileSync(join(at, entry.name), "base64");
    }
  };
  walk(folder);
  return files;
}

e2eTest(
  "a shared table between two desktop hosts stays one table: the same props, a view-only player, no map shared once DUDEZI closes, and an ended session said everywhere",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    work = mkdtempSync(join(tmpdir(), "saphel-shared-table-"));
    mkdirSync(artifacts, { recursive: true });
    for (const picture of Object.values(pictures)) rmSync(picture, { force: true });
    box = await startMailbox();
    const gmHome = prepareHome(join(work, "gm"));
    const playerHome = prepareHome(join(work, "player"));
    seedPlayerWorkspace(playerHome.workspace);
    const ownMapsBefore = mapFiles(playerHome.workspace);
    assert.equal(Object.keys(ownMapsBefore).length, 1);

    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl, [
      "window.__SAPHEL_ICE_SERVERS__ = [];",
    ]);
    const launch = (role: "gm" | "player", env: NodeJS.ProcessEnv, person: typeof GM) => {
      const probe = writeDeskScript(join(work!, `${role}.js`), "shared-table-host/desk-probe.js", {
        role,
        mailbox: box!.url,
        ...person,
        campaign: "Ember Coast",
        map: "Harbour Town",
        ownCampaignId: OWN_CAMPAIGN.id,
        ownMapId: OWN_MAP.id,
        pictures,
      });
      const host = launchProbe(
        probeBinary,
        [probe, start],
        { ...env, SAPHEL_WEBRTC_LOOPBACK_ONLY: "1", SAPHEL_PROBE_SECONDS: "300" },
        OWN_BUS_AND_KEYRING,
      );
      hosts.push(host);
      return host;
    };
    const gm = launch("gm", gmHome.env, GM);
    const player = launch("player", playerHome.env, PLAYER);
    // Each side goes on once the picture it asked for is written.
    for (const [role, host] of [
      ["gm", gm],
      ["player", player],
    ] as const) {
      void pictureWritten(host, pictures[role]).then((line) => box?.put(`picture-${role}`, line));
    }

    // A side that gives up wakes every wait of the other at once.
    const waits = ["code", "gm-props", "player-checked-map", "player-tried-everything", "player-saw-no-map"];
    waits.push("picture-gm", "picture-player");
    for (const role of ["gm", "player"]) {
      void box.get(`${role}-failed`, 600_000).then(
        (reason) => {
          for (const key of [...waits, "gm-drew", "player-saw-strokes", "gm-gone"])
            box?.put(key, `${role} failed: ${reason}`);
        },
        () => {},
      );
    }

    // The game master quits once the player has seen the strokes: its report ends its host.
    const gmEnd = await hostFindings(gm, 240_000);
    box.put("gm-gone", String(Date.now()));
    const playerEnd = await hostFindings(player, 60_000);
    const output = `--- game master ---\n${gm.output()}\n--- player ---\n${player.output()}`;

    assert.deepEqual(
      [...gmEnd.lines, ...playerEnd.lines].filter((line) => line.startsWith("FAIL")),
      [],
      output,
    );
    assert.ok(
      gmEnd.lines.some((line) => line.includes("the gm ran to the end")),
      output,
    );
    assert.ok(
      playerEnd.lines.some((line) => line.includes("the player ran to the end")),
      output,
    );
    assert.deepEqual([gmEnd.status, playerEnd.status], [0, 0], output);
    assert.deepEqual(mapFiles(playerHome.workspace), ownMapsBefore, "the player's own map files are unchanged");
    for (const picture of Object.values(pictures)) assert.ok(existsSync(picture), `${picture} was taken`);
    assert.ok(existsSync(join(gmHome.workspace, "fabulae")), "the game master's campaign is on its disk");
  },
  { timeoutMs: 330_000 },
);
