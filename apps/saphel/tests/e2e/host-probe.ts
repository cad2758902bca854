// Runs a page probe in the desktop host's test build under Xvfb: bundles the
// probe with Vite into one script, starts the host on it with a temporary
// home and XDG folders, and reads its "ok  " / "FAIL " lines.
// Needs the native build (scripts/build.sh).
import assert from "node:assert/strict";
import { spawnSync, type SpawnSyncReturns } from "node:child_process";
import { existsSync, mkdirSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type BuildEnvironmentOptions, type InlineConfig } from "vite";

const here = dirname(fileURLToPath(import.meta.url));
const repoRoot = join(here, "..", "..", "..", "..");
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
export const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");

// The host's test build embeds the page's test build (dist-test).
const distAssets = join(here, "..", "..", "dist-test", "assets");

// The address of the one file of the page build (embedded by the host)
// whose name matches `pattern`, such as "/assets/teddy-AbC123.js".
export function oneDistAsset(pattern: RegExp, what: string): string {
  const found = readdirSync(distAssets).filter((f) => pattern.test(f));
  assert.equal(found.length, 1, `one ${what} in the page build: ${found.join(", ")}`);
  return `/assets/${found[0]}`;
}

export function assertHostBuilt(): void {
  assert.ok(
    existsSync(probeBinary),
    `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`,
  );
}

// Bundles `entry` (a path under this folder) into `outDir`/probe.js as one
// classic script exposing `name`; returns that file.
export interface ProbeBundle {
  /** The probe's entry, a path under this folder. */
  entry: string;
  /** The global the bundle's exports are put under. */
  name: string;
  outDir: string;
  define?: InlineConfig["define"];
  rollupOptions?: BuildEnvironmentOptions["rollupOptions"];
}

export async function bundleProbe({ entry, name, outDir, define, rollupOptions }: ProbeBundle): Promise<string> {
  await build({
    configFile: false,
    root: here,
    logLevel: "error",
    define,
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry: join(here, entry), formats: ["iife"], name, fileName: () => "probe.js" },
      ...(rollupOptions ? { rollupOptions } : {}),
    },
  });
  return join(outDir, "probe.js");
}

// The environment of a host run: HOME at `home`, the XDG folders made in `work`.
export interface ProbeFolders {
  home: string;
  work: string;
}

export function probeEnv({ home, work }: ProbeFolders): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
  mkdirSync(home, { recursive: true });
  for (const [key, folder] of [
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_CACHE_HOME", "cache"],
    ["XDG_STATE_HOME", "state"],
    ["XDG_RUNTIME_DIR", "runtime"],
  ] as const) {
    const path = join(work, folder);
    env[key] = path;
    mkdirSync(path, { recursive: true, mode: 0o700 });
  }
  return env;
}

// Runs the host on `probeScript` with HOME at `home` and the XDG folders in `work`.
export function runProbe(probeScript: string, { home, work }: ProbeFolders): SpawnSyncReturns<string> {
  const env = probeEnv({ home, work });
  return spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1920x1080x24", probeBinary, probeScript], {
    env,
    encoding: "utf8",
    timeout: 360_000,
  });
}

// Fails on any FAIL line of the probe, and unless it reached the line that
// contains `lastStep`.
export function assertProbePassed(run: { stdout: string; stderr: string }, lastStep: string): void {
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(run.stdout, run.stderr);
  const lines = run.stdout.split("\n").filter((line) => /^(ok {2}|FAIL) /.test(line));
  const failures = lines.filter((line) => line.startsWith("FAIL"));
  assert.deepEqual(failures, [], `host output:\n${run.stdout}\n${run.stderr}`);
  assert.ok(
    lines.some((line) => line.includes(lastStep)),
    `the probe did not finish:\n${run.stdout}\n${run.stderr}`,
  );
}
