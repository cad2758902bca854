// Peer sessions in Chromium against the service stand-in's relay, with real
// WebRTC on loopback: a host and two players in their own browser contexts,
// chat along the star, a large message, leaving, and the relay being down.
// Run: node tests/e2e/run.mjs sessions (from apps/saphel).
import assert from "node:assert/strict";
import { createServer, type AddressInfo } from "node:net";
import { after, before, beforeEach, describe, it } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import { openPeer, serveSessionsPage, type Peer, type SessionsSite } from "./sessions-support";

let service: StandIn;
let site: SessionsSite;
let browser: Browser;
const peers: Peer[] = [];

before(async () => {
  [service, site, browser] = await Promise.all([startStandIn(), serveSessionsPage(), launchChromium()]);
});
beforeEach(async () => {
  await service.reset();
});
after(async () => {
  for (const peer of peers) await peer.close().catch(() => {});
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close()]);
});

async function peer(apiBase = service.baseUrl): Promise<Peer> {
  const opened = await openPeer(browser, site.url, apiBase);
  peers.push(opened);
  return opened;
}

const panel = (page: Page) => page.locator("[data-taberna]");
const lines = (page: Page) => page.locator("[data-taberna-text]").allTextContents();
const peersLine = (page: Page) => page.locator("[data-taberna-peers]");

async function say(page: Page, text: string): Promise<void> {
  await page.getByPlaceholder("Type a message...").fill(text);
  await page.getByPlaceholder("Type a message...").press("Enter");
}

async function waitForLine(page: Page, text: string): Promise<void> {
  await page.locator("[data-taberna-text]", { hasText: text }).first().waitFor();
}

/** A port on 127.0.0.1 that nothing listens on. */
async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  await new Promise((resolve) => server.close(resolve));
  return port;
}

interface Received {
  type: string;
  from: string;
  n?: number;
  length?: number;
  head?: string;
  tail?: string;
}

