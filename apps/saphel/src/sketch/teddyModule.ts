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

export interface TeddyLoadOptions extends TeddyCoreOptions {
  /**
   * Also log a line for every triangle and every unmatched point of a build
   * (they cost more than the build itself); the summary lines are always logged.
   */
  detailedDiagnostics?: boolean;
}

/** Instantiates the module and runs its `init`. */
export async function loadTeddyModule(options: TeddyLoadOptions = {}): Promise<TeddyModule> {
  const { detailedDiagnostics = false, ...coreOptions } = options;
  const module = bindTeddyModule(await createTeddyCore(coreOptions), detailedDiagnostics);
  module.init();
  return module;
}

/** A setting must be a finite number before it reaches the module. */
function finite(name: string, value: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) throw new Error(`${name} must be a finite number`);
  return value;
}

/**
 * A whole number within the module's integer type; values beyond it take
 * the nearest end rather than wrapping around (a huge value never turns small).
 */
function toRange(value: number, lowest: number, highest: number): number {
  return Math.min(highest, Math.max(lowest, Math.trunc(value)));
}

function bindTeddyModule(core: TeddyCore, detailedDiagnostics: boolean): TeddyModule {
  let reportFailures = false;
  const released = new FinalizationRegistry<number>((handle) => core._teddy_builder_free(handle));

  function runBuild(handle: number, points: Float32Array): TeddyMesh {
    const input = points instanceof Float32Array ? points : Float32Array.from(points);
    const ptr = core._malloc(Math.max(4, input.length * 4));
    core.HEAPF32.set(input, ptr >>> 2);
    const result = core._teddy_builder_build(handle, ptr, input.length, detailedDiagnostics ? 1 : 0);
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

  /** Throws the module's message for a refused setting. */
  function refused(message: number): void {
    if (message !== 0) throw new Error(core.UTF8ToString(message));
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
      const handle = this.#live();
      core._teddy_builder_smoothing_iterations(handle, toRange(finite("smoothing_iterations", value), 0, 2 ** 32 - 1));
    }
    smoothing_alpha(value: number): void {
      refused(core._teddy_builder_smoothing_alpha(this.#live(), finite("smoothing_alpha", value)));
    }
    smoothing_beta(value: number): void {
      refused(core._teddy_builder_smoothing_beta(this.#live(), finite("smoothing_beta", value)));
    }
    edge_tess(value: number): void {
      refused(
        core._teddy_builder_edge_tess(this.#live(), toRange(finite("edge_tess", value), -(2 ** 31), 2 ** 31 - 1)),
      );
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
