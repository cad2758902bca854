// Debian's Chromium driven by playwright-core: never a downloaded browser.
// Playwright gives each launch a fresh temporary profile (--user-data-dir);
// a test that needs its own profile folder names one.
import { chromium, type Browser, type BrowserContext } from "playwright-core";

export const CHROMIUM = process.env.SAPHEL_CHROMIUM ?? "/usr/bin/chromium";

export const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // Loopback WebRTC between browser contexts: real local candidates, no mDNS names.
  "--allow-loopback-in-peer-connection",
  "--disable-features=WebRtcHideLocalIpsWithMdns",
];

/**
 * How long a step in the page (a click, a wait for an element or a
 * function) may take before it fails, in place of playwright's 30 s: only a
 * hang comes near it, even on a busy machine with other tests beside.
 */
export const STEP_LIMIT_MS = 90_000;

/** Launches Chromium with the common flags and any a test file adds; its contexts take the step limit. */
export async function launchChromium(extraFlags: readonly string[] = []): Promise<Browser> {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_FLAGS, ...extraFlags],
  });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...options) => {
    const context = await newContext(...options);
    context.setDefaultTimeout(STEP_LIMIT_MS);
    return context;
  };
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...options) => {
    const page = await newPage(...options);
    page.setDefaultTimeout(STEP_LIMIT_MS);
    return page;
  };
  return browser;
}

/** Chromium on a profile folder of the caller's, kept across reloads and new pages until closed. */
export async function launchChromiumWithProfile(profileDir: string): Promise<BrowserContext> {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  context.setDefaultTimeout(STEP_LIMIT_MS);
  return context;
}
