// The world view in Chromium on a test page that mounts the app's DUDEZI
// screen and opens the world store to the test: a terrain tool refused in
// Ludarium with its warning, a raise stroke drawn with the mouse changing
// heights that undo restores exactly, and twenty rounds of leaving and
// entering the view releasing every geometry, texture, program and WebGL
// context.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { RedFormat, RGBAFormat } from "three";
import { launchChromium } from "./harness/browser";
import type { StaticServer } from "./harness/staticServer";
import { serveTestPage } from "./harness/testPage";
import {
  differingShare,
  keepPicture,
  keepSettledPicture,
  near,
  pixelAt,
  SOFTWARE_WEBGL_FLAGS,
  type Rgb,
} from "./world-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));
let site: StaticServer;
let browser: Browser;

before(async () => {
  site = await serveTestPage(join(appRoot, "tests", "e2e", "world-page"), {
    configFile: join(appRoot, "vite.config.ts"),
  });
  browser = await launchChromium(SOFTWARE_WEBGL_FLAGS);
});

after(async () => {
  await browser?.close();
  await site?.close();
});

interface WorldApi {
  mount(): void;
  unmount(): void;
  released(): { geometries: number; textures: number; programs: number }[];
  heights(): [string, number[]][];
  memory(): { geometries: number; textures: number; programs: number } | null;
  settledMemory(): Promise<{ geometries: number; textures: number; programs: number } | null>;
  state(): { activeTool: string; mode: string; history: number; tiles: number };
  setTool(tool: string): void;
  setMode(mode: string): void;
  screenPoint(x: number, z: number): [number, number];
  contexts(): number;
  editBlock(x: number, z: number): void;
  editingSolid(): boolean;
  clearEditing(): void;
  programIds(): number[];
  commitEditing(): void;
  viewFrom(x: number, y: number, z: number): void;
  shadowMap(): { format: number; width: number; depth: boolean } | null;
  setShadows(cast: boolean, stock?: boolean): void;
  renders(): number;
}

function world<T>(page: Page, call: (api: WorldApi) => T): Promise<T> {
  return page.evaluate(`(${call.toString()})(window.__world)`) as Promise<T>;
}

async function openWorld(): Promise<{ page: Page; lines: string[]; close(): Promise<void> }> {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const lines: string[] = [];
  page.on("console", (m) => lines.push(`[${m.type()}] ${m.text()}`));
  page.on("pageerror", (e) => lines.push(`[pageerror] ${e.message}`));
  await page.goto(site.url);
  await page.locator(".mundus-ready", { hasText: "Ready" }).waitFor();
  return { page, lines, close: () => context.close() };
}

test("a terrain tool chosen in Ludarium is refused with its warning and nothing changes", async () => {
  const { page, lines, close } = await openWorld();
  try {
    await world(page, (w) => w.setMode("ludarium"));
    for (const tool of ["sculpe", "liquidum"]) {
      await world(page, new Function("w", `w.setTool(${JSON.stringify(tool)})`) as (w: WorldApi) => void);
      assert.ok(lines.includes(`[warning] [DUDEZI] Tool ${tool} not available in Ludarium mode`), lines.join("\n"));
    }
    assert.deepEqual(await world(page, (w) => w.state()), {
      activeTool: "view",
      mode: "ludarium",
      history: 0,
      tiles: 9,
    });
  } finally {
    await close();
  }
});

