// Sketch inflation: one closed 2D outline in, a closed inflated triangle mesh
// out. Pure computation: every build starts from fresh state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teddy {

enum class SmoothingMethod : std::uint8_t { None = 0, Laplacian = 1, HC = 2 };

struct Settings {
  std::uint32_t smoothing_iterations = 3;
  float smoothing_alpha = 0.25f;
  float smoothing_beta = 0.5f;
  std::int32_t edge_tess = 6;
  SmoothingMethod smoothing_method = SmoothingMethod::HC;
};

struct TeddyMesh {
  std::vector<float> vertices;         // x, y, z per vertex
  std::vector<std::uint32_t> indices;  // three per triangle
  std::vector<float> normals;          // unit x, y, z per vertex
};

// Either a mesh or the message of the failure.
struct BuildResult {
  std::optional<TeddyMesh> mesh;
  std::string error;
  bool internal = false;  // a consistency failure of the algorithm, not bad input
  explicit operator bool() const { return mesh.has_value(); }
};

// Receives each diagnostic line of a build; may be empty (no diagnostics).
using LogSink = std::function<void(std::string_view)>;

// The edge tessellation actually used for a setting: values below 1 count as
// 4, odd values as the next even value.
std::int64_t normalised_edgetess(std::int32_t edge_tess);

BuildResult build(const Settings& settings, std::span<const float> points, const LogSink& log = {});

// One builder per build, as the page uses it: setters store, build runs.
class TeddyBuilder {
 public:
  void smoothing_iterations(std::uint32_t v) { settings_.smoothing_iterations = v; }
  void smoothing_alpha(float v) { settings_.smoothing_alpha = v; }
  void smoothing_beta(float v) { settings_.smoothing_beta = v; }
  void edge_tess(std::int32_t v) { settings_.edge_tess = v; }
  // Rejects values outside the enumeration with "invalid enum value passed".
  std::optional<std::string> smoothing_method(int v);
  const Settings& settings() const { return settings_; }
  BuildResult build(std::span<const float> points, const LogSink& log = {}) const {
    return teddy::build(settings_, points, log);
  }

 private:
  Settings settings_;
};

}  // namespace teddy
