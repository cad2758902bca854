// Peer sessions between the real desktop host (its test build under Xvfb,
// WebRTC through the native bridge on loopback) and Chromium players and
// hosts, and between two desktop hosts, through the service stand-in's relay.
// The desktop side is played by sessions-host/probe.ts inside the host; this
// file drives Chromium, and the sides meet through a mailbox on 127.0.0.1.
// Needs the native build. Run: scripts/test.d/46-host-sessions.sh
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import { startStandIn, type StandIn } from "./harness/standIn";
import { bigText } from "./sessions-host/bigText";
import { hostFindings, startDesktopHost, type DesktopHost } from "./sessions-host/desktopHost";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";
import {
  BIG_LENGTH,
  BURST,
  burstLines,
  DESK_HOST,
  DESK_PLAYER,
  LINES,
  WEB_ANN,
  WEB_BOB,
  WEB_DAN,
  WEB_GM,
} from "./sessions-host/script";
import { openPeer, serveSessionsPage, type Peer, type SessionsSite } from "./sessions-support";

const here = fileURLToPath(new URL(".", import.meta.url));
const repoRoot = join(here, "..", "..", "..", "..");
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");

let service: StandIn;
let site: SessionsSite;
let browser: Browser;
let box: Mailbox;
let work: string;
let host: DesktopHost | undefined;
let pair: DesktopHost[] = [];
const peers: Peer[] = [];

before(async () => {
  assert.ok(
    existsSync(probeBinary),
    `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`,
  );
  work = mkdtempSync(join(tmpdir(), "saphel-sessions-host-"));
  [service, site, browser, box] = await Promise.all([
    startStandIn(),
    serveSessionsPage(),
    launchChromium(),
    startMailbox(),
  ]);
  host = await startDesktopHost({
    probeBinary,
    folder: join(work, "desk"),
    standInBase: service.baseUrl,
    mailboxUrl: box.url,
    plan: "chromium",
  });
  // A probe that gives up wakes every wait of this side at once.
  void box.get("probe-failed", 120_000).then(
    (reason) => {
      for (const key of [
        "desk-code",
        "desk-checked-ann",
        "desk-saw-ann-leave",
        "desk-closed",
        "desk-left",
        "desk-rejoined",
        "desk-code-again",
        "desk-reloading",
      ])
        box.put(key, `probe failed: ${reason}`);
    },
    () => {},
  );
});

