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

/** The game master hosts a session and shares its maps; resolves with the session's code. */
export function hostSharing(gm: Peer, id: string, fabula: string): Promise<string> {
  return gm.page.evaluate(
    async ([id, fabula]) => {
      const code = await window.__maps.host(id, "Game Master", fabula);
      window.__maps.startSync();
      return code;
    },
    [id, fabula] as const,
  );
}

/** A player joins the session of `code` and follows the host's maps. */
export function joinSharing(player: Peer, id: string, name: string, code: string): Promise<void> {
  return player.page.evaluate(
    async ([id, name, code]) => {
      await window.__maps.join(id, name, code);
      window.__maps.startSync();
    },
    [id, name, code] as const,
  );
}
