// Turns a drawn integer outline into simple counter-clockwise contours: the
// outline's self-crossings are resolved (a region counts as inside where the
// outline winds around it at all), repeated points are merged, holes are
// filled and a contour that touches itself is split at the touching point.
// Original vertices keep their exact coordinates; crossings add new points.
// The largest contour comes first.
#pragma once

#include <vector>

#include "int_geometry.h"

namespace teddy {

using Contour = std::vector<IntPoint>;

std::vector<Contour> clean_outline(const std::vector<IntPoint>& outline);

}  // namespace teddy
