// A persona's export in Chromium, outside the desktop host: the store's
// export is an ordinary download of the ".per" document under its export name.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser } from "playwright-core";
import { launchChromium } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";

const here = fileURLToPath(new URL(".", import.meta.url));
let server: StaticServer;
let browser: Browser;

interface CharactersPage {
  expected: string;
  exportPersona(): Promise<unknown>;
}

before(async () => {
  server = await serveTestPage(join(here, "characters-page"), { configFile: false, build: { target: "es2022" } });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("exporting in a browser downloads the .per document under the persona's export name", async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => "characters" in window);
    const [download, outcome] = await Promise.all([
      page.waitForEvent("download"),
      page.evaluate(() => (window as unknown as { characters: CharactersPage }).characters.exportPersona()),
    ]);
    assert.deepEqual(outcome, { status: "downloaded", fileName: "Rook-of-the-Wind.per" });
    assert.equal(download.suggestedFilename(), "Rook-of-the-Wind.per");
    const text = readFileSync((await download.path())!, "utf8");
    assert.equal(
      text,
      await page.evaluate(() => (window as unknown as { characters: CharactersPage }).characters.expected),
    );
    assert.equal(await page.evaluate(() => document.querySelectorAll("a[download]").length), 0);
  } finally {
    await context.close();
  }
});
