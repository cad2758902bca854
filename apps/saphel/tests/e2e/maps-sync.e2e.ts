// The game master's map mirrored on a player in Chromium, through the
// service stand-in's relay and real WebRTC on loopback: the whole map with a
// large picture token arrives after a request made before the channel
// opened, prop moves and removals follow, a newly opened map replaces the
// old one, and hostile payloads change nothing on the player or the host;
// a map whose every height is its own decimal arrives exact in its compact
// form, and a map packed as JSON text (as earlier versions send it) is read.
// Run: node tests/e2e/run.mjs maps-sync (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import type { StaticServer } from "./harness/staticServer";
import { hostSharing, joinSharing, openMapsPeer, serveMapsPage } from "./maps-support";
import type { Peer } from "./sessions-support";

let service: StandIn;
let site: StaticServer;
let browser: Browser;
const peers: Peer[] = [];

before(async () => {
  [service, site, browser] = await Promise.all([startStandIn(), serveMapsPage(), launchChromium()]);
});
beforeEach(async () => {
  await service.reset();
});
after(async () => {
  for (const peer of peers) await peer.close().catch(() => {});
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close()]);
});

async function peer(): Promise<Peer> {
  const opened = await openMapsPeer(browser, site.url, service.baseUrl);
  peers.push(opened);
  return opened;
}

const summary = (page: Page) => page.evaluate(() => window.__maps.summary());

