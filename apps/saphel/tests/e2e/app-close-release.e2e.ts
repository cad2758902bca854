// Closing an app gives back what its screen held: the 3D views of DUDEZI and
// of the ZUZUDAVEDO editor each hold a WebGL context (with its buffers and
// textures) while shown, and none is left once their tabs are closed, nor
// anything still reaching their canvases (and with them their renderers and
// scenes) after a full collection. A count of the page's live WebGL contexts
// (made, less those given back) is kept by a script that runs before the
// page's own.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

const COUNT_CONTEXTS = `(() => {
  const counts = { made: 0, lost: 0 };
  window.__webglContexts = counts;
  // Every canvas that held a context, weakly: one the page still reaches after a full collection is kept alive.
  window.__webglCanvases = [];
  const original = HTMLCanvasElement.prototype.getContext;
  const seen = new WeakSet();
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const context = original.call(this, kind, ...rest);
    if (context && /^webgl/.test(String(kind)) && !seen.has(context)) {
      seen.add(context);
      counts.made += 1;
      window.__webglCanvases.push(new WeakRef(this));
      this.addEventListener("webglcontextlost", () => (counts.lost += 1), { once: true });
    }
    return context;
  };
})();`;

const liveContexts = (page: Page) =>
  page.evaluate(() => {
    const counts = (window as unknown as { __webglContexts: { made: number; lost: number } }).__webglContexts;
    return counts.made - counts.lost;
  });

const waitForLive = (page: Page, test: "none" | "some") =>
  page.waitForFunction((want) => {
    const counts = (window as unknown as { __webglContexts: { made: number; lost: number } }).__webglContexts;
    const live = counts.made - counts.lost;
    return want === "none" ? live === 0 : live > 0;
  }, test);

const tabBar = (page: Page) => page.getByRole("navigation", { name: "Apps" });

async function openFromMenu(page: Page, name: string) {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name }).click();
}

e2eTest("closing DUDEZI and ZUZUDAVEDO gives back every WebGL context their views held", async (e2e) => {
  const person = await openSignInPage(e2e);
  await person.context.addInitScript({ content: COUNT_CONTEXTS });
  await person.page.reload();
  const { page, pageErrors } = person;
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());

  await page.locator("[data-home-app='mundus']").click();
  await page.locator("[data-mundus-view]").waitFor();
  await waitForLive(page, "some");

  // The prop editor's own 3D view, beside DUDEZI's (which leaves when its tab is not shown).
  await openFromMenu(page, "ZUZUDAVEDO");
  await page.getByRole("button", { name: "Create New" }).first().click();
  await page
    .getByRole("button", { name: /Sculpted Object/ })
    .first()
    .click();
  await page.locator("canvas").first().waitFor();
  await waitForLive(page, "some");
  const whileEditing = await liveContexts(page);
  assert.equal(whileEditing, 1, "only the shown app's view holds a context");

  await tabBar(page).getByLabel("Close ZUZUDAVEDO").click();
  await page.locator("[data-mundus-view]").waitFor();
  await waitForLive(page, "some");
  await tabBar(page).getByLabel("Close DUDEZI").click();
  await page.getByText("> Welcome to the World of Tovrin_").waitFor();
  await waitForLive(page, "none");
  assert.equal(await liveContexts(page), 0);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  const kept = await page.evaluate(
    () =>
      (window as unknown as { __webglCanvases: WeakRef<HTMLCanvasElement>[] }).__webglCanvases.filter((r) => r.deref())
        .length,
  );
  assert.equal(kept, 0, "no closed app's view is kept alive");
  assert.deepEqual(pageErrors, []);
});
