// Map saves through the page's own save worker in Chromium, on the test-only
// maps page: a map of 400 sculpted tiles with a picture prop is written by
// the worker, in several parts, byte for byte as its text should be; again
// after edits (the worker reuses what it kept of unchanged tiles); and when
// the view goes and comes back. No temporary file is left in the folder.
// Run: node tests/e2e/run.mjs map-save (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveMapsPage } from "./maps-support";

let site: StaticServer;
let browser: Browser;
let page: Page;
const pageErrors: string[] = [];

before(async () => {
  [site, browser] = await Promise.all([serveMapsPage(), launchChromium()]);
  page = await browser.newPage({ viewport: { width: 400, height: 300 } });
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  // Notes the workers the page starts, by name.
  await page.addInitScript(() => {
    const started: string[] = [];
    (window as unknown as { startedWorkers: string[] }).startedWorkers = started;
    const Original = window.Worker;
    window.Worker = class extends Original {
      constructor(url: string | URL, options?: WorkerOptions) {
        super(url, options);
        started.push(options?.name ?? "");
      }
    };
  });
  await page.goto(site.url);
  await page.waitForFunction(() => typeof window.__maps === "object");
});
after(async () => {
  await Promise.allSettled([browser?.close(), site?.close()]);
});

/** The file's text against the text the shown map should have, and the folder's file names. */
function check(path: string) {
  return page.evaluate((file) => {
    const files = window.__maps.files();
    return {
      same: files[file] === window.__maps.expectedText(),
      length: files[file]?.length ?? 0,
      names: Object.keys(files).filter((name) => name.includes("/maps/")),
    };
  }, path);
}

describe("map saves through the save worker", () => {
  it("write a 400-tile map byte for byte, after edits too, and across leaving and coming back", async () => {
    const path = await page.evaluate(async () => {
      const maps = window.__maps;
      await maps.sculptedMap("Vale", 200_000);
      const s = maps.world.getState();
      for (let z = -10; z <= 9; z++) for (let x = -10; x <= 9; x++) if (!s.tiles.has(`${x},${z}`)) s.addTile(x, z);
      for (let i = 0; i < 200; i++) s.modifyTerrain(Math.sin(i) * 190, Math.cos(i * 1.3) * 190, 0.8);
      await s.saveCurrentMap();
      return `${s.fabulaPath}/maps/${s.currentMap!.id}.mundus`;
    });
    const first = await check(path);
    assert.ok(first.same, "the first save is the map's text");
    assert.ok(first.length > 4 << 20, `the file is written in several parts (${first.length} characters)`);
    assert.deepEqual(first.names, [path]);
    assert.ok(
      (await page.evaluate(() => (window as unknown as { startedWorkers: string[] }).startedWorkers)).includes(
        "map-save-worker",
      ),
    );

    await page.evaluate(async () => {
      const s = window.__maps.world.getState();
      s.modifyTerrain(12, -7, 3);
      s.paintTerrain(-40, 33, "#225588");
      s.updateFabricaTransform([...s.fabricae.keys()][0], { x: 6, y: 0, z: -6 });
      await s.saveCurrentMap();
    });
    assert.ok((await check(path)).same, "the save after edits is the map's text");

    const edited = await page.evaluate(async () => {
      const maps = window.__maps;
      maps.world.getState().modifyTerrain(-60, 60, 2);
      const shown = maps.shownMap();
      await maps.restartView();
      return shown;
    });
    await page.waitForFunction(() => window.__maps.world.getState().mapStatus === "open");
    const back = await page.evaluate(
      (file) => ({ shown: window.__maps.shownMap(), file: window.__maps.fileMap(file) }),
      path,
    );
    assert.equal(back.file, edited, "the file holds the edit made as the view went");
    assert.equal(back.shown, edited, "the view shows it again");
    const last = await check(path);
    assert.deepEqual(last.names, [path]);
    assert.deepEqual(pageErrors, []);
  });
});
