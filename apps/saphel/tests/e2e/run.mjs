// Runs the page's browser tests: every *.e2e.ts under this folder (the
// harness folder aside), one file at a time, each with Node's test runner,
// TypeScript loaded through the service stand-in's tsx. New test files are
// picked up without changing this runner. Needs the built page (dist/ and
// its test build dist-test/, both made by scripts/build.sh).
//   node tests/e2e/run.mjs [name-filter]
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
const pageRoot = fileURLToPath(new URL("../../", import.meta.url));
const servicesDir = fileURLToPath(new URL("../../../../services/", import.meta.url));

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

if (!["dist", "dist-test"].every((folder) => existsSync(join(pageRoot, folder, "index.html")))) {
  console.error("e2e: the built page is missing (apps/saphel/dist, dist-test): build it first (scripts/build.sh)");
  process.exit(1);
}
let tsxLoader;
try {
  tsxLoader = createRequire(join(servicesDir, "package.json")).resolve("tsx/esm");
} catch {
  console.error("e2e: services/node_modules is missing: run scripts/setup.sh");
  process.exit(1);
}

const filter = process.argv[2];
const files = testFilesUnder(here).filter((file) => filter === undefined || file.includes(filter));
if (files.length === 0) {
  console.error("e2e: no test files found");
  process.exit(1);
}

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

let passed = 0;
let failed = 0;
try {
  for (const file of files) {
    console.log(`e2e: ${relative(pageRoot, file)}`);
    const run = spawnSync(process.execPath, ["--import", pathToFileURL(tsxLoader).href, "--test", file], {
      cwd: pageRoot,
      env,
      stdio: "inherit",
    });
    if (run.status === 0) passed += 1;
    else failed += 1;
  }
} finally {
  rmSync(home, { recursive: true, force: true });
}
console.log(`e2e test files: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