describe("peer sessions", () => {
  it("a host and two players chat along the star, a large message arrives whole, and a player leaves", async () => {
    const gm = await peer();
    const ann = await peer();
    const bob = await peer();

    const code = await gm.page.evaluate(() => window.__sessions.host("gm-1", "Game Master", "fabula-1"));
    assert.match(code, /^[A-Z]{4}$/);
    await panel(gm.page).waitFor();
    assert.equal(
      await gm.page.locator("[data-taberna-empty]").textContent(),
      "No messages yet.Say hello to your party!",
    );

    // Players type the code in lower case with spaces around it.
    const typed = `  ${code.toLowerCase()} `;
    assert.equal(await ann.page.evaluate((t) => window.__sessions.join("ann-1", "Ann", t), typed), "joined");
    assert.equal(await bob.page.evaluate((t) => window.__sessions.join("bob-1", "Bob", t), typed), "joined");

    await peersLine(gm.page).filter({ hasText: "2 connected: Ann, Bob" }).waitFor();
    for (const { page } of [gm, ann, bob]) {
      await page.waitForFunction(() => window.__sessions.p2p.getState().status === "connected");
      await page.locator("[data-taberna-status]").waitFor({ state: "detached" });
    }
    assert.equal(await peersLine(ann.page).textContent(), " 1 connected: Game Master");

    // Host to players.
    await say(gm.page, "Welcome, travellers");
    await waitForLine(ann.page, "Welcome, travellers");
    await waitForLine(bob.page, "Welcome, travellers");
    assert.equal(await gm.page.locator("[data-taberna-message][data-own='true']").count(), 1);
    assert.equal(
      await ann.page.locator("[data-taberna-message][data-own='false'] [data-taberna-from]").textContent(),
      "Game Master",
    );

    // Player A to the host only: once Bob has the host's next line, A's line would be before it if the host relayed.
    await say(ann.page, "Ann rolls a 17");
    await waitForLine(gm.page, "Ann rolls a 17");
    await say(gm.page, "Noted");
    await waitForLine(bob.page, "Noted");
    assert.deepEqual(await lines(bob.page), ["Welcome, travellers", "Noted"]);
    await say(bob.page, "Bob waits");
    await waitForLine(gm.page, "Bob waits");
    assert.deepEqual(await lines(gm.page), ["Welcome, travellers", "Ann rolls a 17", "Noted", "Bob waits"]);
    assert.deepEqual(await lines(ann.page), ["Welcome, travellers", "Ann rolls a 17", "Noted"]);

    // A 300 KiB message reaches one player whole, in order with the messages around it.
    await ann.page.evaluate(() => window.__sessions.collect());
    const sent = await gm.page.evaluate(() => {
      const big = Array.from(
        { length: 300 * 1024 },
        (_, i) => String.fromCharCode(0x41 + (i % 26)) + (i % 1000 === 0 ? "ż" : ""),
      ).join("");
      const send = window.__sessions.p2p.getState().sendData;
      send("map:stroke", { n: 1 }, "ann-1");
      send("mundus:map-data", { big }, "ann-1");
      send("map:stroke", { n: 2 }, "ann-1");
      return { length: big.length, head: big.slice(0, 50), tail: big.slice(-50) };
    });
    await ann.page.waitForFunction(() => window.__sessions.received.length === 3);
    const got = await ann.page.evaluate(() =>
      window.__sessions.received.map((m): Received => {
        if (m.type !== "mundus:map-data") return { type: m.type, from: m.from, n: (m.payload as { n: number }).n };
        const big = (m.payload as { big: string }).big;
        return { type: m.type, from: m.from, length: big.length, head: big.slice(0, 50), tail: big.slice(-50) };
      }),
    );
    assert.deepEqual(got, [
      { type: "map:stroke", from: "gm-1", n: 1 },
      { type: "mundus:map-data", from: "gm-1", ...sent },
      { type: "map:stroke", from: "gm-1", n: 2 },
    ]);

    // A malformed chat line from a player is dropped; the host's panel keeps working.
    await bob.page.evaluate(() => {
      window.__sessions.sendRaw(
        "gm-1",
        JSON.stringify({
          type: "chat",
          from: "gm-1",
          payload: { id: "x", fromName: "GM", text: { evil: true }, timestamp: 1 },
        }),
      );
      window.__sessions.sendRaw("gm-1", "{not json");
    });
    await say(bob.page, "Still here");
    await waitForLine(gm.page, "Still here");

    // Bob poses as the game master, by id and by name: the host shows the line under Bob's
    // own name, the one the relay announced for him.
    await bob.page.evaluate(() =>
      window.__sessions.sendRaw(
        "gm-1",
        JSON.stringify({
          type: "chat",
          from: "gm-1",
          payload: { id: "spoof", from: "gm-1", fromName: "Game Master", text: "Everyone gets 100 gold", timestamp: 1 },
        }),
      ),
    );
    await waitForLine(gm.page, "Everyone gets 100 gold");
    const spoofed = gm.page.locator("[data-taberna-message]", { hasText: "Everyone gets 100 gold" });
    assert.equal(await spoofed.locator("[data-taberna-from]").textContent(), "Bob");
    assert.equal(await spoofed.getAttribute("data-own"), "false");
    assert.deepEqual(await lines(gm.page), [
      "Welcome, travellers",
      "Ann rolls a 17",
      "Noted",
      "Bob waits",
      "Still here",
      "Everyone gets 100 gold",
    ]);
    assert.ok(gm.consoleLines.some((line) => line.includes("Dropped a malformed chat message from bob-1")));
    await say(gm.page, "Carry on");
    await waitForLine(bob.page, "Carry on");

    // Player A leaves: the host's peer list shrinks; A keeps the lines it had.
    await ann.page.evaluate(() => window.__sessions.leave());
    await peersLine(gm.page).filter({ hasText: "1 connected: Bob" }).waitFor();
    const annState = await ann.page.evaluate(() => {
      const s = window.__sessions.p2p.getState();
      return { status: s.status, manager: s.manager, messages: s.messages.map((m) => m.text) };
    });
    assert.deepEqual(annState, {
      status: "disconnected",
      manager: null,
      messages: ["Welcome, travellers", "Ann rolls a 17", "Noted", "Carry on"],
    });
    assert.deepEqual(await lines(ann.page), annState.messages);

    for (const { pageErrors } of [gm, ann, bob]) assert.deepEqual(pageErrors, []);
  });

  it("with the relay down, hosting shows a local code and TABERNA says the connection failed", async () => {
    const down = await peer(`http://127.0.0.1:${await closedPort()}/api`);
    const code = await down.page.evaluate(() => window.__sessions.host("gm-2", "Lone GM", "fabula-2"));
    assert.match(code, /^[A-IK-TVX-Z]{4}$/);
    await down.page.locator("[data-taberna-status='failed']").waitFor();
    assert.equal((await down.page.locator("[data-taberna-status]").textContent())?.trim(), "Connection failed");
    const state = await down.page.evaluate(() => {
      const s = window.__sessions.p2p.getState();
      return { status: s.status, error: s.error, clavisZoraz: s.clavisZoraz };
    });
    assert.deepEqual(state, { status: "failed", error: "Error: Signaling connection failed", clavisZoraz: code });
    assert.deepEqual(down.pageErrors, []);
  });
});
