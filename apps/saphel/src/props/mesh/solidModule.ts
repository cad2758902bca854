// The solid-geometry module (manifold-3d, WebAssembly), loaded once per
// thread on first need; later calls share the first load, and a failed load
// is tried again on the next call.
import type { ManifoldToplevel } from "manifold-3d";

let loading: Promise<ManifoldToplevel> | null = null;

export function loadSolidModule(): Promise<ManifoldToplevel> {
  loading ??= import("manifold-3d")
    .then(async ({ default: start }) => {
      const module = await start();
      module.setup();
      return module;
    })
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}
