// Shared set-up of the map sync browser tests and benchmark: the test-only
// maps page built and served on a free loopback port, and a browser context
// per peer pointed at the relay with no ICE servers (loopback only).
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser } from "playwright-core";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";
import { openPeer, type Peer } from "./sessions-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

export function serveMapsPage(): Promise<StaticServer> {
  return serveTestPage(join(appRoot, "tests", "e2e", "maps-page"), { configFile: join(appRoot, "vite.config.ts") });
}

export function openMapsPeer(browser: Browser, siteUrl: string, apiBase: string): Promise<Peer> {
  return openPeer(browser, siteUrl, apiBase, { ready: "__maps", viewport: { width: 400, height: 300 } });
}