test("a raise stroke with the mouse changes heights under it, and undo restores them exactly", async () => {
  const { page, lines, close } = await openWorld();
  try {
    const before = await world(page, (w) => w.heights());
    await page.getByRole("button", { name: "Sculpe!" }).click();
    // From world (−4, 2) to (4, 2) across the middle tile.
    const from = await world(page, (w) => w.screenPoint(-4, 2));
    const to = await world(page, (w) => w.screenPoint(4, 2));
    await page.mouse.move(from[0], from[1]);
    await page.mouse.down();
    await page.mouse.move(to[0], to[1], { steps: 15 });
    await page.mouse.up();
    const raised = await world(page, (w) => w.heights());
    const middle = (h: [string, number[]][]) => h.find(([k]) => k === "0,0")![1];
    // Under the stroke (point at world (0, 2): column 16, row 19) the ground rose; far from it nothing moved.
    assert.ok(middle(raised)[19 * 33 + 16] > 0.05, `raised: ${middle(raised)[19 * 33 + 16]}`);
    assert.deepEqual(
      raised.filter(([k]) => k !== "0,0"),
      before.filter(([k]) => k !== "0,0"),
    );
    assert.equal((await world(page, (w) => w.state())).history, 1);

    await page.getByRole("button", { name: "Undo" }).click();
    assert.deepEqual(await world(page, (w) => w.heights()), before);
    await page.getByRole("button", { name: "Redo" }).click();
    assert.deepEqual(await world(page, (w) => w.heights()), raised);
    assert.deepEqual(
      lines.filter((l) => l.startsWith("[error]") || l.startsWith("[pageerror]")),
      [],
    );
  } finally {
    await close();
  }
});

test("the sun's shadow map keeps one byte of colour a texel and draws the same shadows as the renderer's own", async () => {
  const { page, lines, close } = await openWorld();
  const view = page.locator(".mundus-viewport");
  /** A picture of a frame drawn after the last change. */
  const picture = async (name: string) => {
    const drawn = await world(page, (w) => w.renders());
    await page.waitForFunction(
      (count) => (window as unknown as { __world: WorldApi }).__world.renders() > count,
      drawn,
      { timeout: 30_000 },
    );
    await keepSettledPicture(page, view, name);
  };
  try {
    await page.mouse.move(2, 2);
    // A block placed on the map casts its shadow on the ground.
    await world(page, (w) => w.editBlock(0, 0));
    await page.waitForFunction(() => (window as unknown as { __world: WorldApi }).__world.editingSolid(), undefined, {
      timeout: 60_000,
    });
    await world(page, (w) => w.commitEditing());
    // From the side the shadow falls to, where the block does not hide it.
    await world(page, (w) => w.viewFrom(-15, 20, 15));
    await picture("slim");
    assert.deepEqual(await world(page, (w) => w.shadowMap()), { format: RedFormat, width: 2048, depth: true });
    // The block's shadow shows: without it the picture changes.
    await world(page, (w) => w.setShadows(false));
    await picture("unshaded");
    const shaded = await differingShare(page, "slim", "unshaded");
    assert.ok(shaded > 0.0005, `share of the view the shadows change: ${shaded}`);
    // The renderer's own shadow map, four channels of colour, draws the same picture.
    await world(page, (w) => w.setShadows(true, true));
    await picture("stock");
    assert.deepEqual(await world(page, (w) => w.shadowMap()), { format: RGBAFormat, width: 2048, depth: true });
    assert.equal(await differingShare(page, "slim", "stock", 1), 0);
    assert.deepEqual(
      lines.filter((l) => l.startsWith("[error]") || l.startsWith("[pageerror]") || /WebGL/.test(l)),
      [],
    );
  } finally {
    await close();
  }
});

test("twenty rounds of leaving and entering the view release everything and keep drawing", async () => {
  const { page, lines, close } = await openWorld();
  try {
    const baseline = await world(page, (w) => w.settledMemory());
    assert.ok(baseline && baseline.geometries > 0 && baseline.programs > 0, JSON.stringify(baseline));
    for (let round = 0; round < 20; round++) {
      await world(page, (w) => w.unmount());
      assert.equal(await world(page, (w) => w.contexts()), 0, "no canvas is left behind");
      await world(page, (w) => w.mount());
      await page.locator(".mundus-ready", { hasText: "Ready" }).waitFor();
      assert.deepEqual(await world(page, (w) => w.settledMemory()), baseline, `round ${round + 1}`);
    }
    // What a renderer still holds when it is disposed is only its own
    // internal state, the same small amount every round; a tile, grid,
    // legend label or water mesh left alive would show here by the dozen.
    const released = await world(page, (w) => w.released());
    assert.equal(released.length, 20);
    for (const held of released) {
      assert.deepEqual(held, released[0]);
      assert.equal(held.geometries, 0);
      assert.ok(held.textures <= 1 && held.programs <= 1, JSON.stringify(held));
    }
    await keepPicture(page, page.locator(".mundus-viewport"), "last");
    assert.ok(!near(await pixelAt(page, "last", 0.5, 0.6), [0x1a, 0x1a, 0x2e], 20), "the 21st view draws its terrain");
    const contextWarnings = lines.filter((l) => /WebGL|context/i.test(l) && !l.startsWith("[log]"));
    assert.deepEqual(contextWarnings, []);
  } finally {
    await close();
  }
});

