// RERIDE in Chromium on real files (the browser back-end on an origin-private
// folder): creating packs, the "@" suggestion, typing during slow writes,
// nested edits, tag renumbering, the record list and a record that cannot be
// shown. Writes are slowed down by the test page where a test says so.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import type { BrowserContext, Locator, Page } from "playwright-core";
import { launchChromiumWithProfile } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));
let server: StaticServer;
let context: BrowserContext;
let page: Page;
let profile = "";
const pageErrors: string[] = [];

before(async () => {
  server = await serveTestPage(join(appRoot, "tests", "e2e", "reride-page"), {
    configFile: join(appRoot, "vite.config.ts"),
  });
  profile = mkdtempSync(join(tmpdir(), "saphel-reride-chromium-"));
  context = await launchChromiumWithProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  page.on("pageerror", (error) => pageErrors.push(String(error)));
});

after(async () => {
  await context?.close();
  await server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

/** A fresh, empty workspace folder and a freshly loaded page. */
beforeEach(async () => {
  await page.goto(server.url);
  await page.evaluate(async () => {
    const opfs = await navigator.storage.getDirectory();
    await opfs.removeEntry("Workspace", { recursive: true }).catch(() => {});
  });
  await page.reload();
  await page.waitForFunction(() => document.title === "ready");
  pageErrors.length = 0;
});

type TestWindow = Window & {
  saphelTest: {
    workspace: { getState(): Record<string, unknown> & { openWorkspace(): Promise<void> } };
    writes: { delay: number; log: string[]; pending: number };
    settled(): boolean;
  };
};

async function openWorkspace() {
  await page.evaluate(() => (window as unknown as TestWindow).saphelTest.workspace.getState().openWorkspace());
  await page.getByText("Fragmenta", { exact: true }).waitFor();
}

function writeFiles(files: Record<string, unknown>) {
  return page.evaluate(async (files) => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace", { create: true });
    // (no named functions in here: the test's compiler would wrap them in a helper the page lacks)
    const folders = new Map<string, FileSystemDirectoryHandle>([["", root]]);
    for (const path of Object.keys(files)) {
      const parts = path.split("/").slice(0, -1);
      for (let depth = 1; depth <= parts.length; depth++) {
        const key = parts.slice(0, depth).join("/");
        if (folders.has(key)) continue;
        const parent = folders.get(parts.slice(0, depth - 1).join("/"))!;
        folders.set(key, await parent.getDirectoryHandle(parts[depth - 1], { create: true }));
      }
    }
    await Promise.all(
      Object.entries(files).map(async ([path, value]) => {
        const cut = path.lastIndexOf("/");
        const dir = folders.get(path.slice(0, cut))!;
        const writable = await (await dir.getFileHandle(path.slice(cut + 1), { create: true })).createWritable();
        await writable.write(typeof value === "string" ? value : JSON.stringify(value));
        await writable.close();
      }),
    );
  }, files);
}

function readJson(path: string): Promise<Record<string, unknown>> {
  return page.evaluate(async (path) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle("Workspace");
    const parts = path.split("/");
    for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
    return JSON.parse(await (await (await dir.getFileHandle(parts.at(-1)!)).getFile()).text());
  }, path);
}

const setWriteDelay = (ms: number) =>
  page.evaluate((ms) => ((window as unknown as TestWindow).saphelTest.writes.delay = ms), ms);
const writeLog = () => page.evaluate(() => [...(window as unknown as TestWindow).saphelTest.writes.log]);

/** Waits until every edit made so far has been written, with no write under way. */
async function writesSettled() {
  await page.waitForFunction(() => (window as unknown as TestWindow).saphelTest.settled(), null, { timeout: 90_000 });
}

const manifest = (name: string) => ({
  id: `com.tovrin.${name.toLowerCase()}`,
  name,
  version: "0.1.0",
  tovrinVersion: "1.0.0",
});
const tagId = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;

function field(label: string): Locator {
  return page
    .locator(".editor-field", { has: page.locator(".editor-field-label", { hasText: new RegExp(`^${label}$`) }) })
    .locator(".ProseMirror");
}

async function openPack(name: string) {
  await page.getByRole("button", { name: new RegExp(`^${name}`) }).click();
  await page.getByTitle("Close fragmentum").waitFor();
}

