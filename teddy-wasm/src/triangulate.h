// Constrained Delaunay triangulation of simple counter-clockwise contours,
// using the contour points only (no points are added).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "outline_cleanup.h"

namespace teddy {

struct Triangulation {
  std::vector<IntPoint> points;                        // every contour's points, in contour order
  std::vector<std::array<std::int32_t, 3>> triangles;  // counter-clockwise, contour by contour
};

Triangulation triangulate_contours(const std::vector<Contour>& contours);

}  // namespace teddy
