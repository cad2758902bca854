// The set-up of a browser test file on the test-only maps page: one served
// page and one Chromium for the file, and a fresh tab on the page for each
// test, with the errors it throws collected.
import { after, before, beforeEach } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveMapsPage } from "./maps-support";

/**
 * Registers the file's hooks; `opened` gets each test's tab once the page's
 * stores are there. Gives the list of the errors the current tab threw.
 */
export function mapsPageForEachTest(
  viewport: { width: number; height: number },
  opened: (page: Page) => void,
): string[] {
  let site: StaticServer;
  let browser: Browser;
  let page: Page | undefined;
  const pageErrors: string[] = [];
  before(async () => {
    [site, browser] = await Promise.all([serveMapsPage(), launchChromium()]);
  });
  after(async () => {
    await Promise.allSettled([browser?.close(), site?.close()]);
  });
  beforeEach(async () => {
    await page?.close();
    page = await browser.newPage({ viewport });
    pageErrors.length = 0;
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    await page.goto(site.url);
    await page.waitForFunction(() => typeof window.__maps === "object");
    opened(page);
  });
  return pageErrors;
}