after(async () => {
  for (const peer of peers) await peer.close().catch(() => {});
  await Promise.allSettled(hosts().map((h) => h.stop()));
  await Promise.allSettled([browser?.close(), service?.stop(), site?.close(), box?.close()]);
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT) for (const h of hosts()) console.log(h.output());
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const hosts = () => [host, ...pair].filter((h): h is DesktopHost => h !== undefined);

interface WebPeer extends Peer {
  /** Relay messages of type "peer-left" that were kept from this page. */
  droppedPeerLeft: number;
}

/**
 * A Chromium peer on the test-only sessions page. With `hidePeerLeft`, the
 * relay's "peer-left" never reaches it: whatever it then learns of the other
 * side going away came over WebRTC itself.
 */
async function webPeer(hidePeerLeft = false): Promise<WebPeer> {
  const opened = await openPeer(browser, site.url, service.baseUrl);
  const peer: WebPeer = Object.assign(opened, { droppedPeerLeft: 0 });
  peers.push(peer);
  if (hidePeerLeft) {
    await peer.page.routeWebSocket(/\/relay\/ws$/, (socket) => {
      const relay = socket.connectToServer();
      socket.onMessage((message) => relay.send(message));
      relay.onMessage((message) => {
        if (typeof message === "string" && (JSON.parse(message) as { type?: string }).type === "peer-left")
          peer.droppedPeerLeft += 1;
        else socket.send(message);
      });
    });
  }
  return peer;
}

async function say(page: Page, text: string): Promise<void> {
  await page.getByPlaceholder("Type a message...").fill(text);
  await page.getByPlaceholder("Type a message...").press("Enter");
}

async function waitForLine(page: Page, text: string): Promise<void> {
  await page.locator("[data-taberna-text]", { hasText: text }).first().waitFor({ timeout: 15_000 });
}

const chatTexts = (page: Page) => page.evaluate(() => window.__sessions.p2p.getState().messages.map((m) => m.text));

async function channelOpenTo(page: Page, peerId: string): Promise<void> {
  await page.waitForFunction(
    (id) =>
      window.__sessions.p2p
        .getState()
        .manager?.getConnectedPeers()
        .some((p) => p.id === id) === true,
    peerId,
    { timeout: 15_000 },
  );
}

/** Starts recording what happens to the channel and connection to `peerId`, in order. */
async function watchLink(page: Page, peerId: string): Promise<void> {
  await page.evaluate((id) => {
    const manager = window.__sessions.p2p.getState().manager!;
    const channel = manager.dataChannels.get(id) as unknown as EventTarget & { readyState: string };
    const connection = manager.peers.get(id) as unknown as EventTarget & { connectionState: string };
    const log: string[] = [];
    (window as unknown as Record<string, unknown>).__link = { channel, log };
    // Noted before the page's own handler runs: what the page does about it comes after.
    const pageOnClose = (channel as unknown as { onclose: ((event: Event) => void) | null }).onclose;
    (channel as unknown as { onclose: (event: Event) => void }).onclose = (event) => {
      log.push("channel closed");
      pageOnClose?.call(channel, event);
    };
    connection.addEventListener("connectionstatechange", () => log.push(`connection ${connection.connectionState}`));
  }, peerId);
}

async function linkClosed(page: Page): Promise<string[]> {
  await page.waitForFunction(
    () => (window as unknown as { __link: { channel: { readyState: string } } }).__link.channel.readyState === "closed",
    null,
    {
      timeout: 15_000,
    },
  );
  return page.evaluate(() => (window as unknown as { __link: { log: string[] } }).__link.log);
}

interface Received {
  type: string;
  from: string;
  n?: number;
  big?: string;
}

async function receivedBy(page: Page, count: number): Promise<Received[]> {
  await page.waitForFunction((n) => window.__sessions.received.length >= n, count, { timeout: 15_000 });
  return page.evaluate(() =>
    window.__sessions.received.map((m) => {
      const payload = m.payload as { n?: number; big?: string };
      return {
        type: m.type,
        from: m.from,
        ...(payload.n !== undefined ? { n: payload.n } : {}),
        ...(payload.big !== undefined ? { big: payload.big } : {}),
      };
    }),
  );
}

function assertBig(got: string | undefined, want: string, what: string): void {
  assert.equal(typeof got, "string", `${what}: no text arrived`);
  if (got !== want) {
    const at = [...want].findIndex((_, i) => got![i] !== want[i]);
    assert.fail(`${what}: ${got!.length} characters, want ${want.length}; first difference near ${at}`);
  }
}

describe("peer sessions with the desktop host over the native bridge", { concurrency: false }, () => {
  it("the desktop hosts two Chromium players: chat along the star, a 300 KiB message each way, leaving and closing are seen", async () => {
    const code = await box.get("desk-code", 60_000);
    assert.match(code, /^[A-Z]{4}$/);

    // Bob never hears of the host leaving through the relay: only WebRTC can close his channel.
    // Both join at the same moment: the host negotiates with each without mixing them up.
    const [ann, bob] = await Promise.all([webPeer(), webPeer(true)]);
    const players = [
      [ann, WEB_ANN],
      [bob, WEB_BOB],
    ] as const;
    await Promise.all(
      players.map(async ([peer, who]) => {
        assert.equal(
          await peer.page.evaluate(([p, t]) => window.__sessions.join(p.id, p.name, t), [who, code] as const),
          "joined",
        );
        await channelOpenTo(peer.page, DESK_HOST.id);
        await peer.page.evaluate(() => window.__sessions.collect());
      }),
    );
    const hostLines = [LINES.deskHostHello, ...burstLines("desk")];
    for (const peer of [ann, bob]) {
      await waitForLine(peer.page, hostLines[BURST]!);
      assert.deepEqual(await chatTexts(peer.page), hostLines, "the host's lines arrive once each, in order");
    }
    await say(ann.page, LINES.annHello);
    await ann.page.evaluate(
      (lines) => lines.forEach((line) => window.__sessions.p2p.getState().sendChat(line)),
      burstLines("ann"),
    );
    await say(bob.page, LINES.bobHello);

    const got = await receivedBy(ann.page, 3);
    assert.deepEqual(
      got.map(({ big: _, ...rest }) => rest),
      [
        { type: "map:stroke", from: DESK_HOST.id, n: 1 },
        { type: "mundus:map-data", from: DESK_HOST.id },
        { type: "map:stroke", from: DESK_HOST.id, n: 2 },
      ],
    );
    assertBig(got[1]?.big, bigText("desk", BIG_LENGTH), "a 300 KiB message from the native host");

    await ann.page.evaluate(
      ([to, big]) => window.__sessions.p2p.getState().sendData("mundus:player-placed-fabrica", { big }, to),
      [DESK_HOST.id, bigText("web", BIG_LENGTH)] as const,
    );
    await say(ann.page, LINES.annGotMap);
    assert.equal(await box.get("desk-checked-ann"), "");
    assert.deepEqual(await chatTexts(ann.page), [...hostLines, LINES.annHello, ...burstLines("ann"), LINES.annGotMap]);
    assert.equal(await ann.page.evaluate(() => window.__sessions.received.length), 3, "nothing arrived twice");
    await ann.page.evaluate(() => window.__sessions.leave());

    // Ann comes back once the host has seen her go.
    assert.equal(await box.get("desk-saw-ann-leave"), "");
    assert.equal(
      await ann.page.evaluate(([p, t]) => window.__sessions.join(p.id, p.name, t), [WEB_ANN, code] as const),
      "joined",
    );
    await channelOpenTo(ann.page, DESK_HOST.id);
    await waitForLine(ann.page, LINES.deskHostClosing);
    assert.deepEqual(await chatTexts(ann.page), [LINES.welcomeBack, LINES.deskHostClosing]);

    await watchLink(bob.page, DESK_HOST.id);
    await waitForLine(bob.page, LINES.deskHostClosing);
    // The host forwards nothing: Bob never saw Ann's lines or her map.
    assert.deepEqual(await chatTexts(bob.page), [
      ...hostLines,
      LINES.bobHello,
      LINES.welcomeBack,
      LINES.deskHostClosing,
    ]);
    assert.equal(await bob.page.evaluate(() => window.__sessions.received.length), 0);
    box.put("bob-heard", "");
    assert.equal(await box.get("desk-closed"), "");
    const log = await linkClosed(bob.page);
    assert.equal(
      log[0],
      "channel closed",
      `the player's channel closed before anything else happened: ${JSON.stringify(log)}`,
    );
    assert.deepEqual(await bob.page.evaluate(() => window.__sessions.p2p.getState().manager?.getConnectedPeers()), []);
    assert.ok(bob.droppedPeerLeft >= 1, "the relay did report the host leaving (and it was kept from the page)");
    // Ann, who hears it from the relay as well, is out of the session.
    await ann.page.waitForFunction(() => window.__sessions.p2p.getState().status === "disconnected");
    assert.deepEqual(await ann.page.evaluate(() => window.__sessions.p2p.getState().manager?.getConnectedPeers()), []);
    for (const peer of [ann, bob]) assert.deepEqual(peer.pageErrors, []);
  });

  it("Chromium hosts: the desktop player chats both ways, a 300 KiB message crosses each way, leaving and the host's end are seen", async () => {
    const gm = await webPeer(true);
    const code = await gm.page.evaluate((p) => window.__sessions.host(p.id, p.name, "fabula-web"), WEB_GM);
    // The relay has the session once it answered the host's socket.
    await gm.page.waitForFunction(() => window.__sessions.p2p.getState().status === "connected");
    box.put("web-code", code);
    await channelOpenTo(gm.page, DESK_PLAYER.id);
    await say(gm.page, LINES.webHostHello);
    await waitForLine(gm.page, LINES.deskPlayerHello);

    await gm.page.evaluate(
      ([to, big]) => {
        const send = window.__sessions.p2p.getState().sendData;
        window.__sessions.collect();
        send("map:stroke", { n: 1 }, to);
        send("mundus:map-data", { big }, to);
        send("map:stroke", { n: 2 }, to);
      },
      [DESK_PLAYER.id, bigText("web", BIG_LENGTH)] as const,
    );
    await waitForLine(gm.page, LINES.deskGotMap);
    const got = await receivedBy(gm.page, 1);
    assert.deepEqual(
      got.map((m) => [m.type, m.from]),
      [["mundus:player-placed-fabrica", DESK_PLAYER.id]],
    );
    assertBig(got[0]?.big, bigText("desk", BIG_LENGTH), "a 300 KiB message from the native player");
    assert.deepEqual(await chatTexts(gm.page), [LINES.webHostHello, LINES.deskPlayerHello, LINES.deskGotMap]);

    // The desktop player leaves: the bridge closes the channel, and the host sees it over WebRTC.
    await watchLink(gm.page, DESK_PLAYER.id);
    box.put("web-checked-desk", "");
    assert.equal(await box.get("desk-left"), "");
    const log = await linkClosed(gm.page);
    assert.equal(
      log[0],
      "channel closed",
      `the host's channel closed before anything else happened: ${JSON.stringify(log)}`,
    );
    assert.deepEqual(await gm.page.evaluate(() => window.__sessions.p2p.getState().manager?.getConnectedPeers()), []);
    assert.ok(gm.droppedPeerLeft >= 1, "the relay did report the player leaving (and it was kept from the page)");

    // The player comes back; then the Chromium host ends the session (the probe checks its side).
    box.put("web-ready-again", "");
    assert.equal(await box.get("desk-rejoined"), "");
    await channelOpenTo(gm.page, DESK_PLAYER.id);
    await gm.page.evaluate(() => window.__sessions.leave());
    assert.deepEqual(gm.pageErrors, []);
  });

  it("the desktop page reloading mid-session closes its players' channels", async () => {
    const code = await box.get("desk-code-again");
    const dan = await webPeer(true);
    assert.equal(
      await dan.page.evaluate(([p, t]) => window.__sessions.join(p.id, p.name, t), [WEB_DAN, code] as const),
      "joined",
    );
    await channelOpenTo(dan.page, DESK_HOST.id);
    await watchLink(dan.page, DESK_HOST.id);
    box.put("dan-watching", "");
    assert.equal(await box.get("desk-reloading"), "");
    const log = await linkClosed(dan.page);
    box.put("dan-saw-close", "");
    assert.equal(
      log[0],
      "channel closed",
      `the player's channel closed before anything else happened: ${JSON.stringify(log)}`,
    );
    assert.deepEqual(await dan.page.evaluate(() => window.__sessions.p2p.getState().manager?.getConnectedPeers()), []);
    assert.deepEqual(dan.pageErrors, []);
  });

  it("the desktop side found everything in order", async () => {
    const { status, lines } = await hostFindings(host!);
    const failures = lines.filter((line) => line.startsWith("FAIL"));
    assert.deepEqual(failures, [], `host output:\n${host!.output()}`);
    assert.ok(
      lines.some((line) => line.includes("Dan saw his channel close while the host was still running")),
      `the probe did not finish:\n${host!.output()}`,
    );
    assert.equal(status, 0, `the probe exited with ${String(status)}`);
  });

  it("two desktop hosts in one session: chat both ways, a 300 KiB message each way, the player leaving", async () => {
    pair = await Promise.all(
      (["pair-host", "pair-player"] as const).map((plan) =>
        startDesktopHost({
          probeBinary,
          folder: join(work, plan),
          standInBase: service.baseUrl,
          mailboxUrl: box.url,
          plan,
        }),
      ),
    );
    const [gerda, piet] = await Promise.all(pair.map((h) => hostFindings(h)));
    const output = pair.map((h) => h.output()).join("\n---\n");
    assert.deepEqual(
      [...gerda!.lines, ...piet!.lines].filter((line) => line.startsWith("FAIL")),
      [],
      output,
    );
    assert.ok(
      gerda!.lines.some((line) => line.includes("the desktop host sees the desktop player leave")),
      `the host's plan did not finish:\n${output}`,
    );
    assert.ok(
      piet!.lines.some((line) => line.includes("the desktop player left")),
      `the player's plan did not finish:\n${output}`,
    );
    assert.deepEqual([gerda!.status, piet!.status], [0, 0]);
  });
});
