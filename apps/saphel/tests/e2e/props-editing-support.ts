// What the prop editing browser tests share: the test-only
// props-editing-page built once per test file and served under the desktop
// host's policy, Chromium with its software WebGL, and one fresh page per
// test with calls into the page's `__propsEditing` functions.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { build } from "vite";
import { serveWithPolicy, type PolicySite } from "./drawplane-support";
import { launchChromium } from "./harness/browser";
import { SOFTWARE_WEBGL_FLAGS } from "./world-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));

export type PageCall = <T>(name: string, ...args: unknown[]) => Promise<T>;

export interface PropsEditingPage {
  page: Page;
  call: PageCall;
  /** Every request the page made beyond its own files. */
  foreign: string[];
}

/**
 * Resolves once the page has asked its own site for something after all it
 * did before: a request it began earlier has been seen by then.
 */
export async function afterEarlierRequests(page: Page): Promise<void> {
  const marker = `__after-earlier-requests-${Date.now()}`;
  await Promise.all([
    page.waitForRequest((request) => request.url().endsWith(marker)),
    page.evaluate((path) => void fetch(`/${path}`).catch(() => {}), marker),
  ]);
}

/** Builds and serves the page and starts Chromium for the test file; gives the opener of one page. */
export function propsEditingPage(): (run: (opened: PropsEditingPage) => Promise<void>) => Promise<void> {
  let outDir = "";
  let site: PolicySite;
  let browser: Browser;

  before(async () => {
    outDir = mkdtempSync(join(tmpdir(), "saphel-props-editing-page-"));
    await build({
      configFile: join(appRoot, "vite.config.ts"),
      root: join(appRoot, "tests", "e2e", "props-editing-page"),
      logLevel: "error",
      build: { outDir, emptyOutDir: true },
    });
    site = await serveWithPolicy(outDir);
    // Headless Chromium has no GPU here: WebGL runs on its software renderer.
    browser = await launchChromium(SOFTWARE_WEBGL_FLAGS);
  });

  after(async () => {
    await browser?.close();
    await site?.close();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
  });

  return async (run) => {
    const context = await browser.newContext({ viewport: { width: 800, height: 800 } });
    try {
      const page = await context.newPage();
      const errors: string[] = [];
      const foreign: string[] = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      page.on("request", (r) => {
        if (!r.url().startsWith(site.url) && !r.url().startsWith("data:")) foreign.push(r.url());
      });
      await page.goto(site.url);
      await page.waitForFunction(() => "__propsEditing" in window);
      const call: PageCall = (name, ...args) =>
        page.evaluate(
          ([fn, values]) =>
            (window as unknown as { __propsEditing: Record<string, (...a: unknown[]) => unknown> }).__propsEditing[fn](
              ...values,
            ),
          [name, args] as const,
        ) as Promise<never>;
      await run({ page, call, foreign });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  };
}
