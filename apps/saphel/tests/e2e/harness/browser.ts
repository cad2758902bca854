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

/** Launches Chromium with the common flags and any a test file adds. */
export function launchChromium(extraFlags: readonly string[] = []): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_FLAGS, ...extraFlags] });
}

/** Chromium on a profile folder of the caller's, kept across reloads and new pages until closed. */
export function launchChromiumWithProfile(profileDir: string): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
  });
}
