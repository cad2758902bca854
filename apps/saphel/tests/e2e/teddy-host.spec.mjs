// The sketch-inflation module in the real desktop host under Xvfb: the host's
// test build runs the page with a bundled probe (teddy-host/probe.ts) that
// loads the page's own inflation entry and its .wasm from the embedded assets
// under the host's content security policy, and builds a mesh.
// Needs the native build (scripts/build.sh). Run: node --test tests/e2e/teddy-host.spec.mjs
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { assertHostBuilt, assertProbePassed, bundleProbe, runProbe } from "./host-probe.mjs";

const here = dirname(fileURLToPath(import.meta.url));
// The host's test build embeds the page's test build.
const distAssets = join(here, "..", "..", "dist-test", "assets");

let work;
let run;

before(async () => {
  assertHostBuilt();
  // The host embeds the page build it was built with: its inflation entry.
  const entries = readdirSync(distAssets).filter((f) => /^teddy-[\w-]+\.js$/.test(f));
  assert.equal(entries.length, 1, `one inflation entry in the page build: ${entries}`);
  const wasm = readdirSync(distAssets).filter((f) => f.endsWith(".wasm"));
  assert.equal(wasm.length, 1, `one .wasm in the page build: ${wasm}`);
  work = mkdtempSync(join(tmpdir(), "saphel-teddy-host-"));
  const probe = await bundleProbe({
    entry: join("teddy-host", "probe.ts"),
    name: "saphelTeddyProbe",
    outDir: join(work, "probe"),
    define: {
      __TEDDY_ENTRY__: JSON.stringify(`/assets/${entries[0]}`),
      __TEDDY_WASM__: JSON.stringify(`/assets/${wasm[0]}`),
    },
  });
  run = runProbe(probe, { home: join(work, "home"), work });
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("sketch inflation in the desktop host", () => {
  it("loads the embedded module under the host's policy and builds a mesh", () => {
    assertProbePassed(run, "a mesh is built");
  });
});
