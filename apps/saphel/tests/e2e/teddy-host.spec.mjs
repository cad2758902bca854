// The sketch-inflation module in the real desktop host under Xvfb: the host's
// test build runs the page with a bundled probe (teddy-host/probe.ts) that
// loads the page's own inflation entry and its .wasm from the embedded assets
// under the host's content security policy, and builds a mesh.
// Needs the native build (scripts/build.sh). Run: node --test tests/e2e/teddy-host.spec.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
const repoRoot = join(here, "..", "..", "..", "..");
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const distAssets = join(here, "..", "..", "dist", "assets");

let work;
let run;

before(async () => {
  assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`);
  // The host embeds the page build it was built with: its inflation entry.
  const entries = readdirSync(distAssets).filter((f) => /^teddy-[\w-]+\.js$/.test(f));
  assert.equal(entries.length, 1, `one inflation entry in the page build: ${entries}`);
  const wasm = readdirSync(distAssets).filter((f) => f.endsWith(".wasm"));
  assert.equal(wasm.length, 1, `one .wasm in the page build: ${wasm}`);
  work = mkdtempSync(join(tmpdir(), "saphel-teddy-host-"));
  const outDir = join(work, "probe");
  await build({
    configFile: false,
    root: here,
    logLevel: "error",
    define: { __TEDDY_ENTRY__: JSON.stringify(`/assets/${entries[0]}`), __TEDDY_WASM__: JSON.stringify(`/assets/${wasm[0]}`) },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry: join(here, "teddy-host", "probe.ts"), formats: ["iife"], name: "saphelTeddyProbe", fileName: () => "probe.js" },
    },
  });
  const env = { ...process.env, HOME: join(work, "home") };
  mkdirSync(env.HOME);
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

describe("sketch inflation in the desktop host", () => {
  it("loads the embedded module under the host's policy and builds a mesh", () => {
    if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(run.stdout, run.stderr);
    const lines = run.stdout.split("\n").filter((line) => /^(ok {2}|FAIL) /.test(line));
    const failures = lines.filter((line) => line.startsWith("FAIL"));
    assert.deepEqual(failures, [], `host output:\n${run.stdout}\n${run.stderr}`);
    assert.ok(lines.some((line) => line.includes("a mesh is built")), `the probe did not finish:\n${run.stdout}\n${run.stderr}`);
  });
});
