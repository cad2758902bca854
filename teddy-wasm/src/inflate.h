// Triangulation, spine and inflation: the stages that turn a 2D outline into
// the front and back sheets of an inflated shape.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "teddy.h"

namespace teddy {

struct Point2 {
  double x = 0;
  double y = 0;
};

using Failure = std::optional<std::string>;
using Triple = std::array<std::int32_t, 3>;

struct InflationState {
  // (smaller point, larger point) of an outline-spine edge -> its position in `edges`.
  std::unordered_map<std::uint64_t, std::int32_t> edge_map;
  std::int32_t outline_count = 0;  // points that stay at z = 0 and are never mirrored
  std::int32_t triangle_count = 0;
  std::int32_t point_count = 0;
  std::int64_t vertex_count = 0;
  std::int32_t spine_calls = 0;  // gen_spine_tris calls of this build
  std::vector<Point2> outline;
  std::vector<Triple> triangles;   // outline point indices
  std::vector<Triple> neigh;       // entry k: triangle across edge k (corner k to k + 1), or -1
  std::vector<Point2> points;      // outline points first, then spine points
  std::vector<Triple> spine_tris;  // counter-clockwise
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;  // (outline point, spine point)
  std::vector<double> height_sums;
  std::vector<std::int32_t> height_counts;
  std::vector<double> vertices;  // x, y, z per 3D vertex
  std::vector<std::array<std::uint32_t, 3>> faces;
  bool triangulated = false;
  bool spined = false;
  bool made_3d = false;
};

// Result of one gen_spine_tris call: a fan chain along the outline, or no
// chain and a spine point for the caller to connect to (-1 for none).
struct SpineResult {
  std::optional<std::deque<std::int32_t>> fanpts;
  std::int32_t point = -1;
};

// Cleans and triangulates the outline (already stored in `outline`), maps the
// result back onto input points and links neighbouring triangles.
Failure triangulate(InflationState& st, const Diagnostics& diagnostics);

// Grows the spine through the triangulation and records the spine triangles.
Failure generate_spine(InflationState& st, const Diagnostics& diagnostics);

// Heights, elliptic arcs and faces; `edgetess` must be even and positive.
Failure inflate(InflationState& st, std::int64_t edgetess);

// Operations of the spine, exposed for tests.
Failure add_edge_to_fanpts(std::deque<std::int32_t>& chain, std::int32_t a, std::int32_t b);
std::optional<std::pair<std::int32_t, std::int32_t>> shedge(const Triple& t, const Triple& other);
std::int32_t find_root_joint(const InflationState& st, std::int32_t start);

}  // namespace teddy
