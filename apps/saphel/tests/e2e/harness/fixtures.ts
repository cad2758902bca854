// The fixture of every browser test: one service stand-in, one static server
// for the built page and one Chromium per test file; per test, a reset
// service and as many browser contexts as the test opens (game master,
// players...), each its own profile-like context with separate storage.
// When a test fails, each context leaves a screenshot, a trace and its
// console under test-artifacts/e2e/<file>/<test>/. The trace holds the DOM
// at each step; a filmstrip of the screen besides costs the browser a
// picture of every frame drawn (with software WebGL, a third or more of a
// file's processor time), so it is taken only when SAPHEL_E2E_FILMSTRIP=1.
import { mkdirSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, test } from "node:test";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./browser";
import { artifactsDir, pageDist } from "./paths";
import { startStandIn, type StandIn } from "./standIn";
import { serveStatic, type StaticServer } from "./staticServer";

/**
 * The global the page reads, when present, in place of the build's service
 * base URL. The harness sets it before any page script runs.
 */
export const API_BASE_GLOBAL = "__SAPHEL_API_BASE__";

const FILMSTRIP = process.env.SAPHEL_E2E_FILMSTRIP === "1";

export interface OpenPageOptions {
  /** Base URL the page should use; the stand-in's by default. */
  apiBase?: string;
  /** Page path to open; "/" by default. */
  path?: string;
  /** Cookies and local storage the context starts with (another context's `storageState()`). */
  storageState?: Awaited<ReturnType<BrowserContext["storageState"]>>;
  /** Scripts run in every page of the context before the page's own, from the first load on. */
  initScripts?: string[];
}

export interface Person {
  readonly role: string;
  readonly context: BrowserContext;
  readonly page: Page;
  /** Console lines and uncaught page errors, in order. */
  readonly console: string[];
  readonly pageErrors: string[];
}

export interface E2E {
  readonly service: StandIn;
  /** Address of the built page's index. */
  readonly pageUrl: string;
  /** Opens the page for one person in a fresh browser context. */
  openPage(role: string, options?: OpenPageOptions): Promise<Person>;
}

interface Shared {
  service: StandIn;
  server: StaticServer;
  browser: Browser;
}

let shared: Promise<Shared> | undefined;
let extraBrowserFlags: readonly string[] = [];

/** Chromium flags this test file needs besides the common ones; call before the first test runs. */
export function addBrowserFlags(flags: readonly string[]): void {
  extraBrowserFlags = flags;
}

function setUp(): Promise<Shared> {
  shared ??= (async () => {
    const [service, server, browser] = await Promise.all([
      startStandIn(),
      serveStatic(pageDist),
      launchChromium(extraBrowserFlags),
    ]);
    return { service, server, browser };
  })();
  return shared;
}

after(async () => {
  if (shared === undefined) return;
  const { service, server, browser } = await shared;
  await Promise.allSettled([browser.close(), server.close(), service.stop()]);
});

/** Makes every page of the context use this service base URL. */
export async function pointAtService(context: BrowserContext, baseUrl: string): Promise<void> {
  await context.addInitScript({ content: `window[${JSON.stringify(API_BASE_GLOBAL)}] = ${JSON.stringify(baseUrl)};` });
}

function slug(text: string): string {
  return (
    text
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-|-$/g, "")
      .slice(0, 80) || "test"
  );
}

async function keepArtifacts(folder: string, people: Person[]): Promise<void> {
  mkdirSync(folder, { recursive: true });
  for (const person of people) {
    const name = slug(person.role);
    await person.page.screenshot({ path: join(folder, `${name}.png`), fullPage: true }).catch(() => {});
    await person.context.tracing.stop({ path: join(folder, `${name}-trace.zip`) }).catch(() => {});
    writeFileSync(
      join(folder, `${name}-console.txt`),
      [...person.console, ...person.pageErrors.map((e) => `[pageerror] ${e}`)].join("\n"),
    );
  }
}

/** A browser test. The body gets the service, the page address and openPage. */
export function e2eTest(name: string, body: (e2e: E2E) => Promise<void>, options: { timeoutMs?: number } = {}): void {
  test(name, { timeout: options.timeoutMs ?? 180_000 }, async () => {
    const { service, server, browser } = await setUp();
    await service.reset();
    const people: Person[] = [];
    const e2e: E2E = {
      service,
      pageUrl: server.url,
      async openPage(role, open = {}) {
        const context = await browser.newContext(open.storageState ? { storageState: open.storageState } : {});
        await pointAtService(context, open.apiBase ?? service.baseUrl);
        for (const content of open.initScripts ?? []) await context.addInitScript({ content });
        await context.tracing.start({ screenshots: FILMSTRIP, snapshots: true });
        const page = await context.newPage();
        const person: Person = { role, context, page, console: [], pageErrors: [] };
        page.on("console", (message) => person.console.push(`[${message.type()}] ${message.text()}`));
        page.on("pageerror", (error) => person.pageErrors.push(error.message));
        people.push(person);
        await page.goto(new URL(open.path ?? "/", server.url).href);
        return person;
      },
    };
    let failure: unknown;
    try {
      await body(e2e);
    } catch (error) {
      failure = error;
      const file = basename(process.argv[1] ?? "e2e").replace(/\.e2e\.ts$/, "");
      await keepArtifacts(join(artifactsDir, file, slug(name)), people);
    } finally {
      for (const person of people) {
        if (failure === undefined) await person.context.tracing.stop().catch(() => {});
        await person.context.close().catch(() => {});
      }
    }
    if (failure !== undefined) throw failure;
  });
}
