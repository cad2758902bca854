// The shared sketch map in Chromium with real WebRTC on loopback and the
// stand-in's relay: a host paints, two players see it; clearing; a player
// cannot paint; a malformed stroke harms nothing after it.
// Run: node tests/e2e/run.mjs sketchmap (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import type { Peer, SessionsSite } from "./sessions-support";
import { openSketchPeer, pixel, serveSketchMapPage, sketchSession } from "./sketchmap-support";

let service: StandIn;
let site: SessionsSite;
let browser: Browser;
const opened: Peer[] = [];

before(async () => {
  [service, site, browser] = await Promise.all([startStandIn(), serveSketchMapPage(), launchChromium()]);
});
beforeEach(async () => {
  await service.reset();
  for (const peer of opened.splice(0)) await peer.close().catch(() => {});
});
after(async () => {
  for (const peer of opened) await peer.close().catch(() => {});
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close()]);
});

async function open(): Promise<Peer> {
  const peer = await openSketchPeer(browser, site.url, service.baseUrl);
  opened.push(peer);
  return peer;
}

const BACKGROUND = [0x1a, 0x1a, 0x24, 255];
const GOLD = [0xc9, 0xa2, 0x27, 255];
const RED = [0xff, 0x00, 0x00, 255];

/** Drags the mouse over the canvas through these canvas points, with the button down. */
async function stroke(page: Page, points: [number, number][]): Promise<void> {
  const at = async ([x, y]: [number, number]) => {
    const point = await page.evaluate(([px, py]) => window.__sketch.clientPoint(px, py), [x, y] as const);
    assert.ok(point, "the canvas is shown");
    return point;
  };
  const first = await at(points[0]);
  await page.mouse.move(first.x, first.y);
  await page.mouse.down();
  for (const point of points) {
    const p = await at(point);
    await page.mouse.move(p.x, p.y);
  }
  await page.mouse.up();
}

async function waitForPixel(page: Page, x: number, y: number, colour: number[]): Promise<void> {
  await page.waitForFunction(
    ([px, py, want]) => JSON.stringify(window.__sketch.pixel(px, py)) === JSON.stringify(want),
    [x, y, colour] as const,
    { timeout: 60_000 },
  );
}

describe("the shared sketch map", () => {
  it("shows the host's strokes on both players' canvases, and clear restores the grid everywhere", async () => {
    const { host, others } = await sketchSession(open, 2);
    assert.equal(await host.page.locator("[data-sketch-overlay]").count(), 0);
    for (const player of others) {
      assert.equal(
        await player.page.locator("[data-sketch-overlay]").textContent(),
        " View only — DM controls the map",
      );
      assert.equal(await player.page.getByRole("button", { name: "Clear" }).count(), 0);
      assert.deepEqual(await pixel(player.page, 100, 100), BACKGROUND);
    }

    await stroke(host.page, [
      [100, 100],
      [300, 200],
    ]);
    assert.deepEqual(await pixel(host.page, 100, 100), GOLD);
    for (const player of others) {
      await waitForPixel(player.page, 100, 100, GOLD);
      await waitForPixel(player.page, 300, 200, GOLD);
      // No line between the two dots: a fast stroke leaves separate dots.
      assert.deepEqual(await pixel(player.page, 200, 150), BACKGROUND);
    }

    // A bigger dot in another colour.
    await host.page.locator("input[type=color]").fill("#ff0000");
    await host.page.locator("input[type=range]").fill("20");
    assert.equal(await host.page.locator("[data-sketch-size]").textContent(), "20px");
    await stroke(host.page, [[500, 400]]);
    for (const player of others) await waitForPixel(player.page, 515, 400, RED);

    await host.page.getByRole("button", { name: "Clear" }).click();
    assert.deepEqual(await pixel(host.page, 100, 100), BACKGROUND);
    for (const player of others) {
      await waitForPixel(player.page, 100, 100, BACKGROUND);
      await waitForPixel(player.page, 500, 400, BACKGROUND);
      assert.deepEqual(await pixel(player.page, 300, 200), BACKGROUND);
      // The grid is back: a line every 32 pixels, drawn as on the host.
      const line = await pixel(player.page, 96, 100);
      assert.notDeepEqual(line, BACKGROUND);
      assert.deepEqual(line, await pixel(host.page, 96, 100));
    }
  });

  it("lets a player paint nothing, and a malformed stroke blocks neither the next stroke nor later handlers", async () => {
    const { host, others } = await sketchSession(open, 2);
    const [ann, bob] = others;
    await ann.page.evaluate(() => window.__sketch.listenAfter());

    // Pressing and dragging on a player's canvas draws and sends nothing.
    await stroke(bob.page, [
      [200, 200],
      [210, 210],
    ]);
    assert.deepEqual(await pixel(bob.page, 200, 200), BACKGROUND);

    await host.page.evaluate(() => {
      const send = window.__sessions.p2p.getState().sendData;
      send("map:stroke", { x: "a", y: 10, color: "#fff", size: 4 });
      send("map:stroke", { x: 50, y: 50, color: "url(javascript:1)", size: 4 });
      send("map:stroke", { x: 1e300, y: 50, color: "#fff", size: 4 });
      send("map:stroke", null);
      send("map:stroke", { x: 150, y: 150, color: "#ff0000", size: 5 });
    });
    await waitForPixel(ann.page, 150, 150, RED);
    await ann.page.waitForFunction(() => window.__sketch.after.length === 5);
    const seen = await ann.page.evaluate(() => window.__sketch.after.map((m) => m.type));
    assert.deepEqual(seen, Array(5).fill("map:stroke"));
    assert.deepEqual(await pixel(ann.page, 50, 50), BACKGROUND);
    // Bob's page drew the good stroke too, and no page met an error.
    await waitForPixel(bob.page, 150, 150, RED);
    for (const peer of [host, ann, bob]) assert.deepEqual(peer.pageErrors, []);
    assert.ok(ann.consoleLines.some((line) => line.includes("Dropped a malformed stroke")));
    // The host never hears its own strokes back.
    assert.deepEqual(await pixel(host.page, 150, 150), BACKGROUND);
  });

  it("shows a player who joins late only an empty grid until the next dot", async () => {
    const { host } = await sketchSession(open, 0);
    await stroke(host.page, [[100, 100]]);
    const late = await open();
    const code = await host.page.evaluate(() => window.__sessions.app.getState().connection);
    assert.equal(code.status, "hosting");
    const joined = await late.page.evaluate(
      (typed) => window.__sessions.join("late-1", "Late", typed),
      (code as { clavisZoraz: string }).clavisZoraz,
    );
    assert.equal(joined, "joined");
    await late.page.locator("[data-sketch-canvas]").waitFor();
    await host.page.waitForFunction(
      () => (window.__sessions.p2p.getState().manager?.getConnectedPeers().length ?? 0) >= 1,
    );
    await late.page.waitForFunction(() => window.__sessions.p2p.getState().status === "connected");
    assert.deepEqual(await pixel(late.page, 100, 100), BACKGROUND);
    await stroke(host.page, [[400, 300]]);
    await waitForPixel(late.page, 400, 300, GOLD);
    assert.deepEqual(await pixel(late.page, 100, 100), BACKGROUND);
  });
});
