// The sketch-inflation module in the real desktop host under Xvfb: the host's
// test build runs the page with a bundled probe (teddy-host/probe.ts) that
// loads the page's own inflation entry and its .wasm from the embedded assets
// under the host's content security policy, and builds a mesh.
// Needs the native build (scripts/build.sh). Run: scripts/test.d/48-teddy-host.sh
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { assertHostBuilt, assertProbePassed, bundleProbe, oneDistAsset, runProbe } from "./host-probe";

let work = "";
let run: ReturnType<typeof runProbe>;

before(async () => {
  assertHostBuilt();
  // The host embeds the page build it was built with: its inflation entry.
  const entry = oneDistAsset(/^teddy-[\w-]+\.js$/, "inflation entry");
  const wasm = oneDistAsset(/^teddy_core-[\w-]+\.wasm$/, "inflation .wasm");
  work = mkdtempSync(join(tmpdir(), "saphel-teddy-host-"));
  const probe = await bundleProbe({
    entry: join("teddy-host", "probe.ts"),
    name: "saphelTeddyProbe",
    outDir: join(work, "probe"),
    define: {
      __TEDDY_ENTRY__: JSON.stringify(entry),
      __TEDDY_WASM__: JSON.stringify(wasm),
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
