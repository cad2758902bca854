import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";

const appRoot = fileURLToPath(new URL(".", import.meta.url));

// The sketch-inflation bridge and the prop mesh building (with its mesh
// worker) are entries of their own in the page build, so that their code,
// .wasm and worker are part of every build (and embedded by the host) while
// nothing loads them before a sketch or a prop needs them. Builds of other
// roots (test pages) keep their own single entry.
function lazyEntries(): Plugin {
  return {
    name: "saphel-lazy-entries",
    apply: "build",
    config(config) {
      if (config.root !== undefined && resolve(config.root) !== resolve(appRoot)) return;
      if (config.build?.lib) return;
      return {
        build: {
          rollupOptions: {
            input: {
              index: resolve(appRoot, "index.html"),
              teddy: resolve(appRoot, "src/sketch/teddyBridge.ts"),
              "props-mesh": resolve(appRoot, "src/props/meshBuilding.ts"),
            },
            preserveEntrySignatures: "exports-only",
          },
        },
      };
    },
  };
}

/** The mode of the page's test build (`vite build --mode testbuild`, into dist-test). */
const TEST_BUILD_MODE = "testbuild";

// The host embeds dist/ into its executable; file names carry content hashes.
// The test build (dist-test) is the same page that also takes the test
// harness's overrides; the browser tests serve it and the host's test build
// embeds it. The shipped page (dist) takes none.
export default defineConfig(({ mode }) => ({
  plugins: [react(), lazyEntries()],
  define: {
    __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(process.env.SAPHEL_TURN_CREDENTIAL ?? ""),
    __SAPHEL_TEST_BUILD__: JSON.stringify(mode === TEST_BUILD_MODE),
  },
  base: "/",
  build: {
    outDir: mode === TEST_BUILD_MODE ? "dist-test" : "dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
    modulePreload: { polyfill: false },
  },
  worker: { format: "es" },
  server: { port: 5174, strictPort: true },
}));
