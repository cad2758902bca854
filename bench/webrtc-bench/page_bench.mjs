// The page's path over the WebRTC bridge: bundles page_probe.ts (the page's
// own native adapter) and runs it in the desktop host's test build under
// Xvfb, bridge on loopback only, in a temporary home. Prints one JSON object.
//
// With WEBRTC_BENCH_TRACE=1 it also runs the pings once more with the host's
// hop trace on and prints, on standard error, how long each ping spent in
// each hop of the host (monotonic clock, finer than the page's 1 ms clock).
//
// Usage (through tsx, as bench/webrtc-bench.sh runs it): node page_bench.mjs <repo root> [pairs] [messages] [sizes, comma separated] [pings]
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { homedir, machine, tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { hopTable } from "./hop_table.mjs";

const [root, pairs = "10", messages = "20000", sizes = "1024", pings = "300"] = process.argv.slice(2);
const e2e = path.join(root, "apps/saphel/tests/e2e");
const { assertHostBuilt, bundleProbe } = await import(pathToFileURL(path.join(e2e, "host-probe.ts")).href);
assertHostBuilt();
const buildDir = process.env.SAPHEL_BUILD_DIR ?? path.join(root, "build");
const probeBinary = path.join(buildDir, "apps/desktop/tests/e2e/tovrin-saphel-probe");

async function runProbe(work, args, extraEnv = {}) {
  const probe = await bundleProbe({
    entry: path.relative(e2e, path.join(root, "bench/webrtc-bench/page_probe.ts")),
    name: "saphelWebrtcPageBench",
    outDir: path.join(work, "probe"),
    define: {
      __BENCH_ARGS__: JSON.stringify(args),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
  });
  const env = { ...process.env, ...extraEnv, HOME: path.join(work, "home"), SAPHEL_WEBRTC_LOOPBACK_ONLY: "1" };
  // GStreamer's plugin registry as a user's second launch finds it (the one
  // this user's processes keep), not rebuilt as on the very first launch.
  const registry = path.join(
    process.env.XDG_CACHE_HOME ?? path.join(homedir(), ".cache"),
    "gstreamer-1.0",
    `registry.${machine()}.bin`,
  );
  if (existsSync(registry)) env.GST_REGISTRY_1_0 = registry;
  for (const [key, folder] of [
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_CACHE_HOME", "cache"],
    ["XDG_RUNTIME_DIR", "runtime"],
  ]) {
    env[key] = path.join(work, folder);
    mkdirSync(env[key], { recursive: true, mode: 0o700 });
  }
  mkdirSync(env.HOME, { recursive: true });
  const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", probeBinary, probe], {
    env,
    encoding: "utf8",
    timeout: 180_000,
  });
  const line = run.stdout.split("\n").find((l) => l.startsWith("{"));
  if (!line || /^FAIL /m.test(run.stdout)) {
    console.error(`the page bench did not finish:\n${run.stdout}\n${run.stderr.slice(-2000)}`);
    process.exit(1);
  }
  return line;
}

const work = mkdtempSync(path.join(tmpdir(), "saphel-webrtc-page-bench-"));
try {
  const args = {
    pairs: Number(pairs),
    messages: Number(messages),
    sizes: sizes.split(",").map(Number),
    pings: Number(pings),
  };
  console.log(await runProbe(path.join(work, "run"), args));
  if (process.env.WEBRTC_BENCH_TRACE === "1") {
    const trace = path.join(work, "hops.tsv");
    await runProbe(path.join(work, "traced"), { ...args, pairs: 2, messages: 1000 }, { SAPHEL_HOP_TRACE: trace });
    console.error(hopTable(readFileSync(trace, "utf8")));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
