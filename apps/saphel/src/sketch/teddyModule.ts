// The sketch-inflation module: the WebAssembly core (built from teddy-wasm
// into ./wasm) behind the interface every caller relies on: `init`,
// `TeddyBuilder` with its setters, `build` and `free`, `teddy_build` and
// the `SmoothingMethod` enumeration.
import createTeddyCore, { type TeddyCore, type TeddyCoreOptions } from "./wasm/teddy_core.mjs";

/** Smoothing methods by name and by number, both ways. */
export const SmoothingMethod = Object.freeze({
  None: 0,
  Laplacian: 1,
  HC: 2,
  0: "None",
  1: "Laplacian",
  2: "HC",
} as const);

export interface TeddyMesh {
  vertices: number[];
  indices: number[];
  normals: number[];
}

export interface TeddyBuilder {
  smoothing_method(value: number): void;
  smoothing_iterations(value: number): void;
  smoothing_alpha(value: number): void;
  smoothing_beta(value: number): void;
  edge_tess(value: number): void;
  /** The mesh of a closed outline (x0, y0, x1, y1, ...); throws the failure message as a string. */
  build(points: Float32Array): TeddyMesh;
  free(): void;
}

export interface TeddyModule {
  init(): void;
  TeddyBuilder: new () => TeddyBuilder;
  SmoothingMethod: typeof SmoothingMethod;
  teddy_build(points: Float32Array): TeddyMesh;
}

export type { TeddyCoreOptions };

/** Instantiates the module and runs its `init`. */
export async function loadTeddyModule(options: TeddyCoreOptions = {}): Promise<TeddyModule> {
  const module = bindTeddyModule(await createTeddyCore(options));
  module.init();
  return module;
}

function bindTeddyModule(core: TeddyCore): TeddyModule {
  let reportFailures = false;
  const released = new FinalizationRegistry<number>((handle) => core._teddy_builder_free(handle));

  function runBuild(handle: number, points: Float32Array): TeddyMesh {
    const input = points instanceof Float32Array ? points : Float32Array.from(points);
    const ptr = core._malloc(Math.max(4, input.length * 4));
    core.HEAPF32.set(input, ptr >>> 2);
    const result = core._teddy_builder_build(handle, ptr, input.length);
    core._free(ptr);
    try {
      const error = core._teddy_result_error(result);
      if (error !== 0) {
        const message = core.UTF8ToString(error);
        if (reportFailures && core._teddy_result_internal(result) !== 0) {
          console.error(message, new Error(message).stack);
        }
        throw message;
      }
      // Views are taken after the build: the heap may have grown during it.
      const v = core._teddy_result_vertices(result) >>> 2;
      const vn = core._teddy_result_vertex_floats(result);
      const i = core._teddy_result_indices(result) >>> 2;
      const n = core._teddy_result_normals(result) >>> 2;
      return {
        vertices: Array.from(core.HEAPF32.subarray(v, v + vn)),
        indices: Array.from(core.HEAPU32.subarray(i, i + core._teddy_result_index_count(result))),
        normals: Array.from(core.HEAPF32.subarray(n, n + vn)),
      };
    } finally {
      core._teddy_result_free(result);
    }
  }

  class Builder implements TeddyBuilder {
    #handle: number;

    constructor() {
      this.#handle = core._teddy_builder_new();
      released.register(this, this.#handle, this);
    }

    #live(): number {
      if (this.#handle === 0) throw new Error("TeddyBuilder used after free()");
      return this.#handle;
    }

    smoothing_method(value: number): void {
      const handle = this.#live();
      if (!Number.isInteger(value) || core._teddy_builder_smoothing_method(handle, value) !== 0) {
        throw new Error("invalid enum value passed");
      }
    }
    smoothing_iterations(value: number): void {
      core._teddy_builder_smoothing_iterations(this.#live(), value >>> 0);
    }
    smoothing_alpha(value: number): void {
      core._teddy_builder_smoothing_alpha(this.#live(), value);
    }
    smoothing_beta(value: number): void {
      core._teddy_builder_smoothing_beta(this.#live(), value);
    }
    edge_tess(value: number): void {
      core._teddy_builder_edge_tess(this.#live(), value | 0);
    }
    build(points: Float32Array): TeddyMesh {
      return runBuild(this.#live(), points);
    }
    free(): void {
      const handle = this.#live();
      this.#handle = 0;
      released.unregister(this);
      core._teddy_builder_free(handle);
    }
  }

  // Scoped disposal (`using builder = new TeddyBuilder()`) frees the builder.
  const dispose = (Symbol as unknown as { dispose?: symbol }).dispose;
  if (dispose) {
    Object.defineProperty(Builder.prototype, dispose, {
      value(this: Builder) {
        this.free();
      },
    });
  }

  return {
    init() {
      reportFailures = true;
    },
    TeddyBuilder: Builder,
    SmoothingMethod,
    teddy_build(points: Float32Array): TeddyMesh {
      const builder = new Builder();
      try {
        return builder.build(points);
      } finally {
        builder.free();
      }
    },
  };
}
