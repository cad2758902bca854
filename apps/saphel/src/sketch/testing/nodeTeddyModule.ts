// Test helper: the inflation module's own loader, handed the .wasm bytes from
// disk, which Node cannot fetch. For a test's
//   vi.mock("…/sketch/teddyModule", (original) => withWasmFromDisk(original));
// Never imported by the page.
import { readFileSync } from "node:fs";

type TeddyModuleExports = typeof import("../teddyModule");

export async function withWasmFromDisk(importOriginal: () => Promise<TeddyModuleExports>): Promise<TeddyModuleExports> {
  const real = await importOriginal();
  const wasmBinary = readFileSync(new URL("../wasm/teddy_core.wasm", import.meta.url));
  return {
    ...real,
    // The page's own load options (its diagnostics) pass through.
    loadTeddyModule: (options = {}) => real.loadTeddyModule({ ...options, wasmBinary }),
  };
}
