// Sketch inflation: input checks, the stages in order, output conversion and
// vertex normals.
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "inflate.h"
#include "smoothing.h"
#include "teddy.h"

namespace teddy {
namespace {

// Sums the cross product of two edges of each face into its three corners, then scales every sum
// to unit length. A cross product is as long as twice the face's area, so large faces pull a
// shared normal harder than slivers do. The sums are kept in double and narrowed to float only at
// the end.
std::vector<float> vertex_normals(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
  const std::size_t count = vertices.size() / 3;
  std::vector<double> acc(count * 3, 0.0);
  for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
    const std::uint32_t i0 = indices[f], i1 = indices[f + 1], i2 = indices[f + 2];
    // The indices address `acc` and `vertices` directly, so a face with a corner out of range is
    // left out whole.
    if (i0 >= count || i1 >= count || i2 >= count) continue;
    double q0[3], e1[3], e2[3];
    for (int c = 0; c < 3; ++c) {
      q0[c] = vertices[3 * i0 + c];
      e1[c] = vertices[3 * i1 + c] - q0[c];
      e2[c] = vertices[3 * i2 + c] - q0[c];
    }
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    for (const std::uint32_t v : {i0, i1, i2})
      for (int c = 0; c < 3; ++c) acc[3 * v + c] += n[c];
  }
  std::vector<float> normals(count * 3, 0.0f);
  for (std::size_t v = 0; v < count; ++v) {
    const double x = acc[3 * v], y = acc[3 * v + 1], z = acc[3 * v + 2];
    const double len2 = x * x + y * y + z * z;
    // A vertex in no face, or one whose face normals cancel out, has no direction to scale. It
    // gets (0, 0, 1) instead of a division by zero.
    if (len2 > 0) {
      const double len = std::sqrt(len2);
      normals[3 * v] = static_cast<float>(x / len);
      normals[3 * v + 1] = static_cast<float>(y / len);
      normals[3 * v + 2] = static_cast<float>(z / len);
    } else {
      normals[3 * v + 2] = 1.0f;
    }
  }
  return normals;
}

BuildResult failed(std::string message) { return BuildResult{std::nullopt, std::move(message), false}; }
BuildResult internal_failure(std::string message) { return BuildResult{std::nullopt, std::move(message), true}; }

std::optional<std::string> finite_setting(float v, const char* name) {
  if (std::isfinite(v)) return std::nullopt;
  return std::string(name) + " must be a finite number";
}

// Has no lower bound because normalised_edgetess maps everything below 1 to 4.
std::optional<std::string> edge_tess_setting(std::int32_t v) {
  if (v <= kMaxEdgeTess) return std::nullopt;
  return "edge_tess must be at most " + std::to_string(kMaxEdgeTess);
}

BuildResult run_build(const Settings& settings, std::span<const float> points, const Diagnostics& diagnostics) {
  if (points.size() < 6) return failed("Need at least 3 points (6 floats)");
  if (points.size() % 2 != 0) return failed("Points array must have even length");
  // Must come before the magnitude test below: a NaN compares false with any limit and would pass
  // it.
  for (const float v : points)
    if (!std::isfinite(v)) return failed("Points array must hold finite numbers only");
  if (points.size() / 2 > kMaxOutlinePoints)
    return failed("Outline has " + std::to_string(points.size() / 2) + " points; at most " +
                  std::to_string(kMaxOutlinePoints) + " can be inflated");
  for (const float v : points)
    if (std::fabs(v) > kMaxCoordinate) return failed("Outline coordinates must lie between -1000000 and 1000000");
  // Repeats the checks of the TeddyBuilder setters, since build also takes a Settings that never
  // went through them.
  for (const auto& refused :
       {finite_setting(settings.smoothing_alpha, "smoothing_alpha"),
        finite_setting(settings.smoothing_beta, "smoothing_beta"), edge_tess_setting(settings.edge_tess)})
    if (refused) return failed(*refused);

  InflationState st;
  st.outline.resize(points.size() / 2);
  for (std::size_t i = 0; i < st.outline.size(); ++i) st.outline[i] = {points[2 * i], points[2 * i + 1]};
  st.outline_count = static_cast<std::int32_t>(st.outline.size());
  const std::int64_t edgetess = normalised_edgetess(settings.edge_tess);

  // Each stage reads what the one before stored in `st`, so the order is fixed and the first
  // failure ends the build. Only a triangulation failure is reported as an ordinary error; once
  // that stage has succeeded, a failure counts as internal.
  if (Failure e = triangulate(st, diagnostics)) return failed(std::move(*e));
  if (Failure e = generate_spine(st, diagnostics)) return internal_failure(std::move(*e));
  if (Failure e = inflate(st, edgetess)) return internal_failure(std::move(*e));

  TeddyMesh mesh;
  mesh.vertices.reserve(st.vertices.size());
  for (const double v : st.vertices) mesh.vertices.push_back(static_cast<float>(v));
  mesh.indices.reserve(st.faces.size() * 3);
  for (const auto& f : st.faces) mesh.indices.insert(mesh.indices.end(), f.begin(), f.end());
  // Smoothing works on the float copy and moves vertices in place, so the normals have to be
  // computed after it.
  smooth(mesh.vertices, mesh.indices, settings.smoothing_method, settings.smoothing_iterations,
         settings.smoothing_alpha, settings.smoothing_beta);
  mesh.normals = vertex_normals(mesh.vertices, mesh.indices);
  return BuildResult{std::move(mesh), {}, false};
}

}  // namespace

// Gives inflate the even, positive value it requires: 0 becomes 4, 5 becomes 6 and 6 stays. The
// sum is 64 bits wide, so rounding up the largest 32-bit value cannot overflow. As kMaxEdgeTess is
// even, rounding never exceeds it for an accepted setting.
std::int64_t normalised_edgetess(std::int32_t edge_tess) {
  std::int64_t e = edge_tess < 1 ? 4 : edge_tess;
  if (e % 2 != 0) ++e;
  return e;
}

BuildResult build(const Settings& settings, std::span<const float> points, const Diagnostics& diagnostics) {
  // Only running out of memory becomes a message here; any other exception passes on to the
  // caller.
  try {
    return run_build(settings, points, diagnostics);
  } catch (const std::bad_alloc&) {
    return failed("Out of memory while building the mesh");
  } catch (const std::length_error&) {  // a buffer larger than the address space
    return failed("Out of memory while building the mesh");
  }
}

std::optional<std::string> TeddyBuilder::smoothing_alpha(float v) {
  auto refused = finite_setting(v, "smoothing_alpha");
  if (!refused) settings_.smoothing_alpha = v;
  return refused;
}

std::optional<std::string> TeddyBuilder::smoothing_beta(float v) {
  auto refused = finite_setting(v, "smoothing_beta");
  if (!refused) settings_.smoothing_beta = v;
  return refused;
}

std::optional<std::string> TeddyBuilder::edge_tess(std::int32_t v) {
  auto refused = edge_tess_setting(v);
  if (!refused) settings_.edge_tess = v;
  return refused;
}

std::optional<std::string> TeddyBuilder::smoothing_method(int v) {
  // The range is tested on the int, before the cast: the enumeration is 8 bits wide, so 256 would
  // otherwise wrap to 0 and pass as None.
  if (v < 0 || v > 2) return "invalid enum value passed";
  settings_.smoothing_method = static_cast<SmoothingMethod>(v);
  return std::nullopt;
}

}  // namespace teddy
