// Fields that commit when they lose focus, typed fast on a slow machine: the
// processor slowed sixfold, a key every 10 ms, and a click elsewhere at once.
// What ends in the record's file is exactly what was typed. Also the caret of
// the field that upper-cases: a key typed in the middle stays in the middle.
// RERIDE runs on real files of the browser back-end (an origin-private folder);
// the campaign, persona, prop and map fields on the typing page, whose
// stand-in for the desktop host keeps the workspace's files in memory.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { BrowserContext, CDPSession, Locator, Page } from "playwright-core";
import { launchChromiumWithProfile } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));
let server: StaticServer;
let typingServer: StaticServer;
let context: BrowserContext;
let page: Page;
let cdp: CDPSession;
let profile = "";
const pageErrors: string[] = [];

type TestWindow = Window & {
  saphelTest: { workspace: { getState(): { openWorkspace(): Promise<void> } } };
};

before(async () => {
  [server, typingServer] = await Promise.all(
    ["reride-page", "typing-page"].map((folder) =>
      serveTestPage(join(appRoot, "tests", "e2e", folder), { configFile: join(appRoot, "vite.config.ts") }),
    ),
  );
  profile = mkdtempSync(join(tmpdir(), "saphel-fast-typing-chromium-"));
  context = await launchChromiumWithProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  cdp = await context.newCDPSession(page);
});

after(async () => {
  await context?.close();
  await Promise.allSettled([server?.close(), typingServer?.close()]);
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

type TypingPage = Window & {
  typing: {
    campaigns(): void;
    sheet(): Promise<void>;
    prop(): Promise<void>;
    map(): Promise<void>;
    filesUnder(prefix: string): Record<string, string>;
  };
};

const WORKSPACE = "/home/gm/workspace";

interface StoredField {
  kind: string;
  /** Shows the screen with the field; gives the field and the control clicked right after the typing. */
  open(page: Page): Promise<{ field: Locator; away: Locator }>;
  /** Where the store writes the value: its files start with `folder`, and the value sits at `key` in their text. */
  folder: string;
  key: string[];
  typed: string;
}

const STORED_FIELDS: StoredField[] = [
  {
    kind: "campaign description",
    async open(page) {
      await page.evaluate(() => (window as unknown as TypingPage).typing.campaigns());
      await page.getByRole("button", { name: "+ New FABVLA" }).click();
      const dialog = page.locator("[data-zoraz-dialog]");
      await dialog.getByPlaceholder("NOMEN...").fill("Brine Coast");
      return { field: dialog.getByPlaceholder("DESCRIPTIO..."), away: dialog.getByRole("button", { name: "Create" }) };
    },
    folder: `${WORKSPACE}/fabulae/`,
    key: ["description"],
    typed: "Salt, tar and rope.",
  },
  {
    kind: "persona name",
    async open(page) {
      await page.evaluate(() => (window as unknown as TypingPage).typing.sheet());
      return {
        field: page.locator("input[name=nomen]"),
        away: page.locator(".saphel-sheet-actions").getByRole("button", { name: "Save" }),
      };
    },
    folder: `${WORKSPACE}/personae/`,
    key: ["persona", "name", "nomen"],
    typed: "Brinesoak.",
  },
  {
    kind: "persona backstory",
    async open(page) {
      await page.evaluate(() => (window as unknown as TypingPage).typing.sheet());
      return {
        field: page.locator("[data-sheet-section='backstory'] textarea"),
        away: page.locator(".saphel-sheet-actions").getByRole("button", { name: "Save" }),
      };
    },
    folder: `${WORKSPACE}/personae/`,
    key: ["persona", "backstory"],
    typed: "Salt, tar and rope.",
  },
  {
    kind: "prop name",
    async open(page) {
      await page.evaluate(() => (window as unknown as TypingPage).typing.prop());
      await page.getByRole("button", { name: "Add Cube" }).click();
      await page.getByText("Objects (1)").waitFor();
      return { field: page.getByPlaceholder("Name"), away: page.getByRole("button", { name: "Save (Enter)" }) };
    },
    folder: `${WORKSPACE}/fabricae/`,
    key: ["fabrica", "name"],
    typed: "Brinesoak.",
  },
  {
    kind: "map name",
    async open(page) {
      await page.evaluate(() => (window as unknown as TypingPage).typing.map());
      await page.getByRole("button", { name: "Rename" }).waitFor();
      const field = page.getByPlaceholder("My Map...");
      await field.fill("");
      return { field, away: page.getByRole("button", { name: "Rename" }) };
    },
    folder: `${WORKSPACE}/fabulae/tale/`,
    key: ["metadata", "name"],
    typed: "Brinesoak.",
  },
];

/**
 * The values at `key` in the files under `folder` once one of them is
 * `expected`; when the writes have not brought it there within the time
 * allowed, the values they hold then.
 */
function storedValues(typing: Page, folder: string, key: string[], expected: string): Promise<unknown[]> {
  return typing.evaluate(
    async ({ folder, key, expected }) => {
      // (no named functions in here: the test's compiler would wrap them in a helper the page lacks)
      const until = performance.now() + 20_000;
      for (;;) {
        const values: unknown[] = [];
        for (const text of Object.values((window as unknown as TypingPage).typing.filesUnder(folder))) {
          let value: unknown;
          try {
            value = JSON.parse(text);
          } catch {
            continue;
          }
          for (const step of key) value = (value as Record<string, unknown> | null | undefined)?.[step];
          if (value !== undefined) values.push(value);
        }
        if (values.includes(expected) || performance.now() > until) return values;
        // Looked at again after each frame, while the page's writes go on.
        await new Promise((next) => requestAnimationFrame(next));
      }
    },
    { folder, key, expected },
  );
}

describe("fast typing on a slow machine, in the other apps' fields", { concurrency: false }, () => {
  let typing: Page;
  let typingCdp: CDPSession;
  const typingErrors: string[] = [];

  before(async () => {
    typing = await context.newPage();
    typing.on("pageerror", (error) => typingErrors.push(String(error)));
    typingCdp = await context.newCDPSession(typing);
  });

  beforeEach(async () => {
    await typingCdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await typing.goto(typingServer.url);
    await typing.waitForFunction(() => document.title === "ready");
    typingErrors.length = 0;
  });

  for (const stored of STORED_FIELDS) {
    it(`keeps every key of a ${stored.kind} clicked away from at once`, async () => {
      const { field, away } = await stored.open(typing);
      await field.click();
      await typingCdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
      await typing.keyboard.type(stored.typed, { delay: 10 });
      await away.click();
      assert.deepEqual(await storedValues(typing, stored.folder, stored.key, stored.typed), [stored.typed]);
      await typingCdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      assert.deepEqual(typingErrors, []);
    });
  }
});
