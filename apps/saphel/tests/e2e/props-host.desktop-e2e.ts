// The prop mesh building in the real desktop host under Xvfb: the host's test
// build runs the page with a bundled probe (props-host/probe.ts) that loads
// the page's own prop mesh entry from the embedded assets under the host's
// content security policy, has its mesh worker cut a sphere out of a cube, and
// cuts a sketched shape out of that with the mesh-boolean module.
// Needs the native build (scripts/build.sh). Run: scripts/test.d/72-props-host.sh
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { assertHostBuilt, assertProbePassed, bundleProbe, oneDistAsset, runProbe } from "./host-probe";

let work = "";
let run: ReturnType<typeof runProbe>;

before(async () => {
  assertHostBuilt();
  // The host embeds the page build it was built with: its prop mesh entry.
  const entry = oneDistAsset(/^props-mesh-[\w-]+\.js$/, "prop mesh entry");
  const worker = oneDistAsset(/^csg-mesh-worker-[\w-]+\.js$/, "mesh worker");
  const teddy = oneDistAsset(/^teddy-[\w-]+\.js$/, "sketch inflation entry");
  work = mkdtempSync(join(tmpdir(), "saphel-props-host-"));
  const probe = await bundleProbe({
    entry: join("props-host", "probe.ts"),
    name: "saphelPropsProbe",
    outDir: join(work, "probe"),
    define: {
      __PROPS_ENTRY__: JSON.stringify(entry),
      __WORKER_ASSET__: JSON.stringify(worker),
      __TEDDY_ENTRY__: JSON.stringify(teddy),
    },
  });
  run = runProbe(probe, { home: join(work, "home"), work });
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("prop mesh building in the desktop host", () => {
  it("runs the mesh worker from the embedded assets and builds a cube minus a sphere from exact surfaces", () => {
    assertProbePassed(run, "a cube minus a sphere is built by the worker from exact surfaces");
  });

  it("loads the mesh-boolean module under the host's policy and cuts a sketched shape out closed", () => {
    assertProbePassed(run, "a sketched shape cut out of the solid leaves it closed");
  });
});
