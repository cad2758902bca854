// The shell in Chromium: opening apps from the home screen and the app menu,
// DUDEZI shown inside the PDA, closing the active tab, and the tabs coming
// back after a reload.
// Run: node --test tests/e2e/shell.spec.mjs (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { freshUser, openBrowser, reachWelcome, registerThroughPage, servePage, startStandIn } from "./shell-support.mjs";

let service;
let site;
let browser;

before(async () => {
  [service, site] = await Promise.all([startStandIn(), servePage()]);
  browser = await openBrowser(service.base);
});
after(async () => {
  await browser?.close();
  await Promise.all([service?.stop(), site?.stop()]);
});

const tabBar = (page) => page.getByRole("navigation", { name: "Apps" });
const tabNames = (page) => tabBar(page).locator("[role=tab]").evaluateAll((tabs) => tabs.map((t) => t.dataset.tab));
const activeTabs = (page) => tabBar(page).locator(".is-active").evaluateAll((items) => items.map((t) => t.dataset.tab));
const shownApp = (page) => page.locator("[data-placeholder-app]").getAttribute("data-placeholder-app");

async function openFromMenu(page, name) {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name }).click();
}

describe("shell", () => {
  it("keeps DUDEZI inside the PDA, closes the active tab, and restores the tabs after a reload", async () => {
    const { page, pageErrors } = browser;
    await page.goto(site.url);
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
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("saphel:app")));
    assert.deepEqual(saved, { state: { openApps: ["pda", "mundus"], activeApp: "mundus" }, version: 0 });

    // Closing the PDA brings the DUDEZI tab back.
    await tabBar(page).getByLabel("Close PDA").click();
    assert.deepEqual(await tabNames(page), ["mundus"]);
    assert.equal(await shownApp(page), "mundus");
    assert.deepEqual(await activeTabs(page), ["mundus"]);

    await tabBar(page).getByRole("button", { name: "Home" }).click();
    assert.equal(await page.getByText("> Welcome to the World of Tovrin_").count(), 1);
    assert.deepEqual(await tabNames(page), ["mundus"]);
    assert.deepEqual(pageErrors, []);
  });
});
