// Bundles one probe scenario into a single script for the probe build, with
// its launch settings ahead of it.
//   node bundle.mjs <scenario.probe.ts> <out.js> [settings as JSON]
import { readFileSync, writeFileSync } from "node:fs";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { build } from "vite";

const [entry, out, settings = "{}"] = process.argv.slice(2);
if (!entry || !out) {
  console.error("usage: node bundle.mjs <scenario.probe.ts> <out.js> [settings as JSON]");
  process.exit(2);
}
JSON.parse(settings);
const outDir = mkdtempSync(join(tmpdir(), "saphel-probe-bundle-"));
try {
  await build({
    configFile: false,
    logLevel: "error",
    define: { __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""), "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry: resolve(entry), formats: ["iife"], name: "saphelProbe", fileName: () => "probe.js" },
    },
  });
  const script = readFileSync(join(outDir, "probe.js"), "utf8");
  writeFileSync(out, `window.__SAPHEL_PROBE__ = Object.freeze(${settings});\n${script}`);
} catch (error) {
  console.error(`cannot bundle ${basename(entry)}:`, error);
  process.exitCode = 1;
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
