// Fields that commit when they lose focus, typed fast on a slow machine: the
// processor slowed sixfold, a key every 10 ms, and a click elsewhere at once.
// What ends in the record's file is exactly what was typed. Also the caret of
// the field that upper-cases: a key typed in the middle stays in the middle.
// RERIDE runs on real files of the browser back-end (an origin-private folder).
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { BrowserContext, CDPSession, Page } from "playwright-core";
import { launchChromiumWithProfile } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));
let server: StaticServer;
let context: BrowserContext;
let page: Page;
let cdp: CDPSession;
let profile = "";
const pageErrors: string[] = [];

type TestWindow = Window & {
  saphelTest: { workspace: { getState(): { openWorkspace(): Promise<void> } } };
};

before(async () => {
  server = await serveTestPage(join(appRoot, "tests", "e2e", "reride-page"), {
    configFile: join(appRoot, "vite.config.ts"),
  });
  profile = mkdtempSync(join(tmpdir(), "saphel-fast-typing-chromium-"));
  context = await launchChromiumWithProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  cdp = await context.newCDPSession(page);
});

after(async () => {
  await context?.close();
  await server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

beforeEach(async () => {
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await page.goto(server.url);
  await page.evaluate(async () => {
    const opfs = await navigator.storage.getDirectory();
    await opfs.removeEntry("Workspace", { recursive: true }).catch(() => {});
    const root = await opfs.getDirectoryHandle("Workspace", { create: true });
    const pack = await (
      await root.getDirectoryHandle("localfrag", { create: true })
    ).getDirectoryHandle("Core", {
      create: true,
    });
    const writable = await (await pack.getFileHandle("manifest.json", { create: true })).createWritable();
    await writable.write(
      JSON.stringify({ id: "com.tovrin.core", name: "Core", version: "0.1.0", tovrinVersion: "1.0.0" }),
    );
    await writable.close();
  });
  await page.reload();
  await page.waitForFunction(() => document.title === "ready");
  await page.evaluate(() => (window as unknown as TestWindow).saphelTest.workspace.getState().openWorkspace());
  await page.getByRole("button", { name: /^Core/ }).click();
  await page.getByTitle("Close fragmentum").waitFor();
  pageErrors.length = 0;
});

/**
 * The name in a record's file once it is `expected`; when the writes have
 * not brought it there within the time allowed, the name the file holds then.
 */
function nameOnDisk(folder: string, id: string, expected: string): Promise<unknown> {
  return page.evaluate(
    async ({ folder, id, expected }) => {
      // (no named functions in here: the test's compiler would wrap them in a helper the page lacks)
      const until = performance.now() + 20_000;
      let name: unknown;
      for (;;) {
        try {
          const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace");
          const pack = await (await root.getDirectoryHandle("localfrag")).getDirectoryHandle("Core");
          const file = await (await (await pack.getDirectoryHandle(folder)).getFileHandle(`${id}.json`)).getFile();
          name = (JSON.parse(await file.text()) as { name?: unknown }).name;
        } catch (error) {
          // Not written yet, or caught between a write's steps: looked at again.
          name = String(error);
        }
        if (name === expected || performance.now() > until) return name;
        // Looked at again after each frame, while the page's writes go on.
        await new Promise((next) => requestAnimationFrame(next));
      }
    },
    { folder, id, expected },
  );
}

const FIELDS = [
  {
    kind: "tag name",
    tab: "Tags",
    folder: "tags",
    placeholder: "HIGH CONSENSUS (LATIN)",
    typed: "Brinesoak",
    stored: "BRINESOAK",
  },
  {
    kind: "gambit name",
    tab: "Gambits",
    folder: "gambits",
    placeholder: "Gambit Name",
    typed: "Brinesoak.",
    stored: "Brinesoak.",
  },
];

describe("fast typing on a slow machine", { concurrency: false }, () => {
  for (const field of FIELDS) {
    it(`keeps every key of a ${field.kind} clicked away from at once`, async () => {
      await page.getByTitle(field.tab).click();
      await page.getByRole("button", { name: "+ Add" }).click();
      const input = page.getByPlaceholder(field.placeholder);
      await input.waitFor();
      const id = (await page.locator(".record-editor").getAttribute("data-record-id"))!;
      await input.fill("");
      await input.blur();
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
      await input.click();
      await page.keyboard.type(field.typed, { delay: 10 });
      await page.locator(".record-editor-id").click();
      assert.equal(await nameOnDisk(field.folder, id, field.stored), field.stored);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      assert.deepEqual(pageErrors, []);
    });
  }

  it("keeps the caret where the user types in the tag name, which upper-cases", async () => {
    await page.getByTitle("Tags").click();
    await page.getByRole("button", { name: "+ Add" }).click();
    const input = page.getByPlaceholder("HIGH CONSENSUS (LATIN)");
    await input.waitFor();
    const id = (await page.locator(".record-editor").getAttribute("data-record-id"))!;
    await input.fill("BRINESOAK");
    await input.evaluate((element: HTMLInputElement) => element.setSelectionRange(5, 5));
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
    await page.keyboard.type("xy", { delay: 10 });
    assert.equal(await input.inputValue(), "BRINEXYSOAK");
    assert.equal(await input.evaluate((element: HTMLInputElement) => element.selectionStart), 7);
    await page.locator(".record-editor-id").click();
    assert.equal(await nameOnDisk("tags", id, "BRINEXYSOAK"), "BRINEXYSOAK");
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  });
});
