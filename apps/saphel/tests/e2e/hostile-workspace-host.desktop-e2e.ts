// A workspace left behind by a careless or hostile user, in the real desktop
// host: a character file of 50 MB, one of 12 MB that opens, a tag file that is not a record, a
// campaign file cut short, the temporary file of a map save that was
// interrupted, and a pack folder that is a link to a pack elsewhere in the
// home folder. The app starts and signs in, each screen names the files it
// could not read (hostile-workspace-host/desk-probe.js), switching between
// the tabs stays quick, the stale temporary file is gone, the link is never
// followed, and every other file is byte for byte as it was. Needs the native
// build and a Secret Service on the bus in SAPHEL_HOST_BUS.
// Run: scripts/test.d/90-hostile-workspace-host.sh
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import {
  existsSync,
  lstatSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  symlinkSync,
  utimesSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { after } from "node:test";
import { samplePersona } from "../../src/characters/testing/samplePersona";
import { expectDeskPhase, writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const USER = { name: "Careless Keeper", email: `careless-${process.pid}@example.test`, password: "correct horse" };
const OUTSIDE_PACK = "Elsewhere Pack";

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

/** Every entry under a folder: files with their bytes, folders and links as what they are (links not followed). */
function snapshot(dir: string): Map<string, string> {
  const out = new Map<string, string>();
  const walk = (folder: string) => {
    for (const name of readdirSync(folder)) {
      const full = join(folder, name);
      const info = lstatSync(full);
      const key = relative(dir, full);
      if (info.isSymbolicLink()) out.set(key, "<link>");
      else if (info.isDirectory()) {
        out.set(key, "<dir>");
        walk(full);
      } else out.set(key, readFileSync(full, "latin1"));
    }
  };
  walk(dir);
  return out;
}

/** A ".per" document of this player: valid, whatever its size. */
function persona(nomen: string, personaId: string, backstory?: string) {
  return {
    version: "1.0",
    persona: samplePersona({ personaId, name: { nomen }, ...(backstory ? { backstory } : {}) }),
  };
}

/** The workspace and, beside it in the home folder, the pack its link leads to. */
function buildWorkspace(home: string, userId: string) {
  const workspace = join(home, "workspace");
  const put = (rel: string, content: string) => {
    mkdirSync(join(workspace, rel, ".."), { recursive: true });
    writeFileSync(join(workspace, rel), content);
  };
  for (const folder of ["localfrag", "frag", "fabulae", "personae"])
    mkdirSync(join(workspace, folder), { recursive: true });

  const manifest = (name: string) =>
    JSON.stringify({ id: `com.tovrin.${name.toLowerCase()}`, name, version: "0.1.0", tovrinVersion: "1.0.0" });
  put("localfrag/Core/manifest.json", manifest("Core"));
  put("localfrag/Core/gambits/g1.json", JSON.stringify({ id: "g1", name: "Strike", addOnCost: "5" }));
  put("localfrag/Core/tags/ok.json", JSON.stringify({ id: "ok", name: "FIRE" }));
  put("localfrag/Core/tags/x.json", JSON.stringify(["not", "a", "record"]));

  const elsewhere = join(home, "elsewhere", "pack");
  mkdirSync(join(elsewhere, "tags"), { recursive: true });
  writeFileSync(join(elsewhere, "manifest.json"), manifest(OUTSIDE_PACK));
  writeFileSync(join(elsewhere, "tags", "t.json"), JSON.stringify({ id: "t", name: "FAR" }));
  symlinkSync(elsewhere, join(workspace, "localfrag", "Outside"));

  const campaign = {
    id: "local:tale",
    name: "Tale",
    ownerId: userId,
    fragmenta: ["com.tovrin.core"],
    members: [],
    createdAt: "2026-01-01T00:00:00.000Z",
    path: "fabulae/tale",
  };
  put("fabulae/tale.json", JSON.stringify(campaign, null, 2));
  const broken = JSON.stringify({ ...campaign, id: "local:broken", name: "Broken", path: "fabulae/broken" }, null, 2);
  put("fabulae/broken.json", broken.slice(0, Math.floor(broken.length / 2)));

  const mapId = randomUUID();
  const now = "2026-01-01T00:00:00.000Z";
  const map = { metadata: { id: mapId, name: "Harbour", createdAt: now, updatedAt: now, version: 1, metrica: 1 } };
  put(`fabulae/tale/maps/${mapId}.mundus`, JSON.stringify({ ...map, tiles: [], objects: [], fabricae: [] }, null, 2));
  // What a save killed halfway leaves beside the map, an hour ago.
  const leftover = `fabulae/tale/maps/.${mapId}.mundus.tmp-Ab12Cd`;
  put(leftover, JSON.stringify(map).slice(0, 40));
  const anHourAgo = new Date(Date.now() - 3_600_000);
  utimesSync(join(workspace, leftover), anHourAgo, anHourAgo);

  const rook = randomUUID();
  put(`personae/${rook}.per`, JSON.stringify(persona("Rook", rook), null, 2));
  // Larger than a character file may be: refused unread.
  const big = randomUUID();
  put(`personae/${big}.per`, JSON.stringify(persona("Colossus", big, "x".repeat(50 * 1024 * 1024 - 600)), null, 2));
  // Large but within the bound: a backstory of 12 MB of words, too long to draw in a field.
  const tome = randomUUID();
  const words = "The wind over the harbour carried salt and old songs. ";
  put(`personae/${tome}.per`, JSON.stringify(persona("Tome", tome, words.repeat((12 * 1024 * 1024) / words.length))));

  return {
    workspace,
    elsewhere: join(home, "elsewhere"),
    campaign,
    mapId,
    leftover,
    bigPersonaFile: `${big}.per`,
    tomeId: `local-player:${tome}`,
  };
}

e2eTest(
  "starts on a hostile workspace, names each bad file where it is listed, stays quick, removes the stale leftover and changes nothing else",
  async (e2e) => {
    assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/90-hostile-workspace-host.sh)",
    );
    const registered = await fetch(`${e2e.service.baseUrl}/auth/register`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ display_name: USER.name, email: USER.email, password: USER.password }),
    });
    assert.equal(registered.status, 201, await registered.clone().text());
    const userId = ((await registered.json()) as { user: { id: string } }).user.id;

    const home = process.env.HOME!;
    const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
    mkdirSync(store, { recursive: true });
    const fixture = buildWorkspace(home, userId);
    writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: fixture.workspace } }));
    const before = { workspace: snapshot(fixture.workspace), elsewhere: snapshot(fixture.elsewhere) };

    work = mkdtempSync(join(tmpdir(), "saphel-hostile-host-"));
    const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl, [
      `localStorage.setItem("saphel:activeFabulaId", ${JSON.stringify(fixture.campaign.id)});`,
    ]);
    const probe = writeDeskScript(join(work, "probe.js"), join("hostile-workspace-host", "desk-probe.js"), {
      ...USER,
      outsidePackName: OUTSIDE_PACK,
      bigPersonaFile: fixture.bigPersonaFile,
      tomeId: fixture.tomeId,
      campaignId: fixture.campaign.id,
      mapId: fixture.mapId,
    });
    host = launchProbe(probeBinary, [probe, start], { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus });
    try {
      await expectDeskPhase(host, "hostile", 120_000);
      for (const note of host.output().match(/^(tab switches|opening Tome)[^\n]*/gm) ?? []) console.log(note);
    } finally {
      host = undefined;
    }

    // The stale leftover is gone; every other file is as it was, byte for byte.
    const after = snapshot(fixture.workspace);
    assert.equal(after.has(fixture.leftover), false, "the leftover of the interrupted save was not removed");
    const expected = new Map(before.workspace);
    expected.delete(fixture.leftover);
    assert.deepEqual([...after.keys()].sort(), [...expected.keys()].sort());
    for (const [name, content] of expected) assert.ok(after.get(name) === content, `${name} changed`);
    // The link was never followed: the pack it leads to is untouched.
    assert.deepEqual(snapshot(fixture.elsewhere), before.elsewhere);
  },
  { timeoutMs: 240_000 },
);
