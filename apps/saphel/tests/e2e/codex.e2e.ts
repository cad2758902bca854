// CODEX in Chromium against the service stand-in's official packs, with a
// workspace in an origin-private folder: choosing packs, searching, links
// and history, what a hosted campaign chooses, and failures told and retried.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import {
  listRows,
  openPicker,
  picker,
  pickerPacks,
  viewerTitle,
  writeLocalPacks,
  type LocalPack,
} from "./codex-support";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import { createFabula, sessionLine } from "./zoraz-support";

const WORKSPACE = "campaign-room";

const ALPHA: LocalPack = {
  folder: "alpha",
  id: "com.local.alpha",
  name: "Alpha Notes",
  records: {
    tags: [{ id: "0a000000-0000-4000-8000-000000000001", name: "ALPHA TAG", description: "Only in alpha." }],
    gambits: [
      {
        id: "0a000000-0000-4000-8000-000000000002",
        name: "Alpha Strike",
        addOnCost: "1",
        outcomes: { triumphus: { text: "" }, successus: { text: "" }, clades: { text: "" }, calamitas: { text: "" } },
      },
    ],
  },
};
const BETA: LocalPack = {
  folder: "beta",
  id: "com.local.beta",
  name: "Beta Notes",
  records: { dictionary: [{ id: "0b000000-0000-4000-8000-000000000001", name: "Beta Word" }] },
};

/** A fresh user signed in on a workspace holding the given packs, with CODEX open. */
async function atCodex(e2e: Parameters<Parameters<typeof e2eTest>[1]>[0], packs: LocalPack[], role = "reader") {
  const person = await openSignInPage(e2e, role);
  await person.context.addInitScript({ content: "window.__SAPHEL_ICE_SERVERS__ = [];" });
  await person.page.reload();
  await person.page.locator("[data-view='welcome']").waitFor();
  await writeLocalPacks(person.page, WORKSPACE, packs);
  await reachWelcome(person.page);
  await registerThroughPage(person.page, freshUser());
  return person;
}

async function showCodex(page: Page) {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name: "CODEX" }).click();
  await page.locator("[data-screen='codex']").waitFor();
}

const footer = (page: Page) => page.locator("[data-codex-count]");

e2eTest(
  "official packs start disabled; one enabled is searched, linked through, and walked back and forth",
  async (e2e) => {
    const reader = await atCodex(e2e, [ALPHA, BETA]);
    const { page } = reader;
    await page.locator("[data-home-app='codex']").click();
    await openPicker(page);
    await picker(page).locator("[data-codex-pack='official:com.tovrin.core-rules']").waitFor();
    // The workspace's packs (in the folder's listing order), then the official ones in the service's order.
    const packs = await pickerPacks(page);
    assert.deepEqual(packs.slice(0, 2).sort(), ["Alpha Notes: on", "Beta Notes: on"]);
    assert.deepEqual(packs.slice(2), ["Bestiarium: off", "Core Rules: off"]);
    assert.equal(await picker(page).locator("[data-codex-picker-count]").textContent(), "2/4");
    assert.deepEqual(await listRows(page), [
      "# gambit 1",
      "Alpha Strike",
      "# tag 1",
      "ALPHA TAG",
      "# dictionary 1",
      "Beta Word",
    ]);

    await picker(page).getByRole("checkbox", { name: "Core Rules" }).check();
    await page.locator("[data-codex-item]", { hasText: "Favilla" }).waitFor();
    await page.mouse.click(900, 500); // a press outside closes the dropdown
    await picker(page).locator("[data-codex-picker-dropdown]").waitFor({ state: "detached" });
    assert.equal(await picker(page).locator("[data-codex-picker-button]").textContent(), "3 Fragmenta3/4▾");

    const everything = await footer(page).textContent();
    assert.match(everything ?? "", /^\d+ items$/);
    // "furnace" occurs only in the description of the module Cor Igneum.
    const search = page.getByPlaceholder("Search content...");
    await search.fill("furnace");
    assert.deepEqual(await listRows(page), ["# module 1", "Cor Igneum"]);
    assert.equal(await footer(page).textContent(), "1 item");
    await search.fill("   ");
    assert.equal(await footer(page).textContent(), everything);
    await search.fill("furnace");

    await page.locator("[data-codex-item]", { hasText: "Cor Igneum" }).click();
    assert.equal(await viewerTitle(page).textContent(), "Cor Igneum");
    // A reference chip, then a mention in the rules text.
    await page.locator("[data-codex-section='Grants Virtūtēs'] [data-codex-chip]", { hasText: "Favilla" }).click();
    assert.equal(await viewerTitle(page).textContent(), "Favilla");
    await page.locator("[data-codex-section='Effect'] .term-clickable", { hasText: "Impetus" }).click();
    assert.equal(await viewerTitle(page).textContent(), "Impetus");
    assert.equal(await page.locator("[data-codex-type]").textContent(), "DICTIONARY");

    const back = page.getByRole("button", { name: "← Back" });
    const forward = page.getByRole("button", { name: "Forward →" });
    assert.equal(await forward.isDisabled(), true);
    await back.click();
    assert.equal(await viewerTitle(page).textContent(), "Favilla");
    await back.click();
    assert.equal(await viewerTitle(page).textContent(), "Cor Igneum");
    assert.equal(await back.isDisabled(), true);
    await forward.click();
    assert.equal(await viewerTitle(page).textContent(), "Favilla");
    assert.equal(await forward.isEnabled(), true);
    assert.deepEqual(reader.pageErrors, []);
  },
);

