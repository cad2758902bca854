// Types of the emscripten loader generated into this folder by
// teddy-wasm/wasm/build.sh (the .mjs and .wasm are build output).

export interface TeddyCoreOptions {
  wasmBinary?: ArrayBuffer | Uint8Array;
  locateFile?: (path: string, prefix: string) => string;
}

export interface TeddyCore {
  HEAPF32: Float32Array;
  HEAPU32: Uint32Array;
  UTF8ToString(ptr: number): string;
  _malloc(bytes: number): number;
  _free(ptr: number): void;
  _teddy_builder_new(): number;
  _teddy_builder_free(builder: number): void;
  _teddy_builder_smoothing_iterations(builder: number, value: number): void;
  /** 0 when stored, else a pointer to the message of the refusal. */
  _teddy_builder_smoothing_alpha(builder: number, value: number): number;
  _teddy_builder_smoothing_beta(builder: number, value: number): number;
  _teddy_builder_edge_tess(builder: number, value: number): number;
  _teddy_builder_smoothing_method(builder: number, value: number): number;
  /** `detail` 1: the diagnostic lines of every triangle and unmatched point too. */
  _teddy_builder_build(builder: number, points: number, count: number, detail: number): number;
  _teddy_result_free(result: number): void;
  _teddy_result_error(result: number): number;
  _teddy_result_internal(result: number): number;
  _teddy_result_vertices(result: number): number;
  _teddy_result_vertex_floats(result: number): number;
  _teddy_result_indices(result: number): number;
  _teddy_result_index_count(result: number): number;
  _teddy_result_normals(result: number): number;
}

declare function createTeddyCore(options?: TeddyCoreOptions): Promise<TeddyCore>;
export default createTeddyCore;
