// The prop mesh building of the page build in Chromium, served under the
// desktop host's content security policy: its entry and its mesh worker load
// from the build's assets, a cube minus a sphere comes back as a solid built
// from exact surfaces that passes inside/outside checks, a bad request fails with "CSG worker error"
// on its own, and a worker that dies is replaced for the next request.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { isInside, openEdges, signedVolume, weldedByPosition } from "../../src/props/mesh/testing/meshChecks";
import { serveWithPolicy, type PolicySite } from "./drawplane-support";
import { launchChromium } from "./harness/browser";
import { CUBE_MINUS_SPHERE, INSIDE, OUTSIDE } from "./props-mesh-cases";

const dist = fileURLToPath(new URL("../../dist/", import.meta.url));
let site: PolicySite;
let browser: Browser;
let entry: string;

before(async () => {
  const assets = readdirSync(join(dist, "assets"));
  const entries = assets.filter((f) => /^props-mesh-[\w-]+\.js$/.test(f));
  assert.equal(entries.length, 1, `one prop mesh entry in the page build: ${assets.join(", ")}`);
  assert.equal(assets.filter((f) => /^csg-mesh-worker-[\w-]+\.js$/.test(f)).length, 1, "one mesh worker chunk");
  entry = `/assets/${entries[0]}`;
  site = await serveWithPolicy(dist);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

/** An empty page of the site under the host's policy, with the entry loaded as `window.__mesh`. */
async function openPage(): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.route(`${site.url}blank`, (route) =>
    route.fulfill({
      status: 200,
      contentType: "text/html",
      headers: { "content-security-policy": site.policy },
      body: "<!doctype html><title>blank</title>",
    }),
  );
  const response = await page.goto(`${site.url}blank`);
  assert.equal(response?.headers()["content-security-policy"], site.policy);
  await page.evaluate(async (url) => {
    const w = window as unknown as { __mesh: unknown; __violations: string[] };
    w.__violations = [];
    document.addEventListener("securitypolicyviolation", (e) =>
      w.__violations.push(`${e.violatedDirective} ${e.blockedURI}`),
    );
    w.__mesh = await import(url);
  }, entry);
  return { page, errors };
}

test("the mesh worker loads under the host's policy and cuts a sphere out of a cube", async () => {
  const { page, errors } = await openPage();
  try {
    const solid = await page.evaluate(async (primitives) => {
      type Geometry = {
        getAttribute(n: string): { array: ArrayLike<number> };
        getIndex(): { array: ArrayLike<number> };
      };
      const mesh = (window as unknown as { __mesh: { generateCSGGeometry(p: unknown): Promise<Geometry> } }).__mesh;
      const geometry = await mesh.generateCSGGeometry(primitives);
      return {
        vertices: Array.from(geometry.getAttribute("position").array),
        indices: Array.from(geometry.getIndex().array),
      };
    }, CUBE_MINUS_SPHERE);
    // Closed as a surface: vertices on a sharp edge are repeated, one normal for each side.
    assert.deepEqual(openEdges(weldedByPosition(solid)), [], "the solid is closed");
    // Built from the shapes' exact surfaces (the worker's solid module loaded), not sampled on a grid.
    assert.ok(solid.indices.length / 3 < 1500, `${solid.indices.length / 3} triangles`);
    assert.ok(signedVolume(solid) > 0.8 && signedVolume(solid) < 0.95, `volume ${signedVolume(solid)}`);
    for (const p of INSIDE) assert.equal(isInside(solid, p), true, `inside at ${p}`);
    for (const p of OUTSIDE) assert.equal(isInside(solid, p), false, `outside at ${p}`);
    const loaded = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name));
    assert.ok(
      loaded.some((name) => /\/assets\/csg-mesh-worker-[\w-]+\.js$/.test(name)),
      `the worker came from the build's assets: ${loaded.join(", ")}`,
    );
    assert.deepEqual(await page.evaluate(() => (window as unknown as { __violations: string[] }).__violations), []);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});

test("a bad request fails with CSG worker error on its own, and a dead worker is replaced", async () => {
  const { page, errors } = await openPage();
  try {
    // Plain script text: the test's own TypeScript loader would add helpers the page lacks.
    const outcome = (await page.evaluate(`(async (primitives) => {
      const mesh = window.__mesh;
      const bad = JSON.parse(JSON.stringify(primitives));
      bad[1].position = [null, 0, 0];
      // A bad request and a good one in flight together: only the bad one fails.
      const [badResult, goodResult] = await Promise.allSettled([
        mesh.generateCSGGeometry(bad),
        mesh.generateCSGGeometry(primitives),
      ]);
      // A worker whose script cannot load dies; the next request gets a fresh one.
      let started = 0;
      const worker = new mesh.CSGWorker({
        createWorker: () =>
          started++ === 0 ? new Worker("/assets/no-such-worker.js", { type: "module" }) : mesh.startMeshWorker(),
      });
      const dead = await mesh.generateCSGGeometry(primitives, { worker }).then(() => "served", (e) => e.message);
      const next = await mesh.generateCSGGeometry(primitives, { worker });
      return {
        bad: badResult.status === "rejected" ? badResult.reason.message : "served",
        good: goodResult.status === "fulfilled" ? goodResult.value.getIndex().count : -1,
        dead,
        next: next.getIndex().count,
        started,
      };
    })(${JSON.stringify(CUBE_MINUS_SPHERE)})`)) as {
      bad: string;
      good: number;
      dead: string;
      next: number;
      started: number;
    };
    assert.match(outcome.bad, /^CSG worker error: brush 1 position is not three finite numbers$/);
    assert.ok(outcome.good > 0, JSON.stringify(outcome));
    assert.equal(outcome.dead, "CSG worker error");
    assert.equal(outcome.next, outcome.good);
    assert.equal(outcome.started, 2);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
});