e2eTest("while hosting a campaign only its packs are enabled, and they stay when the session ends", async (e2e) => {
  const gm = await atCodex(e2e, [ALPHA, BETA], "gm");
  const { page } = gm;
  await page.locator("[data-home-app='nexus']").click();
  await createFabula(page, "Codex Tale");
  await page.getByRole("button", { name: "+ Load FRAGMENTVM" }).click();
  await page.locator("[data-zoraz-pack='com.local.alpha']").click();
  await page.locator("[data-zoraz-fragmentum='com.local.alpha']").waitFor();
  await page.getByRole("button", { name: "Host This FABVLA" }).click();
  await sessionLine(page).filter({ hasText: "GERENS — You are hosting" }).waitFor();

  await showCodex(page);
  const button = picker(page).locator("[data-codex-picker-button]");
  assert.equal(await button.locator("[data-codex-picker-fabula]").textContent(), "Codex Tale");
  assert.equal(await button.locator("[data-codex-dot]").getAttribute("data-codex-dot"), "hosting");
  await openPicker(page);
  // The official packs join the list while the session lasts and stay off.
  await picker(page).locator("[data-codex-pack='official:com.tovrin.core-rules']").waitFor();
  assert.deepEqual((await pickerPacks(page)).sort(), [
    "Alpha Notes: on",
    "Bestiarium: off",
    "Beta Notes: off",
    "Core Rules: off",
  ]);
  const session = picker(page).locator("[data-codex-fabula]").first();
  assert.match((await session.textContent()) ?? "", /^Codex Tale.*GERENS • 2 fragmenta$/);
  await page.mouse.click(900, 500);
  assert.deepEqual(await listRows(page), ["# gambit 1", "Alpha Strike", "# tag 1", "ALPHA TAG"]);

  // Ending the session from the shell's chip changes nothing by itself.
  await page.getByTitle("Disconnect").click();
  await page.getByTitle("Disconnect").waitFor({ state: "detached" });
  await openPicker(page);
  assert.deepEqual(
    (await pickerPacks(page)).filter((row) => row.endsWith("on")),
    ["Alpha Notes: on"],
  );
  assert.deepEqual(gm.pageErrors, []);
});

e2eTest("a list or pack that fails to load is told in CODEX and loads on retry", async (e2e) => {
  const reader = await atCodex(e2e, [BETA]);
  const { page } = reader;
  await e2e.service.force({ path: "/content/official", status: 500, times: 1 });
  await e2e.service.force({ path: "/content/official/com.tovrin.core-rules", status: 503, times: 1 });
  await page.locator("[data-home-app='codex']").click();

  const listNotice = page.locator("[data-codex-notice='official-list']");
  await listNotice.waitFor();
  assert.equal(await listNotice.locator("span").textContent(), "Failed to fetch official fragmenta: 500");
  await openPicker(page);
  assert.deepEqual(await pickerPacks(page), ["Beta Notes: on"]);
  await page.mouse.click(900, 500);
  await listNotice.getByRole("button", { name: "Retry" }).click();
  await listNotice.waitFor({ state: "detached" });
  await openPicker(page);
  await picker(page).getByRole("checkbox", { name: "Core Rules" }).check();
  await page.mouse.click(900, 500);

  const packNotice = page.locator("[data-codex-notice='official:com.tovrin.core-rules']");
  await packNotice.waitFor();
  assert.equal(
    await packNotice.textContent(),
    "Could not load Core Rules: Failed to download fragmentum com.tovrin.core-rules: 503",
  );
  assert.equal(await page.locator("[data-codex-item]", { hasText: "Favilla" }).count(), 0);
  await page.getByRole("button", { name: "Retry loading" }).click();
  await page.locator("[data-codex-item]", { hasText: "Favilla" }).waitFor();
  assert.equal(await packNotice.count(), 0);
  assert.ok(
    reader.console.some((line) => line.startsWith("[error] Failed to load fragmentum official:com.tovrin.core-rules:")),
  );
});
