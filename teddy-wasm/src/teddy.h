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

// Where a build's diagnostic lines go: the summary lines (counts, the root
// of the spine, errors) to `log`; the lines written for every triangle and
// every unmatched point, which cost more than the build itself in a browser,
// only to `detail` (left empty unless diagnostics are switched on).
struct Diagnostics {
  LogSink log;
  LogSink detail;
};

// What a build accepts, so that input from files and peers never hangs the
// page or overflows: at most this many outline points (the build's time
// grows faster than the count; a thin strip of 4,000 points takes well
// under a second), coordinates within this magnitude, and an edge
// tessellation up to this value.
inline constexpr std::size_t kMaxOutlinePoints = 4000;
inline constexpr double kMaxCoordinate = 1e6;
inline constexpr std::int32_t kMaxEdgeTess = 32;

// The edge tessellation actually used for a setting: values below 1 count as
// 4, odd values as the next even value.
std::int64_t normalised_edgetess(std::int32_t edge_tess);

// Refuses, with a message and before any work, settings that are not finite
// or out of range and outlines beyond the limits above.
BuildResult build(const Settings& settings, std::span<const float> points, const Diagnostics& diagnostics = {});

// One builder per build, as the page uses it: setters store, build runs.
// A setter that refuses a value says why and keeps the setting it had.
class TeddyBuilder {
 public:
  void smoothing_iterations(std::uint32_t v) { settings_.smoothing_iterations = v; }
  // Refuse values that are not finite.
  std::optional<std::string> smoothing_alpha(float v);
  std::optional<std::string> smoothing_beta(float v);
  // Refuses values above kMaxEdgeTess.
  std::optional<std::string> edge_tess(std::int32_t v);
  // Rejects values outside the enumeration with "invalid enum value passed".
  std::optional<std::string> smoothing_method(int v);
  const Settings& settings() const { return settings_; }
  BuildResult build(std::span<const float> points, const Diagnostics& diagnostics = {}) const {
    return teddy::build(settings_, points, diagnostics);
  }

 private:
  Settings settings_;
};

}  // namespace teddy