describe("RERIDE in the browser", { concurrency: false }, () => {
  it("creates a pack through the in-page dialog and says why a name is refused", async () => {
    await openWorkspace();
    await page.getByText("0 available").waitFor();
    await page.getByText("No fragmenta yet").waitFor();

    await page.getByRole("button", { name: "+ Create Fragmentum" }).click();
    const dialog = page.getByRole("dialog");
    assert.equal(await dialog.getByRole("textbox").inputValue(), "NewFragmentum");
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByText("No fragmenta yet").waitFor();

    await page.getByRole("button", { name: "+ Create Fragmentum" }).click();
    for (const [name, reason] of [
      ["   ", "Enter a name for the fragmentum."],
      ["a/b", "That name cannot be a folder name: it contains a path separator."],
    ]) {
      await dialog.getByRole("textbox").fill(name);
      await dialog.getByRole("button", { name: "OK" }).click();
      assert.equal(await dialog.getByRole("alert").textContent(), reason);
    }
    await dialog.getByRole("textbox").fill("  My Pack ");
    await dialog.getByRole("button", { name: "OK" }).click();
    await page.getByText("No gambits yet").waitFor();
    assert.equal(await page.locator(".reride-sidebar-title").textContent(), "My Pack");
    assert.equal((await readJson("localfrag/My Pack/manifest.json")).id, "com.tovrin.my-pack");

    await page.getByTitle("Close fragmentum").click();
    await page.getByText("1 available").waitFor();
    await page.getByRole("button", { name: "+ Create Fragmentum" }).click();
    await dialog.getByRole("textbox").fill("My Pack");
    await dialog.getByRole("button", { name: "OK" }).click();
    assert.equal(await dialog.getByRole("alert").textContent(), 'A fragmentum folder named "My Pack" already exists.');
    assert.deepEqual(pageErrors, []);
  });

  it("keeps every keystroke typed around a picked chip while writes are slow", async () => {
    await writeFiles({
      "localfrag/Core/manifest.json": manifest("Core"),
      [`localfrag/Core/tags/${tagId(1)}.json`]: { id: tagId(1), name: "FIRE", lowConsensus: "Flame", color: "#ff0000" },
    });
    await openWorkspace();
    await openPack("Core");
    await page.getByRole("button", { name: "+ Add" }).click();
    const description = field("Description");
    await description.waitFor();
    const gambitId = await page.locator(".record-editor").getAttribute("data-record-id");
    await setWriteDelay(150);

    await description.click();
    await page.keyboard.type("Burn x@");
    // An "@" right after a letter opens nothing, not even in the frames after it.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await page.locator(".term-suggestion-popup").count(), 0);
    await page.keyboard.type(" @zz");
    await page.getByText("No matches found").waitFor();
    await page.keyboard.press("Escape");
    await page.locator(".term-suggestion-popup").waitFor({ state: "detached" });
    for (let i = 0; i < 4; i++) await page.keyboard.press("Backspace");
    await page.keyboard.type(" @FL");
    const entry = page.locator(".term-suggestion-item");
    await entry.first().waitFor();
    assert.equal(await entry.count(), 1);
    assert.equal(await entry.first().textContent(), "FIRE/ FlameTag");
    await entry.first().click();
    await page.keyboard.type(" it all, fast");
    await writesSettled();

    const expected = `Burn x@ {{tag:${tagId(1)}}} it all, fast`;
    assert.equal(await description.textContent(), "Burn x@ FIRE it all, fast");
    assert.equal(await description.locator(".term-mention").getAttribute("title"), "Tag: FIRE");
    assert.equal((await readJson(`localfrag/Core/gambits/${gambitId}.json`)).description, expected);
    assert.deepEqual(pageErrors, []);
  });

  it("writes two outcomes typed during slow writes, the second typed on while the first comes back", async () => {
    await writeFiles({ "localfrag/Core/manifest.json": manifest("Core") });
    await openWorkspace();
    await openPack("Core");
    await page.getByRole("button", { name: "+ Add" }).click();
    const gambitId = await page.locator(".record-editor").getAttribute("data-record-id");
    await setWriteDelay(600);
    await page.locator('[data-outcome="triumphus"] .ProseMirror').click();
    await page.keyboard.press("End");
    await page.keyboard.type(" Twice.");
    const clades = page.locator('[data-outcome="clades"] .ProseMirror');
    await clades.click();
    await page.keyboard.press("End");
    const written = (await writeLog()).length;
    await page.keyboard.type(" Again.");
    // The first outcome's writes come back one by one while the second is typed on.
    await page.waitForFunction(
      (count) => (window as unknown as TestWindow).saphelTest.writes.log.length > count,
      written,
    );
    await page.keyboard.type(" More.");
    await writesSettled();
    assert.equal(await clades.textContent(), "You fail. Again. More.");
    const outcomes = (await readJson(`localfrag/Core/gambits/${gambitId}.json`)).outcomes as Record<
      string,
      { text: string }
    >;
    assert.deepEqual(Object.fromEntries(Object.entries(outcomes).map(([key, value]) => [key, value.text])), {
      triumphus: "Critical success! Twice.",
      successus: "You succeed.",
      clades: "You fail. Again. More.",
      calamitas: "Critical failure!",
    });
  });

  it("upper-cases a tag name as it is typed, over a selection and after Backspace, and writes what the field shows", async () => {
    await writeFiles({
      "localfrag/Core/manifest.json": manifest("Core"),
      [`localfrag/Core/tags/${tagId(1)}.json`]: { id: tagId(1), name: "AB", class: "Form", order: 0 },
    });
    await openWorkspace();
    await openPack("Core");
    await page.getByTitle("Tags").click();
    await page.locator(".record-row", { hasText: "[AB]" }).click();
    const input = page.getByPlaceholder("HIGH CONSENSUS (LATIN)");
    await input.click();
    await page.keyboard.press("End");
    const steps: [string, () => Promise<void>, string][] = [
      ["typed at the end", () => page.keyboard.type("cd"), "ABCD"],
      ["Backspace", () => page.keyboard.press("Backspace"), "ABC"],
      ["typed after Backspace", () => page.keyboard.type("e"), "ABCE"],
      [
        "typed over the whole text",
        async () => (await page.keyboard.press("ControlOrMeta+A"), page.keyboard.type("x")),
        "X",
      ],
      ["inserted as one text", () => page.keyboard.insertText("yz"), "XYZ"],
      ["Backspace after an insert", () => page.keyboard.press("Backspace"), "XY"],
    ];
    for (const [what, step, shown] of steps) {
      await step();
      assert.equal(await input.inputValue(), shown, what);
    }
    await page.locator(".record-editor-id").click();
    await page.locator(".record-row", { hasText: "[XY]" }).waitFor();
    await writesSettled();
    assert.equal((await readJson(`localfrag/Core/tags/${tagId(1)}.json`)).name, "XY");
    assert.deepEqual(pageErrors, []);
  });

  it("renumbers a class of four with four writes, and two quick moves leave no duplicates", async () => {
    const files: Record<string, unknown> = { "localfrag/Core/manifest.json": manifest("Core") };
    ["A", "B", "C", "D"].forEach((name, order) => {
      files[`localfrag/Core/tags/${tagId(order)}.json`] = { id: tagId(order), name, class: "Form", order };
    });
    await writeFiles(files);
    await openWorkspace();
    await openPack("Core");
    await page.getByTitle("Tags").click();
    const orders = async () => {
      const out: Record<string, number> = {};
      for (let n = 0; n < 4; n++) {
        const tag = await readJson(`localfrag/Core/tags/${tagId(n)}.json`);
        out[tag.name as string] = tag.order as number;
      }
      return out;
    };
    const setOrder = async (name: string, order: string) => {
      await page.locator(`.record-row`, { hasText: `[${name}]` }).click();
      const input = page.getByLabel("Order");
      await input.fill(order);
      await input.press("Enter");
    };

    const before = (await writeLog()).length;
    await setOrder("D", "0");
    await writesSettled();
    assert.equal((await writeLog()).length - before, 4);
    assert.deepEqual(await orders(), { D: 0, A: 1, B: 2, C: 3 });

    // Refused entries restore the number and write nothing; a number past the end goes last.
    for (const refused of ["-1", ""]) {
      const count = (await writeLog()).length;
      await setOrder("A", refused);
      await writesSettled();
      assert.equal(await page.getByLabel("Order").inputValue(), "1");
      assert.equal((await writeLog()).length, count);
    }
    await setOrder("A", "9");
    await writesSettled();
    assert.deepEqual(await orders(), { D: 0, B: 1, C: 2, A: 3 });

    await setWriteDelay(200);
    await setOrder("B", "3");
    await setOrder("C", "0");
    await writesSettled();
    const final = await orders();
    assert.deepEqual(Object.values(final).sort(), [0, 1, 2, 3]);
    assert.deepEqual(final, { C: 0, D: 1, A: 2, B: 3 });
    // The list shows the renumbered class in order.
    const rows = await page.locator(".record-row-name").allTextContents();
    assert.deepEqual(rows, ["[C]", "[D]", "[A]", "[B]"]);
  });

  it("lists thousands of tags grouped by class with only the visible rows built", async () => {
    const files: Record<string, unknown> = { "localfrag/Big/manifest.json": manifest("Big") };
    const classes = ["Form", "Modifier", "", undefined];
    for (let n = 0; n < 400; n++) {
      const tagClass = classes[n % 4];
      files[`localfrag/Big/tags/${tagId(n)}.json`] = {
        id: tagId(n),
        name: `T${String(n).padStart(4, "0")}`,
        ...(tagClass !== undefined ? { class: tagClass } : {}),
        ...(n % 8 === 1 ? {} : { order: n }),
        ...(n === 5 ? { color: "#12ab34" } : { color: "red; background: url(x)" }),
      };
    }
    // An eight-letter name beside a long common name: the name is shown whole, the common name gives way.
    files[`localfrag/Big/tags/${tagId(400)}.json`] = {
      id: tagId(400),
      name: "BRACKIUM",
      lowConsensus: "Brackish water and everything that lives in it",
      class: "Modifier",
      order: -1,
    };
    await writeFiles(files);
    await openWorkspace();
    await openPack("Big");
    await page.getByTitle("Tags").click();
    await page.getByText("Tags (401)").waitFor();
    const headers = await page.locator(".record-group-header").allTextContents();
    assert.equal(headers[0], "MODIFIER101");
    const brackium = page.locator(".record-row", { hasText: "[BRACKIUM]" }).locator(".record-row-name");
    assert.deepEqual(
      await brackium.evaluate((el) => [el.textContent, el.scrollWidth <= el.clientWidth]),
      ["[BRACKIUM]", true],
      "the tag's name is not cut",
    );
    const built = await page.locator(".record-row").count();
    assert.ok(built > 5 && built < 60, `${built} rows built`);
    // Only a colour code reaches a style.
    const dot = page.locator(".record-row", { hasText: "[T0005]" }).locator(".record-row-dot");
    assert.equal(await dot.evaluate((el) => getComputedStyle(el).backgroundColor), "rgb(18, 171, 52)");
    assert.equal(await page.locator(".record-row", { hasText: "[T0013]" }).locator(".record-row-dot").count(), 0);
    // Scrolling to the end builds the last rows (the "Other" group, by order) and drops the first.
    await page.getByTestId("record-list").evaluate((el) => (el.scrollTop = el.scrollHeight));
    await page.locator(".record-row", { hasText: "[T0399]" }).waitFor();
    assert.equal(await page.locator(".record-group-header").count(), 0);
    const lastRows = await page.locator(".record-row-name").allTextContents();
    assert.equal(lastRows.at(-1), "[T0399]");
    assert.ok((await page.locator(".record-row").count()) < 60);
  });

  it("shows a record that cannot be drawn as an error in its pane, and the rest keeps working", async () => {
    await writeFiles({
      "localfrag/Core/manifest.json": manifest("Core"),
      "localfrag/Core/gambits/00000000-0000-4000-8000-00000000bad0.json": {
        id: "00000000-0000-4000-8000-00000000bad0",
        name: "Broken",
        tags: "not a list",
      },
    });
    await openWorkspace();
    await openPack("Core");
    await page.locator(".record-row", { hasText: "Broken" }).click();
    await page.getByText("This record could not be shown.").waitFor();
    await page.getByRole("button", { name: "+ Add" }).click();
    await field("Description").waitFor();
    assert.equal(await page.locator(".saphel-error-boundary").count(), 0);
  });
});
