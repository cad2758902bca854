// The workspace's host back-end in the real desktop host under Xvfb: the host's
// test build runs the page with a bundled probe (workspace-host/probe.ts) that
// works on a real workspace folder in a temporary home, over the real fs and
// store plugins; afterwards the files are checked here, byte for byte.
// Needs the native build (scripts/build.sh). Run: scripts/test.d/44-workspace-host.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { assertHostBuilt, assertProbePassed, bundleProbe, runProbe } from "./host-probe";

let work = "";
let root = "";
let run: ReturnType<typeof runProbe>;

function writeFile(path: string, text: string): void {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
}

before(async () => {
  assertHostBuilt();
  work = mkdtempSync(join(tmpdir(), "saphel-workspace-host-"));
  const home = join(work, "home");
  root = join(home, "Tovrin Workspace");
  // A pack written by another program, with one malformed gambit file.
  writeFile(
    join(root, "localfrag", "Mixed", "manifest.json"),
    JSON.stringify({ id: "com.tovrin.mixed", name: "Mixed", version: "0.1.0", tovrinVersion: "1.0.0" }),
  );
  writeFile(join(root, "localfrag", "Mixed", "gambits", "bad.json"), '{ "id": "bad", ');
  writeFile(join(root, "localfrag", "Mixed", "gambits", "good.json"), JSON.stringify({ id: "good", name: "Strike" }));
  writeFile(join(root, "localfrag", "Mixed", "tags", "fire.json"), JSON.stringify({ id: "fire", name: "FIRE" }));

  const probe = await bundleProbe({
    entry: join("workspace-host", "probe.ts"),
    name: "saphelWorkspaceProbe",
    outDir: join(work, "probe"),
    define: { __WORKSPACE_ROOT__: JSON.stringify(root), "process.env.NODE_ENV": JSON.stringify("production") },
    rollupOptions: { output: { inlineDynamicImports: true } },
  });
  run = runProbe(probe, { home, work });
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("workspace in the desktop host", { concurrency: false }, () => {
  it("creates, edits, reloads and finds everything again inside the host", () => {
    assertProbePassed(run, "both quick gambit edits kept");
  });

  it("left the files in the workspace format, and nothing outside the workspace", () => {
    const pack = join(root, "localfrag", "Deep Sea");
    assert.equal(
      readFileSync(join(pack, "manifest.json"), "utf8"),
      '{\n  "id": "com.tovrin.deep-sea",\n  "name": "Deep Sea",\n  "version": "0.2.0",\n  "tovrinVersion": "1.0.0"\n}',
    );
    const [tagFile = ""] = readdirSync(join(pack, "tags"));
    const tag = readFileSync(join(pack, "tags", tagFile), "utf8");
    assert.equal(tag, `{\n  "id": "${tagFile.replace(/\.json$/, "")}",\n  "name": "WATER"\n}`);
    assert.equal(readdirSync(join(pack, "vivora")).length, 1);
    assert.deepEqual(readdirSync(root).sort(), ["fabulae", "frag", "localfrag", "personae"]);
    assert.deepEqual(readdirSync(join(root, "localfrag")).sort(), ["Deep Sea", "Mixed"]);
    assert.equal(
      readFileSync(join(root, "fabulae", "first-campaign.json"), "utf8"),
      '{\n  "id": "local:first-campaign",\n  "name": "First"\n}',
    );
    assert.equal(readFileSync(join(root, "localfrag", "Mixed", "gambits", "bad.json"), "utf8"), '{ "id": "bad", ');
    assert.equal(existsSync(join(root, "..", "escape")), false);
  });

  it("saved the settings through the host's store plugin", () => {
    const file = join(work, "data", "com.halvedrin.tovrinsaphel", "settings.json");
    const saved = (
      JSON.parse(readFileSync(file, "utf8")) as {
        settings: { workspacePath: string; recentWorkspaces: { path: string }[] };
      }
    ).settings;
    assert.equal(saved.workspacePath, root);
    assert.deepEqual(
      saved.recentWorkspaces.map((entry) => entry.path),
      [root],
    );
  });
});
