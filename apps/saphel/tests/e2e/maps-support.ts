// Shared set-up of the map sync browser tests and benchmark: the test-only
// maps page built and served on a free loopback port, and a browser context
// per peer pointed at the relay with no ICE servers (loopback only).
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser } from "playwright-core";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";
import type { Peer } from "./sessions-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

export function serveMapsPage(): Promise<StaticServer> {
  return serveTestPage(join(appRoot, "tests", "e2e", "maps-page"), { configFile: join(appRoot, "vite.config.ts") });
}

export async function openMapsPeer(browser: Browser, siteUrl: string, apiBase: string): Promise<Peer> {
  const context = await browser.newContext({ viewport: { width: 400, height: 300 } });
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
  const started = Date.now();
  page.on("console", (message) =>
    consoleLines.push(
      process.env.WORLD_MAPS_TRACE
        ? `${Date.now() - started} ${message.type()}: ${message.text()}`
        : `${message.type()}: ${message.text()}`,
    ),
  );
  await page.goto(siteUrl);
  await page.waitForFunction(() => "__maps" in window);
  return { context, page, consoleLines, pageErrors, close: () => context.close() };
}
