// The shell in Chromium: opening apps from the home screen and the app menu,
// DUDEZI shown inside the PDA, closing the active tab, and the tabs coming
// back after a reload.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

const tabBar = (page: Page) => page.getByRole("navigation", { name: "Apps" });
const tabNames = (page: Page) =>
  tabBar(page)
    .locator("[role=tab]")
    .evaluateAll((tabs) => tabs.map((t) => (t as HTMLElement).dataset.tab));
const activeTabs = (page: Page) =>
  tabBar(page)
    .locator(".is-active")
    .evaluateAll((items) => items.map((t) => (t as HTMLElement).dataset.tab));
/** The app on screen: a placeholder or an app's screen names its app; DUDEZI shows its own view. */
const shownApp = (page: Page) =>
  page
    .locator("[data-placeholder-app], [data-screen], [data-mundus-view]")
    .first()
    .evaluate(
      (e) =>
        (e as HTMLElement).dataset.placeholderApp ??
        (e as HTMLElement).dataset.screen ??
        (e.hasAttribute("data-mundus-view") ? "mundus" : null),
    );

async function openFromMenu(page: Page, name: string) {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name }).click();
}

e2eTest("keeps DUDEZI inside the PDA, closes the active tab, and restores the tabs after a reload", async (e2e) => {
  const { page, pageErrors } = await openSignInPage(e2e);
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());
  assert.equal(await page.locator("[data-home-app]").count(), 8);

  await page.locator("[data-home-app='pda']").click();
  assert.equal(await shownApp(page), "pda");
  await openFromMenu(page, "DUDEZI");
  await openFromMenu(page, "CODEX");
  assert.deepEqual(await tabNames(page), ["pda", "codex"]);
  assert.deepEqual(await activeTabs(page), ["codex"]);

  // Closing the active CODEX makes the last remaining entry, DUDEZI, active: it shows the PDA.
  await tabBar(page).getByLabel("Close CODEX").click();
  assert.deepEqual(await tabNames(page), ["pda"]);
  assert.equal(await shownApp(page), "pda");
  assert.deepEqual(await activeTabs(page), []);

  await page.reload();
  await tabBar(page).waitFor();
  assert.deepEqual(await tabNames(page), ["pda"]);
  assert.equal(await shownApp(page), "pda");
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("saphel:app") ?? "null"));
  assert.deepEqual(saved, { state: { openApps: ["pda", "mundus"], activeApp: "mundus" }, version: 0 });

  // Closing the PDA brings the DUDEZI tab back.
  await tabBar(page).getByLabel("Close PDA").click();
  await page.locator("[data-mundus-view]").waitFor(); // loaded on first use
  assert.deepEqual(await tabNames(page), ["mundus"]);
  assert.equal(await shownApp(page), "mundus");
  assert.deepEqual(await activeTabs(page), ["mundus"]);

  await tabBar(page).getByRole("button", { name: "Home" }).click();
  assert.equal(await page.getByText("> Welcome to the World of Tovrin_").count(), 1);
  assert.deepEqual(await tabNames(page), ["mundus"]);
  assert.deepEqual(pageErrors, []);
});

e2eTest("names an app and says it is loading while its code is on its way, for DUDEZI and PDA", async (e2e) => {
  const { page, pageErrors } = await openSignInPage(e2e);
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());
  for (const [app, name, chunk, shown] of [
    ["mundus", "DUDEZI", /\/assets\/MundusScreen-[^/]+\.js$/, "[data-mundus-view]"],
    ["pda", "PDA", /\/assets\/PdaScreen-[^/]+\.js$/, "[data-screen='pda']"],
  ] as const) {
    // The app's code is held back until the loading view has been seen.
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(chunk, async (route) => {
      await held;
      await route.continue();
    });
    await tabBar(page).getByRole("button", { name: "Home" }).click();
    await page.locator(`[data-home-app='${app}']`).click();
    const loading = page.locator(`[data-app-loading='${name}']`);
    await loading.waitFor();
    assert.equal(await loading.innerText(), `${name}\nLoading…`);
    assert.equal(await page.locator(shown).count(), 0);
    release();
    await page.locator(shown).first().waitFor();
    await loading.waitFor({ state: "detached" });
    await page.unroute(chunk);
  }
  assert.deepEqual(pageErrors, []);
});
