// What the browser tests on the screens' test page share: the page built and
// served, Chromium with software WebGL, and calls into the page's test API.
import { join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";
import { SOFTWARE_WEBGL_FLAGS } from "./world-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

/** Builds and serves the page before the file's tests and launches Chromium; both end after them. */
export function serveScreensPage(): { site: () => StaticServer; browser: () => Browser } {
  let site: StaticServer;
  let browser: Browser;
  before(async () => {
    site = await serveTestPage(join(appRoot, "tests", "e2e", "screens-page"), {
      configFile: join(appRoot, "vite.config.ts"),
    });
    browser = await launchChromium(SOFTWARE_WEBGL_FLAGS);
  });
  after(async () => {
    await browser?.close();
    await site?.close();
  });
  return { site: () => site, browser: () => browser };
}

type Api = Record<string, (...args: never[]) => unknown>;

/** Calls `name` of the page's test API with these arguments. */
export function callScreens<T>(page: Page, name: string, ...args: unknown[]): Promise<T> {
  return page.evaluate(
    ([fn, values]) => (window as unknown as { __screens: Api })["__screens"][fn](...(values as never[])),
    [name, args] as const,
  ) as Promise<T>;
}
