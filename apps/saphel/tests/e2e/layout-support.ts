// Steps shared by the DOZUZADORIZ browser tests: a signed-in page whose
// workspace holds a pack of records (written into the origin-private folder
// that the page's folder picker hands over), DOZUZADORIZ opened from the
// home screen with a new document, and readers of what the screen shows.
import type { Locator, Page } from "playwright-core";
import type { E2E, Person } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

export interface SeedRecord {
  folder: "tags" | "dictionary" | "gambits" | "virtutes" | "artes" | "modules";
  id: string;
  name: string;
  color?: string;
}

/** Writes one pack with the records into the folder the picker answers. */
async function seedWorkspace(page: Page, records: readonly SeedRecord[]): Promise<void> {
  // No functions declared inside: the test's TypeScript loader would wrap them in helpers the page lacks.
  await page.evaluate(async (list) => {
    const root = await (await navigator.storage.getDirectory()).getDirectoryHandle("campaign-room", { create: true });
    const pack = await (
      await root.getDirectoryHandle("localfrag", { create: true })
    ).getDirectoryHandle("Lore", {
      create: true,
    });
    const files: [FileSystemDirectoryHandle, string, unknown][] = [
      [pack, "manifest.json", { id: "com.tovrin.lore", name: "Lore", version: "0.1.0", tovrinVersion: "1.0.0" }],
    ];
    for (const { folder, ...record } of list) {
      files.push([await pack.getDirectoryHandle(folder, { create: true }), `${record.id}.json`, record]);
    }
    for (const [dir, name, value] of files) {
      const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await writable.write(JSON.stringify(value, null, 2));
      await writable.close();
    }
  }, records);
}

/** A signed-in page showing DOZUZADORIZ with a new document. */
export async function openLayoutEditor(e2e: E2E, records: readonly SeedRecord[] = []): Promise<Person> {
  const person = await openSignInPage(e2e);
  const { page } = person;
  await reachWelcome(page, { chooseFolder: false });
  await seedWorkspace(page, records);
  await reachWelcome(page);
  await registerThroughPage(page, freshUser());
  await page.locator("[data-home-app='manuscripta']").click();
  await page.getByRole("button", { name: "New Document" }).click();
  await page.locator("[data-manuscripta='editor']").waitFor();
  return person;
}

export const pageSheet = (page: Page, side: "left" | "right"): Locator =>
  page.locator(`[data-page-side='${side}'] .manuscripta-page-sheet`);

export const frameEditor = (page: Page, side: "left" | "right"): Locator =>
  page.locator(`[data-page-side='${side}'] [data-element-type='textFrame'] .ProseMirror`).first();

/** Shows spread `index` from the spread list. */
export async function showSpread(page: Page, index: number): Promise<void> {
  await page.locator(`[data-spread-index='${index}']`).click();
  await page.locator(`[data-spread-index='${index}'][aria-current='true']`).waitFor();
}

/** Selects the page side with a click on its margin, which also ends any element selection. */
export async function clickPageMargin(page: Page, side: "left" | "right"): Promise<void> {
  await pageSheet(page, side).click({ position: { x: 3, y: 3 } });
}

/** Selects the text frame of a page and waits until it can be typed into. */
export async function editFrame(page: Page, side: "left" | "right"): Promise<Locator> {
  const editor = frameEditor(page, side);
  await editor.click();
  await page.locator(`[data-page-side='${side}'] .ProseMirror[contenteditable='true']`).waitFor();
  await editor.click();
  return editor;
}