test("a prop edited in place keeps its colours while the rest of the world turns grey, until editing ends", async () => {
  const { page, lines, close } = await openWorld();
  const view = page.locator(".mundus-viewport");
  const chroma = ([r, g, b]: Rgb) => Math.max(r, g, b) - Math.min(r, g, b);
  try {
    await page.mouse.move(2, 2);
    await keepSettledPicture(page, view, "plain");
    const texturesBefore = (await world(page, (w) => w.memory()))!.textures;
    // Where a world point shows in the view as it is laid out now (the editing panels narrow it).
    const at = async (x: number, z: number): Promise<[number, number]> => {
      const box = (await view.boundingBox())!;
      const [px, py] = await world(
        page,
        new Function("w", `return w.screenPoint(${x}, ${z})`) as (w: WorldApi) => [number, number],
      );
      return [(px - box.x) / box.width, (py - box.y) / box.height];
    };
    const [gx, gy] = await at(-12, 6);
    const ground = await pixelAt(page, "plain", gx, gy);
    assert.ok(chroma(ground) > 12, `the ground has colour before: ${ground}`);

    await world(page, (w) => w.editBlock(0, 0));
    await page.waitForFunction(() => (window as unknown as { __world: WorldApi }).__world.editingSolid(), undefined, {
      timeout: 60_000,
    });
    await keepSettledPicture(page, view, "focused");
    // Frame after frame of the focus effect, no shader program is made anew.
    const before = await world(page, (w) => w.programIds());
    await page.evaluate(async () => {
      for (let i = 0; i < 60; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
    });
    const made = (await world(page, (w) => w.programIds())).filter((id) => !before.includes(id));
    assert.deepEqual(made, [], "programs compiled while the frames of the focus effect were drawn");
    const [fx, fy] = await at(-12, 6);
    const [bx, by] = await at(0, 0);
    const greyGround = await pixelAt(page, "focused", fx, fy);
    assert.ok(chroma(greyGround) <= 4, `the ground is grey while editing: ${greyGround} (was ${ground})`);
    // The block's faces around its middle (the gizmo's arrows stand on the middle itself).
    const reds: Rgb[] = [];
    for (const [dx, dy] of [
      [-0.03, 0],
      [0.03, 0],
      [0, -0.03],
      [0, 0.03],
      [-0.03, -0.03],
      [0.03, 0.03],
    ])
      reds.push(await pixelAt(page, "focused", bx + dx, by + dy));
    // The solid is translucent: its red shows over the ground behind it, which the mask keeps in colour too.
    const coloured = reds.filter((c) => chroma(c) > 25);
    // Seen through the grid drawn over it, the red comes out a little toward pink.
    const red = reds.filter(([r, g, b]) => r > g + 25 && r > b);
    assert.ok(coloured.length >= 4 && red.length >= 1, `the block keeps its colours: ${reds.join(" | ")}`);

    await world(page, (w) => w.clearEditing());
    await page.mouse.move(2, 2);
    await keepSettledPicture(page, view, "after");
    const left = await differingShare(page, "plain", "after");
    assert.ok(left < 0.001, `the picture is back (${(left * 100).toFixed(3)} % of pixels differ)`);
    // The focus effect's pictures and mask went with it.
    assert.equal((await world(page, (w) => w.memory()))!.textures, texturesBefore);
    assert.deepEqual(
      lines.filter((l) => l.startsWith("[error]") || l.startsWith("[pageerror]")),
      [],
    );
  } finally {
    await close();
  }
});
