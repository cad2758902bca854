// Shared set-up of the session browser tests and benchmark: the test-only
// sessions page (kept out of the app bundle) built and served on a free
// loopback port, and browser contexts for the peers, each pointed at the
// relay it is given and using no ICE servers (loopback only).
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, BrowserContext, Page } from "playwright-core";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

export type SessionsSite = StaticServer;

export function serveSessionsPage(): Promise<SessionsSite> {
  return serveTestPage(join(appRoot, "tests", "e2e", "sessions-page"), { configFile: join(appRoot, "vite.config.ts") });
}

export interface Peer {
  readonly context: BrowserContext;
  readonly page: Page;
  readonly consoleLines: string[];
  readonly pageErrors: string[];
  close(): Promise<void>;
}

export interface PeerPageOptions {
  /** The global the page defines once it is ready. */
  ready?: string;
  viewport?: { width: number; height: number };
}

export async function openPeer(
  browser: Browser,
  siteUrl: string,
  apiBase: string,
  { ready = "__sessions", viewport = { width: 900, height: 800 } }: PeerPageOptions = {},
): Promise<Peer> {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(
    ({ base }) => {
      const w = window as unknown as Record<string, unknown>;
      w.__SAPHEL_API_BASE__ = base;
      w.__SAPHEL_ICE_SERVERS__ = [];
    },
    { base: apiBase },
  );
  const page = await context.newPage();
  const consoleLines: string[] = [];
  const pageErrors: string[] = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  await page.goto(siteUrl);
  await page.waitForFunction((name) => name in window, ready);
  return { context, page, consoleLines, pageErrors, close: () => context.close() };
}
