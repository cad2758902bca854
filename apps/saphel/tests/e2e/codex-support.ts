// Steps of the CODEX browser tests: workspace packs written into the
// origin-private folder that the test pages' folder picker hands over, and
// reading the picker, the list and the viewer off the screen.
import type { Page } from "playwright-core";

export interface LocalPack {
  folder: string;
  id: string;
  name: string;
  /** Kind folder → records. */
  records: Record<string, Array<Record<string, unknown>>>;
}

// In-page code is given as text: the test's TypeScript loader would add
// helpers to a function's source that the page does not have.
const WRITE_PACKS = `async ({ workspaceFolder, packs }) => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle(workspaceFolder, { create: true });
  async function write(dir, name, value) {
    const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
    await writable.write(JSON.stringify(value, null, 2));
    await writable.close();
  }
  const localfrag = await root.getDirectoryHandle("localfrag", { create: true });
  for (const pack of packs) {
    const folder = await localfrag.getDirectoryHandle(pack.folder, { create: true });
    await write(folder, "manifest.json", { id: pack.id, name: pack.name, version: "0.1.0", tovrinVersion: "1.0.0" });
    for (const [kind, records] of Object.entries(pack.records)) {
      const kindFolder = await folder.getDirectoryHandle(kind, { create: true });
      for (const record of records) await write(kindFolder, record.id + ".json", record);
    }
  }
}`;

/** Writes packs into <workspace folder>/localfrag as files, before the workspace is chosen. */
export async function writeLocalPacks(page: Page, workspaceFolder: string, packs: LocalPack[]): Promise<void> {
  await page.evaluate(`(${WRITE_PACKS})(${JSON.stringify({ workspaceFolder, packs })})`);
}

export const picker = (page: Page) => page.locator("[data-codex-picker]");

export async function openPicker(page: Page): Promise<void> {
  if ((await picker(page).locator("[data-codex-picker-dropdown]").count()) === 0) {
    await picker(page).locator("[data-codex-picker-button]").click();
  }
}

/** The packs of the open picker with their checkbox state, as "name: on|off". */
export async function pickerPacks(page: Page): Promise<string[]> {
  return picker(page)
    .locator("[data-codex-pack]")
    .evaluateAll((rows) =>
      rows.map(
        (row) =>
          `${row.querySelector(".codex-picker-pack-name")!.firstChild!.textContent}: ${
            (row.querySelector("input") as HTMLInputElement).checked ? "on" : "off"
          }`,
      ),
    );
}

/** The list's rows in order: "# type count" for headers, the name for items. */
export async function listRows(page: Page): Promise<string[]> {
  return page
    .locator("[data-codex-list] .codex-list-scroll")
    .locator("[data-codex-header], [data-codex-item]")
    .evaluateAll((rows) =>
      rows
        .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)
        .map((row) => {
          const header = (row as HTMLElement).dataset.codexHeader;
          return header
            ? `# ${header} ${row.querySelector(".codex-row-count")!.textContent}`
            : row.querySelector(".codex-row-name")!.textContent!;
        }),
    );
}

export const viewerTitle = (page: Page) => page.locator("[data-codex-viewer] [data-codex-title]");
