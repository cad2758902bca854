// The drawing plane in Chromium, on a page served under the desktop host's
// content security policy: the inflation module's loader and .wasm load,
// and a closed loop drawn with the mouse is inflated and reported once.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { build } from "vite";
import { launchChromium } from "./harness/browser";
import { HOST_SCRIPT_POLICY, serveWithPolicy, type PolicySite } from "./drawplane-support";

const appRoot = fileURLToPath(new URL("../../", import.meta.url));
let outDir = "";
let site: PolicySite;
let browser: Browser;

before(async () => {
  outDir = mkdtempSync(join(tmpdir(), "saphel-drawplane-page-"));
  await build({
    configFile: join(appRoot, "vite.config.ts"),
    root: join(appRoot, "tests", "e2e", "drawplane-page"),
    logLevel: "error",
    build: { outDir, emptyOutDir: true },
  });
  site = await serveWithPolicy(outDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

interface Reported {
  vertexCount: number;
  triangleCount: number;
  boxCentre: [number, number, number];
  pathData: string;
  worldPosition: [number, number, number];
}
interface PageApi {
  completed: Reported[];
  violations: string[];
  clientPoint(x: number, y: number): [number, number];
  strokeLength(): number;
  load(): Promise<boolean>;
}
const api = (page: Page) => ({
  completed: () => page.evaluate(() => (window as unknown as { __drawplane: PageApi }).__drawplane.completed),
  violations: () => page.evaluate(() => (window as unknown as { __drawplane: PageApi }).__drawplane.violations),
  load: () => page.evaluate(() => (window as unknown as { __drawplane: PageApi }).__drawplane.load()),
  at: (x: number, y: number) =>
    page.evaluate(
      ([px, py]) => (window as unknown as { __drawplane: PageApi }).__drawplane.clientPoint(px, py),
      [x, y],
    ),
  strokeLength: () => page.evaluate(() => (window as unknown as { __drawplane: PageApi }).__drawplane.strokeLength()),
});

test("the emitted module loader holds no eval and the .wasm is a file of the build", () => {
  const assets = readdirSync(join(outDir, "assets"));
  const wasm = assets.filter((f) => /^teddy_core-[\w-]+\.wasm$/.test(f));
  assert.equal(wasm.length, 1, `one inflation .wasm file among ${assets.join(", ")}`);
  const loaders = assets.filter(
    (f) => f.endsWith(".js") && readFileSync(join(outDir, "assets", f), "utf8").includes(wasm[0]),
  );
  assert.ok(loaders.length >= 1, "a script names the .wasm file");
  for (const file of loaders) {
    const text = readFileSync(join(outDir, "assets", file), "utf8");
    assert.doesNotMatch(text, /\beval\s*\(/, `${file} calls eval`);
    assert.doesNotMatch(text, /new\s+Function\s*\(/, `${file} builds a Function`);
  }
});

test("the page build holds the inflation entry and its .wasm, and does not load them at start-up", () => {
  const dist = join(appRoot, "dist");
  const assets = readdirSync(join(dist, "assets"));
  assert.equal(assets.filter((f) => /^teddy-[\w-]+\.js$/.test(f)).length, 1, assets.join(", "));
  const wasm = assets.filter((f) => /^teddy_core-[\w-]+\.wasm$/.test(f));
  assert.equal(wasm.length, 1, assets.join(", "));
  assert.doesNotMatch(readFileSync(join(dist, "index.html"), "utf8"), /teddy/i);
  for (const file of assets.filter(
    (f) => f.endsWith(".js") && readFileSync(join(dist, "assets", f), "utf8").includes(wasm[0]),
  )) {
    assert.doesNotMatch(readFileSync(join(dist, "assets", file), "utf8"), /\beval\s*\(|new\s+Function\s*\(/, file);
  }
});

test("under the host's policy the module loads and a closed loop is inflated once", async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 800 } });
  try {
    const page = await context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => {
      // The browser's own favicon request is no part of the page.
      if (m.type() === "error" && !m.location().url.endsWith("/favicon.ico"))
        errors.push(`${m.text()} ${m.location().url}`);
    });
    const response = await page.goto(site.url);
    assert.equal(response?.headers()["content-security-policy"], site.policy);
    assert.match(site.policy, new RegExp(HOST_SCRIPT_POLICY.replace(/[$()*+.?[\\\]^{|}]/g, "\\$&")));
    await page.waitForFunction(() => "__drawplane" in window);
    const p = api(page);
    assert.equal(await p.load(), true);

    // A wobbly loop, drawn as one drag that ends 0.05 from where it began.
    const steps = 40;
    const loop: Array<[number, number]> = [];
    for (let i = 0; i <= steps; i++) {
      const a = (2 * Math.PI * i * 0.97) / steps;
      const r = 0.3 + 0.05 * Math.sin(3 * a);
      loop.push([0.1 + r * Math.cos(a), -0.05 + r * Math.sin(a)]);
    }
    const screen = await Promise.all(loop.map((point) => p.at(...point)));
    await page.mouse.move(...screen[0]);
    await page.mouse.down();
    for (const [x, y] of screen.slice(1)) await page.mouse.move(x, y, { steps: 2 });
    await page.mouse.up();
    await page.waitForFunction(() => (window as unknown as { __drawplane: PageApi }).__drawplane.completed.length > 0);
    // Enter afterwards must not report the same stroke again. With the module
    // loaded, a build would end in the task of the key itself, before the
    // next call into the page.
    await page.keyboard.press("Enter");
    const completed = await p.completed();
    assert.equal(completed.length, 1);
    const [result] = completed;
    assert.ok(result.vertexCount > steps && result.triangleCount > steps, JSON.stringify(result));
    for (const c of result.boxCentre) assert.ok(Math.abs(c) < 1e-6, `box centre ${result.boxCentre}`);
    assert.match(result.pathData, /^M -?\d\.\d{4} -?\d\.\d{4}( L -?\d\.\d{4} -?\d\.\d{4})+ Z$/);
    // The outline's centroid, (0.1, -0.05) on a plane of side 2, in world units.
    assert.ok(
      Math.abs(result.worldPosition[0] - 0.2) < 0.05 && Math.abs(result.worldPosition[1] + 0.1) < 0.05,
      `${result.worldPosition}`,
    );
    assert.ok((await p.strokeLength()) > steps, "the stroke stays on the plane");
    assert.deepEqual(await p.violations(), []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
