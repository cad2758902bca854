// A test-only page (kept out of the app bundle) built with Vite into a
// temporary folder and served on 127.0.0.1, any free port. Closing stops the
// server and removes the build.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { build, type InlineConfig } from "vite";
import { serveStatic, type StaticServer } from "./staticServer";

/**
 * The mode of the page's test build (vite.config.ts): a test page built with
 * the app's configuration takes the harness's overrides, as dist-test does.
 */
const TEST_BUILD_MODE = "testbuild";

/** Builds the page whose index.html is in `root`; `config` adds to the Vite configuration (its build folder is ours). */
export async function serveTestPage(root: string, config: InlineConfig = {}): Promise<StaticServer> {
  const outDir = mkdtempSync(join(tmpdir(), `saphel-${basename(root)}-`));
  try {
    await build({
      mode: TEST_BUILD_MODE,
      ...config,
      root,
      logLevel: "error",
      build: { ...config.build, outDir, emptyOutDir: true },
    });
    const server = await serveStatic(outDir);
    return {
      url: server.url,
      async close() {
        await server.close();
        rmSync(outDir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    rmSync(outDir, { recursive: true, force: true });
    throw error;
  }
}
