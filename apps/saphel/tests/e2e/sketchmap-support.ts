// Shared set-up of the sketch map's browser tests and benchmark: the test-only
// sketch map page built and served on a free loopback port, and peers opened
// on it the way the session tests open theirs.
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { openPeer, type Peer, type SessionsSite } from "./sessions-support";
import { serveTestPage } from "./harness/testPage";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

export function serveSketchMapPage(): Promise<SessionsSite> {
  return serveTestPage(join(appRoot, "tests", "e2e", "sketchmap-page"), {
    configFile: join(appRoot, "vite.config.ts"),
  });
}

/** A peer on the sketch map page, once its test hooks are there. */
export async function openSketchPeer(browser: Browser, siteUrl: string, apiBase: string): Promise<Peer> {
  const peer = await openPeer(browser, siteUrl, apiBase);
  await peer.page.waitForFunction(() => "__sketch" in window);
  return peer;
}

/** A host and `players` players in one session, each showing its sketch map. */
export async function sketchSession(
  open: () => Promise<Peer>,
  players: number,
): Promise<{ host: Peer; others: Peer[] }> {
  const host = await open();
  const others: Peer[] = [];
  for (let i = 0; i < players; i++) others.push(await open());
  const code = await host.page.evaluate(() => window.__sessions.host("gm-1", "Game Master", "fabula-sketch"));
  for (const [i, peer] of others.entries()) {
    const joined = await peer.page.evaluate(({ id, typed }) => window.__sessions.join(id, id, typed), {
      id: `player-${i + 1}`,
      typed: code,
    });
    if (joined !== "joined") throw new Error(`player ${i + 1} could not join: ${joined}`);
  }
  await host.page.waitForFunction(
    (n) => (window.__sessions.p2p.getState().manager?.getConnectedPeers().length ?? 0) >= n,
    players,
  );
  for (const peer of [host, ...others]) {
    await peer.page.waitForFunction(() => window.__sessions.p2p.getState().status === "connected");
    await peer.page.locator("[data-sketch-canvas]").waitFor();
  }
  return { host, others };
}

export const pixel = (page: Page, x: number, y: number) =>
  page.evaluate(([px, py]) => window.__sketch.pixel(px, py), [x, y] as const);
