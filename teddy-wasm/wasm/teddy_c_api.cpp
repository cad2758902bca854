// The WebAssembly face of the inflation core: a plain C interface over
// builders and results, driven by the page's module wrapper. Handles are
// owned by the caller, who releases each with its free function.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "teddy.h"

namespace {

EM_JS(void, teddy_console_log, (const char* line, int length), { console.log(UTF8ToString(line, length)); });

struct Result {
  teddy::BuildResult value;
};

const teddy::TeddyMesh* mesh_of(const Result* r) { return r && r->value.mesh ? &*r->value.mesh : nullptr; }

const char* refusal(std::optional<std::string> message) {
  static std::string last;
  if (!message) return nullptr;
  last = std::move(*message);
  return last.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE teddy::TeddyBuilder* teddy_builder_new() {
  return std::make_unique<teddy::TeddyBuilder>().release();
}

EMSCRIPTEN_KEEPALIVE void teddy_builder_free(teddy::TeddyBuilder* b) { std::unique_ptr<teddy::TeddyBuilder> owned(b); }

EMSCRIPTEN_KEEPALIVE void teddy_builder_smoothing_iterations(teddy::TeddyBuilder* b, std::uint32_t v) {
  b->smoothing_iterations(v);
}
// Each of these returns null when the value was stored, or the message of
// its refusal (valid until the next refusal).
EMSCRIPTEN_KEEPALIVE const char* teddy_builder_smoothing_alpha(teddy::TeddyBuilder* b, float v) {
  return refusal(b->smoothing_alpha(v));
}
EMSCRIPTEN_KEEPALIVE const char* teddy_builder_smoothing_beta(teddy::TeddyBuilder* b, float v) {
  return refusal(b->smoothing_beta(v));
}
EMSCRIPTEN_KEEPALIVE const char* teddy_builder_edge_tess(teddy::TeddyBuilder* b, std::int32_t v) {
  return refusal(b->edge_tess(v));
}
// 0 when stored; 1 when the value is not a smoothing method.
EMSCRIPTEN_KEEPALIVE int teddy_builder_smoothing_method(teddy::TeddyBuilder* b, int v) {
  return b->smoothing_method(v) ? 1 : 0;
}

// `detail` non-zero: the lines for every triangle and unmatched point too.
EMSCRIPTEN_KEEPALIVE Result* teddy_builder_build(const teddy::TeddyBuilder* b, const float* points, std::uint32_t count,
                                                 int detail) {
  const teddy::LogSink log = [](std::string_view line) { teddy_console_log(line.data(), int(line.size())); };
  auto r = std::make_unique<Result>();
  r->value = b->build(std::span<const float>(points, count), teddy::Diagnostics{log, detail ? log : teddy::LogSink{}});
  return r.release();
}

EMSCRIPTEN_KEEPALIVE void teddy_result_free(Result* r) { std::unique_ptr<Result> owned(r); }
// The failure message, or null for a mesh.
EMSCRIPTEN_KEEPALIVE const char* teddy_result_error(const Result* r) {
  return r->value.mesh ? nullptr : r->value.error.c_str();
}
EMSCRIPTEN_KEEPALIVE int teddy_result_internal(const Result* r) { return r->value.internal ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const float* teddy_result_vertices(const Result* r) { return mesh_of(r)->vertices.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t teddy_result_vertex_floats(const Result* r) {
  return std::uint32_t(mesh_of(r)->vertices.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* teddy_result_indices(const Result* r) { return mesh_of(r)->indices.data(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t teddy_result_index_count(const Result* r) {
  return std::uint32_t(mesh_of(r)->indices.size());
}
EMSCRIPTEN_KEEPALIVE const float* teddy_result_normals(const Result* r) { return mesh_of(r)->normals.data(); }

}  // extern "C"
