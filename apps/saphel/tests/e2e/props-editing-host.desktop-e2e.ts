// Prop editing in the real desktop host under Xvfb: the host's test build
// runs the page with a bundled probe (props-editing-host/probe.ts) that edits,
// saves, renames, duplicates and deletes props with the page's own prop
// editor store through the host's file plugin, and decodes a prop's picture
// under the host's policy. This side checks the workspace from outside.
// Needs the native build (scripts/build.sh). Run: scripts/test.d/80-props-editing-host.sh
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { assertHostBuilt, assertProbePassed, bundleProbe, runProbe } from "./host-probe";

let work = "";
let workspace = "";
let refused = "";
let run: ReturnType<typeof runProbe>;

before(async () => {
  assertHostBuilt();
  work = mkdtempSync(join(tmpdir(), "saphel-props-editing-host-"));
  const home = join(work, "home");
  workspace = join(home, "Tovrin Workspace");
  mkdirSync(workspace, { recursive: true });
  // Outside the home folder, and so outside the host's file scope.
  refused = join(work, "elsewhere");
  const probe = await bundleProbe({
    entry: join("props-editing-host", "probe.ts"),
    name: "saphelPropsEditingProbe",
    outDir: join(work, "probe"),
    define: {
      __PROPS_EDITING_PROBE__: JSON.stringify({ workspace, refused }),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    rollupOptions: { output: { inlineDynamicImports: true } },
  });
  run = runProbe(probe, { home, work });
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("prop editing in the desktop host", () => {
  it("edits, saves, renames, duplicates and deletes props through the host's files", () => {
    assertProbePassed(run, "nothing was written outside the workspace");
  });

  it("leaves the duplicate's file in the workspace and nothing in the refused folder", () => {
    const files = readdirSync(join(workspace, "fabricae"));
    assert.equal(files.length, 1);
    assert.match(files[0], /^banner-copy-[0-9a-z]{8}\.fabrica$/);
    const document = JSON.parse(readFileSync(join(workspace, "fabricae", files[0]), "utf8"));
    assert.equal(document.fabrica.name, "Banner (Copy)");
    assert.equal(document.fabrica.size.height, 5, "saved into its own workspace after another was chosen");
    assert.match(document.fabrica.paper.front, /^data:image\/png;base64,/);
    assert.throws(() => readdirSync(refused), { code: "ENOENT" });
  });
});
