// The browser tests' way of opening the app's built page for one person, for
// benchmarks that drive the whole app: each person a fresh browser context
// whose page reaches the given service stand-in.
import type { Browser } from "playwright-core";
import type { E2E } from "../../apps/saphel/tests/e2e/harness/fixtures";
import type { StandIn } from "../../apps/saphel/tests/e2e/harness/standIn";

export function appPages(browser: Browser, service: StandIn, pageUrl: string): E2E {
  return {
    service,
    pageUrl,
    async openPage(role) {
      const context = await browser.newContext();
      await context.addInitScript({ content: `window.__SAPHEL_API_BASE__ = ${JSON.stringify(service.baseUrl)};` });
      const page = await context.newPage();
      await page.goto(pageUrl);
      return { role, context, page, console: [], pageErrors: [] };
    },
  };
}
