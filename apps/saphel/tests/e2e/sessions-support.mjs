// Shared set-up of the session specs and benchmark: the test-only sessions
// page built and served on a free loopback port, and Chromium contexts that
// may use loopback WebRTC, each pointed at the relay it is given.
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";
import { build } from "vite";
import { appRoot, CHROMIUM_FLAGS } from "./shell-support.mjs";

export { startStandIn } from "./shell-support.mjs";

export const WEBRTC_FLAGS = ["--allow-loopback-in-peer-connection", "--disable-features=WebRtcHideLocalIpsWithMdns"];

/** Builds the sessions test page (outside the app bundle) and serves it. */
export async function serveSessionsPage() {
  const outDir = mkdtempSync(join(tmpdir(), "saphel-sessions-page-"));
  await build({
    configFile: join(appRoot, "vite.config.ts"),
    root: join(appRoot, "tests", "e2e", "sessions-page"),
    logLevel: "error",
    build: { outDir, emptyOutDir: true },
  });
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".png": "image/png" };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = normalize(join(outDir, path === "/" ? "index.html" : path));
    if (!file.startsWith(outDir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    async stop() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/** One Chromium (playwright gives it a fresh temporary profile); contexts are opened per peer. */
export async function launchChromium() {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [...CHROMIUM_FLAGS, ...WEBRTC_FLAGS],
  });
  return { browser, close: () => browser.close() };
}

/** A peer: its own browser context on the sessions page, with the relay base and no ICE servers (loopback). */
export async function openPeer(browser, siteUrl, apiBase) {
  const context = await browser.newContext({ viewport: { width: 900, height: 800 } });
  await context.addInitScript((base) => {
    window.__SAPHEL_API_BASE__ = base;
    window.__SAPHEL_ICE_SERVERS__ = [];
  }, apiBase);
  const page = await context.newPage();
  const pageErrors = [];
  const consoleLines = [];
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  await page.goto(siteUrl);
  await page.waitForFunction(() => window.__sessions !== undefined);
  return { context, page, pageErrors, consoleLines, close: () => context.close() };
}
