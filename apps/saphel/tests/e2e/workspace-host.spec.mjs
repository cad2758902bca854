// The workspace's host back-end in the real desktop host under Xvfb: the host's
// test build runs the page with a bundled probe (workspace-host/probe.ts) that
// works on a real workspace folder in a temporary home, over the real fs and
// store plugins; afterwards the files are checked here, byte for byte.
// Needs the native build (scripts/build.sh). Run: node --test tests/e2e/workspace-host.spec.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
const repoRoot = join(here, "..", "..", "..", "..");
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");

let work;
let root;
let run;

function writeFile(path, text) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
}

before(async () => {
  assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`);
  work = mkdtempSync(join(tmpdir(), "saphel-workspace-host-"));
  const home = join(work, "home");
  root = join(home, "Tovrin Workspace");
  // A pack written by another program, with one malformed gambit file.
  writeFile(join(root, "localfrag", "Mixed", "manifest.json"), JSON.stringify({ id: "com.tovrin.mixed", name: "Mixed", version: "0.1.0", tovrinVersion: "1.0.0" }));
  writeFile(join(root, "localfrag", "Mixed", "gambits", "bad.json"), '{ "id": "bad", ');
  writeFile(join(root, "localfrag", "Mixed", "gambits", "good.json"), JSON.stringify({ id: "good", name: "Strike" }));
  writeFile(join(root, "localfrag", "Mixed", "tags", "fire.json"), JSON.stringify({ id: "fire", name: "FIRE" }));

  const outDir = join(work, "probe");
  await build({
    configFile: false,
    root: here,
    logLevel: "error",
    define: { __WORKSPACE_ROOT__: JSON.stringify(root), "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry: join(here, "workspace-host", "probe.ts"), formats: ["iife"], name: "saphelWorkspaceProbe", fileName: () => "probe.js" },
      rollupOptions: { output: { inlineDynamicImports: true } },
    },
  });

  const env = { ...process.env, HOME: home };
  for (const [key, folder] of [["XDG_CONFIG_HOME", "config"], ["XDG_DATA_HOME", "data"], ["XDG_CACHE_HOME", "cache"], ["XDG_STATE_HOME", "state"], ["XDG_RUNTIME_DIR", "runtime"]]) {
    env[key] = join(work, folder);
    mkdirSync(env[key], { recursive: true, mode: 0o700 });
  }
  run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1920x1080x24", probeBinary, join(outDir, "probe.js")], {
    env,
    encoding: "utf8",
    timeout: 120_000,
  });
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("workspace in the desktop host", { concurrency: false }, () => {
  it("creates, edits, reloads and finds everything again inside the host", () => {
    if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(run.stdout, run.stderr);
    const lines = run.stdout.split("\n").filter((line) => /^(ok {2}|FAIL) /.test(line));
    const failures = lines.filter((line) => line.startsWith("FAIL"));
    assert.deepEqual(failures, [], `host output:\n${run.stdout}\n${run.stderr}`);
    assert.ok(lines.some((line) => line.includes("both quick gambit edits kept")), `the probe did not finish:\n${run.stdout}\n${run.stderr}`);
  });

  it("left the files in the workspace format, and nothing outside the workspace", () => {
    const pack = join(root, "localfrag", "Deep Sea");
    assert.equal(
      readFileSync(join(pack, "manifest.json"), "utf8"),
      '{\n  "id": "com.tovrin.deep-sea",\n  "name": "Deep Sea",\n  "version": "0.2.0",\n  "tovrinVersion": "1.0.0"\n}',
    );
    const [tagFile] = readdirSync(join(pack, "tags"));
    const tag = readFileSync(join(pack, "tags", tagFile), "utf8");
    assert.equal(tag, `{\n  "id": "${tagFile.replace(/\.json$/, "")}",\n  "name": "WATER"\n}`);
    assert.equal(readdirSync(join(pack, "vivora")).length, 1);
    assert.deepEqual(readdirSync(root).sort(), ["fabulae", "frag", "localfrag", "personae"]);
    assert.deepEqual(readdirSync(join(root, "localfrag")).sort(), ["Deep Sea", "Mixed"]);
    assert.equal(readFileSync(join(root, "fabulae", "first-campaign.json"), "utf8"), '{\n  "id": "local:first-campaign",\n  "name": "First"\n}');
    assert.equal(readFileSync(join(root, "localfrag", "Mixed", "gambits", "bad.json"), "utf8"), '{ "id": "bad", ');
    assert.equal(existsSync(join(root, "..", "escape")), false);
  });

  it("saved the settings through the host's store plugin", () => {
    const file = join(work, "data", "com.halvedrin.tovrinsaphel", "settings.json");
    const saved = JSON.parse(readFileSync(file, "utf8")).settings;
    assert.equal(saved.workspacePath, root);
    assert.deepEqual(saved.recentWorkspaces.map((entry) => entry.path), [root]);
  });
});
