// The page's path over the WebRTC bridge: bundles page_probe.ts (the page's
// own native adapter) and runs it in the desktop host's test build under
// Xvfb, bridge on loopback only, in a temporary home. Prints one JSON object,
// with the host's processor time per message of each throughput run (read
// from the kernel's counters when the page marks the run's start and end).
//
// With WEBRTC_BENCH_TRACE=1 it prints, on standard error, the page's warm
// open step by step, and runs the pings once more with the host's
// hop trace on and prints, on standard error, how long each ping spent in
// each hop of the host (monotonic clock, finer than the page's 1 ms clock).
//
// Usage (through tsx, as bench/webrtc-bench.sh runs it): node page_bench.mjs <repo root> [pairs] [messages] [sizes, comma separated] [pings]
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { homedir, machine, tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { descendantsCpuByProcess } from "../lib/processTime.ts";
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
  // The host's processor time (its three processes, user + system) at each
  // of the page's marks, read as the mark comes.
  const cpuAt = new Map();
  const run = await new Promise((resolve) => {
    const child = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", probeBinary, probe], { env });
    let stdout = "";
    let stderr = "";
    let seen = 0;
    child.stdout.setEncoding("utf8").on("data", (chunk) => {
      stdout += chunk;
      const lines = stdout.split("\n");
      for (; seen < lines.length - 1; ++seen) {
        const mark = /^mark (\S+) /.exec(lines[seen]);
        if (mark) cpuAt.set(mark[1], hostCpuSeconds());
      }
    });
    child.stderr.setEncoding("utf8").on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => child.kill("SIGTERM"), 180_000);
    child.on("close", () => {
      clearTimeout(timer);
      resolve({ stdout, stderr });
    });
  });
  const line = run.stdout.split("\n").find((l) => l.startsWith("{"));
  if (!line || /^FAIL /m.test(run.stdout)) {
    console.error(`the page bench did not finish:\n${run.stdout}\n${run.stderr.slice(-2000)}`);
    process.exit(1);
  }
  const result = JSON.parse(line);
  for (const [bytes, figures] of Object.entries(result.throughput)) {
    const [start, end] = [cpuAt.get(`throughput-${bytes}-start`), cpuAt.get(`throughput-${bytes}-end`)];
    if (start === undefined || end === undefined) continue;
    figures.host_cpu_us_per_msg = Object.fromEntries(
      Object.keys(end).map((part) => [part, ((end[part] - start[part]) * 1e6) / args.messages]),
    );
  }
  return JSON.stringify(result);
}

/** A thread's processor seconds so far, and its name, from the kernel's counters. */
function threadCpu(pid, tid) {
  try {
    const text = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return 0;
  }
}

/**
 * Processor seconds used so far by the host (the probe, which also runs the
 * WebRTC stack, and WebKit's web process): their main threads, which carry
 * every call and event between host and page, and all their threads.
 */
function hostCpuSeconds() {
  const cpu = { host_main: 0, page_main: 0, host_and_page: 0 };
  for (const [pid, { seconds, kind }] of descendantsCpuByProcess()) {
    const part = kind === "tovrin-saphel-probe" ? "host_main" : kind === "WebKitWebProcess" ? "page_main" : null;
    if (part === null) continue;
    cpu[part] += threadCpu(pid, pid);
    cpu.host_and_page += seconds;
  }
  return cpu;
}

const work = mkdtempSync(path.join(tmpdir(), "saphel-webrtc-page-bench-"));
try {
  const args = {
    pairs: Number(pairs),
    messages: Number(messages),
    sizes: sizes.split(",").map(Number),
    pings: Number(pings),
  };
  const result = await runProbe(path.join(work, "run"), args);
  console.log(result);
  if (process.env.WEBRTC_BENCH_TRACE === "1") {
    // The page's warm open, step by step (the page's clock, 1 ms steps).
    const steps = Object.entries(JSON.parse(result).open_steps_ms ?? {}).sort(([, x], [, y]) => x - y);
    console.error("the page's warm open, step by step (median ms since it began):");
    for (const [name, ms] of steps) console.error(`  ${ms.toFixed(1).padStart(6)}  ${name}`);
    const trace = path.join(work, "hops.tsv");
    await runProbe(path.join(work, "traced"), { ...args, pairs: 2, messages: 1000 }, { SAPHEL_HOP_TRACE: trace });
    console.error(hopTable(readFileSync(trace, "utf8")));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
