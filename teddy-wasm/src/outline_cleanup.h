// Turns a drawn integer outline into simple counter-clockwise contours: the
// outline's self-crossings are resolved (a region counts as inside where the
// outline winds around it at all), repeated points are merged, holes are
// filled and a contour that touches itself is split at the touching point.
// Original vertices keep their exact coordinates; crossings add new points.
// The largest contour comes first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "int_geometry.h"

namespace teddy {

using Contour = std::vector<IntPoint>;

// One piece of the outline's boundary between two outline points, its ends
// in ascending order (x, then y), with the net number of times the outline
// runs along it (signed as the polygon set counts edges: from below to above
// for a slanted or level edge, from left to right for an upright one). No two
// pieces overlap; pieces the outline runs along equally often both ways are
// left out.
struct OutlineEdge {
  IntPoint lo, hi;
  int count = 0;
};

std::vector<OutlineEdge> net_outline_edges(const std::vector<IntPoint>& outline);

// The boolean clean-up's work grows with the number of crossings (and each
// crossing adds points to the contours): outlines beyond these limits are
// refused rather than left to block the caller.
inline constexpr std::size_t kMaxCrossings = 4000;
inline constexpr std::size_t kMaxEdgePairs = 50'000'000;

// A message when the outline (as net edges) is beyond those limits.
std::optional<std::string> outline_complexity_error(const std::vector<OutlineEdge>& edges);

// Overlapping collinear stretches and edges drawn back and forth are resolved
// exactly before the boolean, which then sees each piece of boundary once.
std::vector<Contour> clean_outline_edges(const std::vector<OutlineEdge>& edges);
std::vector<Contour> clean_outline(const std::vector<IntPoint>& outline);

}  // namespace teddy