/** Reads until `ok` holds (or the time is up, leaving the caller's assertion to say what was read). */
async function waitFor<T>(read: () => Promise<T>, ok: (value: T) => boolean, ms = 60_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await read();
    if (ok(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** Waits until the page's world has put every received change in place and holds no save for later. */
async function settled(page: Page): Promise<void> {
  await page.evaluate(() => window.__maps.world.getState()._queueMapChange(async () => {}));
  await page.waitForFunction(() => window.__maps.world.getState().mapDirty === false);
}

describe("map sync", () => {
  it("a player receives the whole map, follows moves, removals and a new map, and drops hostile payloads", async () => {
    const gm = await peer();
    const player = await peer();
    const ids = await gm.page.evaluate(() => window.__maps.sculptedMap("Ravine", 1_000_000));
    const code = await hostSharing(gm, "gm-1", "fabula-1");
    // The player's own campaign has a map of its own on disk.
    const ownFiles = await player.page.evaluate(async () => {
      await window.__maps.world.getState().setFabulaPath("/home/player/campaign");
      await window.__maps.world.getState().newMap("Mine");
      return window.__maps.files();
    });
    assert.equal(Object.keys(ownFiles).length, 1);

    // The request goes out right after joining, before the channel to the host is open.
    const openAtRequest = await player.page.evaluate(async (typed) => {
      const joined = await window.__maps.join("p-1", "Ann", typed);
      if (joined !== "joined") throw new Error(joined);
      const open = window.__maps.connectedPeers();
      window.__maps.startSync();
      return open;
    }, code);
    assert.equal(openAtRequest, 0, "the channel was not open when the map was requested");
    const host = await summary(gm.page);
    // Asked for once, the map arrives once the channel opens.
    const got = await waitFor(
      () => summary(player.page),
      (s) => s.name === "Ravine" && s.fabricae.length === 2,
    );
    assert.equal(got.name, "Ravine", player.consoleLines.join("\n"));
    assert.ok(got.tiles === host.tiles, "the player's tiles equal the host's");
    assert.deepEqual(got.fabricae, host.fabricae);
    assert.ok(host.fabricae[0].dataLength > 1_000_000, `the token carries ${host.fabricae[0].dataLength} characters`);
    assert.ok(player.consoleLines.includes("log: [DUDEZI] Client connected, requesting map from host"));

    // Moves and removals follow under the host's ids.
    await gm.page.evaluate((id) => {
      window.__maps.world.getState().updateFabricaTransform(id, { x: 9, y: 1, z: -4 }, { x: 0, y: 1.5, z: 0 }, 2);
    }, ids[0]);
    await gm.page.evaluate((id) => window.__maps.world.getState().removeFabrica(id), ids[1]);
    const followed = await waitFor(
      () => summary(player.page),
      (s) => s.fabricae.length === 1 && s.fabricae[0].scale === 2,
    );
    assert.deepEqual(
      followed.fabricae.map((f) => [f.id, f.position, f.rotation, f.scale]),
      [[ids[0], { x: 9, y: 1, z: -4 }, { x: 0, y: 1.5, z: 0 }, 2]],
    );

    // Hostile payloads from the host's side of the channel, then a player's placed prop.
    const before = await summary(player.page);
    await gm.page.evaluate((id) => {
      const m = window.__maps;
      const zero = { x: 0, y: 0, z: 0 };
      const metadata = { id: "m", name: "Hostile", createdAt: "", updatedAt: "", version: 1 };
      m.send("mundus:fabrica-moved", { id, position: { x: 1e300, y: 0, z: 0 } });
      m.send("mundus:map-data", {
        metadata,
        tiles: Array.from({ length: 100_000 }, (_, i) => ({ x: i, z: 0, heights: [] })),
        objects: [],
        fabricae: [],
      });
      const paper = m.fabricaRecord.createFabricaRecord("paper-object");
      paper.paper = { front: "https://example.invalid/picture.png" };
      const placed = {
        id: "x-1",
        fabricaId: paper.id,
        name: "Remote",
        position: zero,
        rotation: zero,
        scale: 1,
        embedded: true,
      };
      m.send("mundus:fabrica-placed", { ...placed, fabricaData: JSON.stringify(paper) });
      m.send("mundus:map-data", { metadata, tiles: [{ x: 0.5, z: 0, heights: [] }], objects: [], fabricae: [] });
      // A packed map cut short: the gzip header and nothing more.
      m.send("mundus:map-data", { packing: "gzip-base64", data: "H4sIAAAAAAAAAw==" });
    }, ids[0]);
    await player.page.evaluate(() => {
      const cube = window.__maps.fabricaRecord.createFabricaRecord("sculpted-object");
      window.__maps.send("mundus:player-placed-fabrica", {
        fabricaData: JSON.stringify(cube),
        position: { x: 0, y: 0, z: 0 },
      });
      // A player's own edits and Delete change nothing of the host's map.
      const world = window.__maps.world.getState();
      world.selectFabrica(world.fabricae.keys().next().value ?? null);
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Delete" }));
    });
    // Each of the host's five messages is dropped in turn, and the player's prop by the host.
    const droppedBy = (peer: Peer) => peer.consoleLines.filter((l) => l.startsWith("warning: [DUDEZI] Dropped"));
    await waitFor(
      async () => [droppedBy(player).length, droppedBy(gm).length] as const,
      ([byPlayer, byHost]) => byPlayer >= 5 && byHost >= 1,
    );
    await settled(player.page);
    assert.deepEqual(await summary(player.page), before);
    assert.equal((await summary(gm.page)).fabricae.length, 1);
    assert.equal(droppedBy(player).length, 5, droppedBy(player).join("\n"));
    assert.match(
      String(await player.page.evaluate(() => window.__maps.sharedMapFailure())),
      /^The map the GERENS shared could not be read: the packed text is damaged or cut short/,
    );
    assert.ok(gm.consoleLines.some((l) => l.startsWith("warning: [DUDEZI] Dropped mundus:player-placed-fabrica")));

    // The host opens another map: the player shows that map alone.
    await gm.page.evaluate(async () => {
      await window.__maps.world.getState().newMap("Second");
      const cube = window.__maps.fabricaRecord.createFabricaRecord("sculpted-object");
      cube.name = "Only";
      window.__maps.world.getState().placeFabrica(cube, { x: 1, y: 0, z: 1 }, true);
    });
    const second = await waitFor(
      () => summary(player.page),
      (s) => s.name === "Second" && s.fabricae.length === 1 && s.fabricae[0].name === "Only",
    );
    assert.deepEqual([second.name, second.fabricae.map((f) => f.name)], ["Second", ["Only"]]);
    assert.equal(await player.page.evaluate(() => window.__maps.sharedMapFailure()), null);
    assert.ok(second.tiles === (await summary(gm.page)).tiles, "the player shows the new map's tiles");

    // Nothing of all this reached the player's own campaign folder.
    await settled(player.page);
    assert.deepEqual(await player.page.evaluate(() => window.__maps.files()), ownFiles);
    assert.deepEqual(gm.pageErrors, []);
    assert.deepEqual(player.pageErrors, []);
  });

  it("a map whose every height is its own decimal arrives exact in its compact form; a bad one is refused, an earlier form still read", async () => {
    const gm = await peer();
    const player = await peer();
    await gm.page.evaluate(() => window.__maps.bigMap("Exact", 3, 0));
    const code = await hostSharing(gm, "gm-2", "fabula-2");
    await joinSharing(player, "p-2", "Bo", code);
    const host = await summary(gm.page);
    const sent = (await gm.page.evaluate(() => window.__maps.packedMap())) as { packing: string };
    assert.equal(sent.packing, "gzip-base64-grids");
    const got = await waitFor(
      () => summary(player.page),
      (s) => s.name === "Exact",
    );
    // Every height written as the host's own decimal: the same text means the same numbers.
    assert.ok(got.tiles === host.tiles, "the player's heights equal the host's");
    assert.ok(host.tiles.length > 9 * 1089 * 15, "the heights are long decimals");

    // Hostile and earlier forms, in order: a height that is no number, then the map as JSON text under a new name.
    await gm.page.evaluate(async () => {
      window.__maps.send("mundus:map-data", await window.__maps.packedMap({ name: "Broken", height: [2000, NaN] }));
    });
    const failure = await waitFor(
      () => player.page.evaluate(() => window.__maps.sharedMapFailure()),
      (f) => f !== null,
    );
    assert.match(
      String(failure),
      /^The map the GERENS shared could not be read: mundus:map-data\.tiles\[1\]\.heights\[27\]\[20\] is not a finite number/,
    );
    await settled(player.page);
    assert.deepEqual(await summary(player.page), got);

    await gm.page.evaluate(async () => {
      window.__maps.send("mundus:map-data", await window.__maps.textPackedMap("Earlier form"));
    });
    const earlier = await waitFor(
      () => summary(player.page),
      (s) => s.name === "Earlier form",
    );
    assert.equal(earlier.tiles, host.tiles);
    assert.equal(await player.page.evaluate(() => window.__maps.sharedMapFailure()), null);
    assert.deepEqual(gm.pageErrors, []);
    assert.deepEqual(player.pageErrors, []);
  });
});
