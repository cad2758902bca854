// A write that fails after its screen went, in Chromium on the whole page:
// text typed into a RERIDE record is written as the user leaves for another
// app; when that write fails, the app the user went to says which record and
// why, and coming back to RERIDE (or closing its pack there while the write
// is still under way) shows it once, not twice.
// Run: node tests/e2e/run.mjs unsaved-work (from apps/saphel).
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { writeLocalPacks, type LocalPack } from "./codex-support";
import { e2eTest, type E2E } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

const WORKSPACE = "campaign-room";
const GAMBIT_ID = "0c000000-0000-4000-8000-000000000001";
const PACK: LocalPack = {
  folder: "ember",
  id: "com.local.ember",
  name: "Ember Rules",
  records: {
    gambits: [
      {
        id: GAMBIT_ID,
        name: "Spark",
        addOnCost: "1",
        outcomes: { triumphus: { text: "" }, successus: { text: "" }, clades: { text: "" }, calamitas: { text: "" } },
      },
    ],
  },
};

// In-page code is given as text: the test's TypeScript loader would add
// helpers to a function's source that the page does not have.
/** From now on every file write waits until `window.__failWrites()` is called, and then fails. */
const HOLD_AND_FAIL_WRITES = `(() => {
  let fail;
  const failed = new Promise((_resolve, reject) => { fail = () => reject(new DOMException("disk full", "QuotaExceededError")); });
  failed.catch(() => undefined);
  window.__failWrites = fail;
  window.__heldWrites = 0;
  const proto = FileSystemWritableFileStream.prototype;
  proto.close = async function () {
    window.__heldWrites += 1;
    await failed;
  };
})()`;

/** The file of the gambit as it is on disk. */
const readGambit = (page: Page) =>
  page.evaluate(
    `(async () => {
      const root = await (await navigator.storage.getDirectory()).getDirectoryHandle(${JSON.stringify(WORKSPACE)});
      const kind = await (await (await root.getDirectoryHandle("localfrag")).getDirectoryHandle("ember")).getDirectoryHandle("gambits");
      return JSON.parse(await (await (await kind.getFileHandle("${GAMBIT_ID}.json")).getFile()).text());
    })()`,
  ) as Promise<{ name: string }>;

async function openApp(page: Page, name: string) {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name }).click();
}

/** Types into the gambit with every write held, leaves for CODEX, and waits until the write is under way. */
async function typeAndLeave(e2e: E2E) {
  const { page, pageErrors } = await openSignInPage(e2e);
  await page.locator("[data-view='welcome']").waitFor();
  await writeLocalPacks(page, WORKSPACE, [PACK]);
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());

  await openApp(page, "RERIDE");
  await page.getByRole("button", { name: /Ember Rules/ }).click();
  await page.locator(`[data-record-id='${GAMBIT_ID}']`).click();
  const name = page.getByPlaceholder("Gambit Name");
  await name.waitFor();

  await page.evaluate(HOLD_AND_FAIL_WRITES);
  await name.fill("Sparkling Ember");
  // The user leaves at once: whether or not the pause has come, the write is under way or sent on the way out.
  await openApp(page, "CODEX");
  await page.locator("[data-screen='codex']").waitFor();
  await page.waitForFunction(() => (window as unknown as { __heldWrites: number }).__heldWrites > 0);
  return { page, pageErrors };
}

const failHeldWrites = (page: Page) =>
  page.evaluate(() => (window as unknown as { __failWrites(): void }).__failWrites());
/** Lets the page draw what the last settled promises changed. */
const nextFrames = (page: Page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
const FAILURE_TEXT = 'Could not save the gambit "Sparkling Ember": QuotaExceededError: disk full';

e2eTest("a typed write that fails as the user leaves RERIDE is told in the app they went to, once", async (e2e) => {
  const { page, pageErrors } = await typeAndLeave(e2e);
  await failHeldWrites(page);

  const notice = page.locator("[data-unsaved-work]");
  await notice.waitFor();
  assert.equal(await notice.innerText(), FAILURE_TEXT);
  assert.equal((await readGambit(page)).name, "Spark");

  // Back in RERIDE the failure is said once, and it goes when dismissed.
  await page.getByRole("navigation", { name: "Apps" }).locator("[data-tab='reride']").click();
  await page.getByPlaceholder("Gambit Name").waitFor();
  assert.equal(await page.getByText("Sparkling Ember", { exact: false }).count(), 1);
  assert.equal(await page.getByRole("alert").count(), 1);
  await notice.getByRole("button", { name: "Dismiss" }).click();
  await notice.waitFor({ state: "detached" });
  assert.deepEqual(pageErrors, []);
});

e2eTest("a typed write still under way when the user comes back and closes the pack is told once", async (e2e) => {
  const { page, pageErrors } = await typeAndLeave(e2e);
  // Back in RERIDE the pack is closed while the write is still held: its list shows the workspace's errors.
  await page.getByRole("navigation", { name: "Apps" }).locator("[data-tab='reride']").click();
  await page.getByTitle("Close fragmentum").click();
  await page.getByRole("button", { name: /Ember Rules/ }).waitFor();
  await failHeldWrites(page);

  const notice = page.locator("[data-unsaved-work]");
  await notice.waitFor();
  await nextFrames(page);
  assert.equal(await notice.innerText(), FAILURE_TEXT);
  assert.deepEqual(await page.getByRole("alert").allInnerTexts(), [FAILURE_TEXT]);
  assert.equal((await readGambit(page)).name, "Spark");
  assert.deepEqual(pageErrors, []);
});
