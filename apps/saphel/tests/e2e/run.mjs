// Runs the page's browser tests: every *.e2e.ts under this folder (the
// harness folder aside), each file with Node's test runner in a process of
// its own, TypeScript loaded through the service stand-in's tsx. Several
// files run at once; each starts its own Chromium, service stand-in and
// servers on free ports, and gets a home folder of its own. A file's output
// is kept until it ends and then printed in one piece (and kept in
// test-artifacts/e2e/logs); the files that failed are listed at the end. New
// test files are picked up without changing this runner. Needs the built
// page (dist/ and its test build dist-test/, both made by scripts/build.sh).
//   node tests/e2e/run.mjs [--jobs N] [name-filter...]
// Files whose path contains any of the filters run; all without one. The
// number of files at once is --jobs, else SAPHEL_E2E_JOBS, else the number
// of processors this process may use: a file spends much of its time
// waiting on the browser, so as many files as processors keep them busy.
import { spawn } from "node:child_process";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { availableParallelism, tmpdir } from "node:os";
import { basename, join, relative } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
const pageRoot = fileURLToPath(new URL("../../", import.meta.url));
const servicesDir = fileURLToPath(new URL("../../../../services/", import.meta.url));
const artifacts = fileURLToPath(new URL("../../../../test-artifacts/e2e/", import.meta.url));
const logDir = join(artifacts, "logs");
/** How long each file took last time, so the longest start first. */
const durationsFile = join(artifacts, "durations.json");
/** A file still running after this long is stopped and counted as failed. */
const FILE_LIMIT_MS = Number(process.env.SAPHEL_E2E_FILE_LIMIT_MS ?? 20 * 60_000);

function testFilesUnder(folder) {
  const found = [];
  for (const item of readdirSync(folder, { withFileTypes: true })) {
    if (item.isDirectory()) {
      if (item.name !== "harness" && item.name !== "node_modules")
        found.push(...testFilesUnder(join(folder, item.name)));
    } else if (item.name.endsWith(".e2e.ts")) {
      found.push(join(folder, item.name));
    }
  }
  return found.sort();
}

function readArguments(argv) {
  const filters = [];
  let jobs = process.env.SAPHEL_E2E_JOBS;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--jobs") jobs = argv[++i];
    else if (argv[i].startsWith("--jobs=")) jobs = argv[i].slice("--jobs=".length);
    else filters.push(argv[i]);
  }
  const count = jobs === undefined ? availableParallelism() : Number(jobs);
  if (!Number.isInteger(count) || count < 1) {
    console.error(`e2e: --jobs wants a whole number of at least 1, not ${JSON.stringify(jobs)}`);
    process.exit(2);
  }
  return { filters, jobs: count };
}

function readDurations() {
  try {
    const read = JSON.parse(readFileSync(durationsFile, "utf8"));
    return typeof read === "object" && read !== null ? read : {};
  } catch {
    return {};
  }
}

if (!["dist", "dist-test"].every((folder) => existsSync(join(pageRoot, folder, "index.html")))) {
  console.error("e2e: the built page is missing (apps/saphel/dist, dist-test): build it first (scripts/build.sh)");
  process.exit(1);
}
let tsxLoader;
try {
  tsxLoader = pathToFileURL(createRequire(join(servicesDir, "package.json")).resolve("tsx/esm")).href;
} catch {
  console.error("e2e: services/node_modules is missing: run scripts/setup.sh");
  process.exit(1);
}

const { filters, jobs } = readArguments(process.argv.slice(2));
const files = testFilesUnder(here).filter(
  (file) => filters.length === 0 || filters.some((filter) => file.includes(filter)),
);
if (files.length === 0) {
  console.error("e2e: no test files found");
  process.exit(1);
}

// Longest first (as measured last time, else by size), so the last file to
// end does not start late. A file that draws with software WebGL (the world
// and prop views) takes several times longer than its size says.
const durations = readDurations();
const nameOf = (file) => relative(pageRoot, file);
const drawsInSoftware = (file) =>
  /SOFTWARE_WEBGL_FLAGS|world-support|screens-support|props-editing-support/.test(readFileSync(file, "utf8"));
