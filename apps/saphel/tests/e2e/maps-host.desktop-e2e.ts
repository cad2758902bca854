// Map sync with the game master in the real desktop host (its test build
// under Xvfb, WebRTC through the native bridge, the map saved to the real
// disk) and a player in Chromium, through the service stand-in's relay: the
// whole map with a large picture token, moves and removals, a refused prop
// of the player's, and a new map replacing the old one. The desktop side is
// maps-host/probe.ts; the sides meet through a mailbox on 127.0.0.1.
// Needs the native build. Run: scripts/test.d/84-world-maps-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import type { StaticServer } from "./harness/staticServer";
import { campaignIn, startMapsHost } from "./maps-host/launch";
import { MAPS_PLAYER } from "./maps-host/script";
import { openMapsPeer, serveMapsPage } from "./maps-support";
import { hostFindings, type DesktopHost } from "./sessions-host/desktopHost";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";
import type { Peer } from "./sessions-support";

const here = fileURLToPath(new URL(".", import.meta.url));
const repoRoot = join(here, "..", "..", "..", "..");
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");

let service: StandIn;
let site: StaticServer;
let browser: Browser;
let box: Mailbox;
let work: string;
let host: DesktopHost | undefined;
let player: Peer | undefined;

before(async () => {
  assert.ok(
    existsSync(probeBinary),
    `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`,
  );
  work = mkdtempSync(join(tmpdir(), "saphel-maps-host-"));
  [service, site, browser, box] = await Promise.all([
    startStandIn(),
    serveMapsPage(),
    launchChromium(),
    startMailbox(),
  ]);
  host = await startMapsHost({
    probeBinary,
    folder: join(work, "desk"),
    standInBase: service.baseUrl,
    mailboxUrl: box.url,
  });
  // A probe that gives up wakes every wait of this side at once.
  void box.get("probe-failed", 150_000).then(
    (reason) => {
      for (const key of ["maps-code", "maps-summary", "maps-ids", "maps-moved", "maps-second"])
        box.put(key, `probe failed: ${reason}`);
    },
    () => {},
  );
});

after(async () => {
  await player?.close().catch(() => {});
  await host?.stop();
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close(), box?.close()]);
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(host?.output());
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const summary = (page: Page) => page.evaluate(() => window.__maps.summary());
type Summary = Awaited<ReturnType<typeof summary>>;
const parse = (text: string): Summary => {
  if (text.startsWith("probe failed")) throw new Error(text);
  return JSON.parse(text) as Summary;
};

/** Reads until `ok` holds (or the time is up, leaving the caller's assertion to say what was read). */
async function waitFor(page: Page, ok: (s: Summary) => boolean, ms = 60_000): Promise<Summary> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await summary(page);
    if (ok(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe("map sync with the game master in the desktop host", () => {
  it("a Chromium player receives the host's saved map, follows it, and cannot change it", async () => {
    const code = await box.get("maps-code", 90_000);
    assert.match(code, /^[A-Z]{4}$/, code);
    const hostMap = parse(await box.get("maps-summary"));
    const ids = JSON.parse(await box.get("maps-ids")) as string[];
    player = await openMapsPeer(browser, site.url, service.baseUrl);
    await player.page.evaluate(
      async ({ id, name, typed }) => {
        const joined = await window.__maps.join(id, name, typed);
        if (joined !== "joined") throw new Error(joined);
        window.__maps.startSync();
      },
      { ...MAPS_PLAYER, typed: code },
    );
    const got = await waitFor(player.page, (s) => s.name === "Desk ravine" && s.fabricae.length === 2);
    assert.equal(got.name, "Desk ravine", player.consoleLines.slice(-30).join("\n"));
    assert.ok(got.tiles === hostMap.tiles, "the player's tiles equal the host's");
    assert.deepEqual(got.fabricae, hostMap.fabricae);
    assert.ok(hostMap.fabricae[0].dataLength > 1_000_000);
    box.put("player-has-map", "");

    const moved = parse(await box.get("maps-moved"));
    const followed = await waitFor(player.page, (s) => s.fabricae.length === 1 && s.fabricae[0].scale === 2);
    assert.deepEqual(followed.fabricae, moved.fabricae);
    assert.equal(followed.fabricae[0].id, ids[0]);
    await player.page.evaluate(() => {
      const cube = window.__maps.fabricaRecord.createFabricaRecord("sculpted-object");
      window.__maps.send("mundus:player-placed-fabrica", {
        fabricaData: JSON.stringify(cube),
        position: { x: 0, y: 0, z: 0 },
      });
    });
    box.put("player-followed", "");

    const second = parse(await box.get("maps-second"));
    const shown = await waitFor(player.page, (s) => s.name === "Desk second" && s.fabricae.length === 1);
    assert.deepEqual(shown, second);
    box.put("player-has-second", "");

    const { status, lines } = await hostFindings(host!);
    assert.ok(lines.length >= 4, host!.output().slice(-3000));
    assert.deepEqual(
      lines.filter((line) => line.startsWith("FAIL")),
      [],
      host!.output().slice(-3000),
    );
    assert.equal(status, 0, host!.output().slice(-3000));
    // Both maps are files of the host's campaign; the first still holds its moved prop.
    const folder = join(campaignIn(join(work, "desk")), "maps");
    const files = readdirSync(folder).filter((name) => name.endsWith(".mundus"));
    assert.equal(files.length, 2);
    const names = files.map(
      (f) => (JSON.parse(readFileSync(join(folder, f), "utf8")) as { metadata: { name: string } }).metadata.name,
    );
    assert.deepEqual(names.sort(), ["Desk ravine", "Desk second"]);
    assert.deepEqual(player.pageErrors, []);
  });
});