const expected = (file) => durations[nameOf(file)] ?? statSync(file).size * (drawsInSoftware(file) ? 4 : 1);
const queue = [...files].sort((a, b) => expected(b) - expected(a));

mkdirSync(logDir, { recursive: true });
const running = new Map();
const results = [];

/** Runs one file; resolves with its result once it has ended. */
function runFile(file) {
  const name = nameOf(file);
  // Browsers and the stand-in get a home and XDG folders of their own.
  const home = mkdtempSync(join(tmpdir(), "saphel-e2e-home-"));
  const env = {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_STATE_HOME: join(home, "state"),
  };
  const started = Date.now();
  // Its own process group, so a file that overruns is stopped with everything it started.
  const child = spawn(process.execPath, ["--import", tsxLoader, "--test", "--test-reporter=spec", file], {
    cwd: pageRoot,
    env,
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  running.set(child.pid, child);
  let output = "";
  child.stdout.setEncoding("utf8").on("data", (chunk) => (output += chunk));
  child.stderr.setEncoding("utf8").on("data", (chunk) => (output += chunk));
  let overran = false;
  const limit = setTimeout(() => {
    overran = true;
    stopGroup(child);
  }, FILE_LIMIT_MS);
  return new Promise((resolve) => {
    child.once("close", (code, signal) => {
      clearTimeout(limit);
      running.delete(child.pid);
      rmSync(home, { recursive: true, force: true });
      const seconds = (Date.now() - started) / 1000;
      if (overran) output += `\ne2e: stopped after ${FILE_LIMIT_MS / 1000} s\n`;
      const passed = code === 0 && !overran;
      const log = join(logDir, `${basename(file, ".e2e.ts")}.log`);
      writeFileSync(log, output);
      resolve({ name, passed, seconds, log, output, status: signal ?? code });
    });
  });
}

function stopGroup(child) {
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {
    // already gone
  }
}

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    for (const child of running.values()) stopGroup(child);
    process.exit(130);
  });
}

/** The names of the tests that failed, from the closing list that Node's test runner prints. */
function failedTests(output) {
  const lines = output.split("\n");
  const list = lines.findIndex((line) => /^✖ failing tests:/.test(line));
  if (list < 0) return [];
  const names = lines
    .slice(list + 1)
    .filter((line) => line.startsWith("✖ "))
    .map((line) => line.slice(2).replace(/ \([\d.]+m?s\)$/, ""));
  return [...new Set(names)].slice(0, 10);
}

function report(result) {
  const rule = "─".repeat(8);
  const verdict = result.passed ? "passed" : `FAILED (exit ${result.status})`;
  console.log(`${rule} e2e: ${result.name} ${verdict} in ${result.seconds.toFixed(0)} s`);
  process.stdout.write(result.output.endsWith("\n") ? result.output : `${result.output}\n`);
}

const startedAll = Date.now();
console.log(`e2e: ${files.length} test files, ${Math.min(jobs, files.length)} at once`);
async function worker() {
  for (let file = queue.shift(); file !== undefined; file = queue.shift()) {
    const result = await runFile(file);
    results.push(result);
    report(result);
  }
}
await Promise.all(Array.from({ length: Math.min(jobs, files.length) }, () => worker()));

const latest = readDurations();
for (const result of results) latest[result.name] = Math.round(result.seconds);
writeFileSync(durationsFile, `${JSON.stringify(latest, null, 2)}\n`);

const failed = results.filter((result) => !result.passed);
console.log(
  `e2e test files: ${results.length - failed.length} passed, ${failed.length} failed, ` +
    `in ${((Date.now() - startedAll) / 1000).toFixed(0)} s`,
);
for (const result of failed) {
  console.log(`  FAILED ${result.name} (log: ${relative(process.cwd(), result.log)})`);
  for (const test of failedTests(result.output)) console.log(`    ${test}`);
}
process.exit(failed.length === 0 ? 0 : 1);
