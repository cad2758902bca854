// Exact predicates on integer points (coordinates below 2^31 in magnitude).
#pragma once

#include <cstdint>

namespace teddy {

struct IntPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

using Wide = __int128;

// Twice the signed area of (a, b, c): > 0 counter-clockwise, 0 collinear.
inline std::int64_t orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
  const Wide v = Wide(std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - a.y) -
                 Wide(std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - a.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// > 0 when d lies strictly inside the circle through the counter-clockwise
// triangle (a, b, c), 0 on it, < 0 outside. Exact for coordinates of up to
// 30.5 bits: every term stays below 2^126.
inline int in_circle(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
  const std::int64_t adx = std::int64_t(a.x) - d.x, ady = std::int64_t(a.y) - d.y;
  const std::int64_t bdx = std::int64_t(b.x) - d.x, bdy = std::int64_t(b.y) - d.y;
  const std::int64_t cdx = std::int64_t(c.x) - d.x, cdy = std::int64_t(c.y) - d.y;
  const Wide ad = Wide(adx) * adx + Wide(ady) * ady;
  const Wide bd = Wide(bdx) * bdx + Wide(bdy) * bdy;
  const Wide cd = Wide(cdx) * cdx + Wide(cdy) * cdy;
  const Wide ab = Wide(adx) * bdy - Wide(bdx) * ady;
  const Wide bc = Wide(bdx) * cdy - Wide(cdx) * bdy;
  const Wide ca = Wide(cdx) * ady - Wide(adx) * cdy;
  const Wide det = ad * bc + bd * ca + cd * ab;
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

// Twice the signed area of a closed contour.
template <typename Contour>
Wide twice_area(const Contour& c) {
  Wide sum = 0;
  const auto n = c.size();
  for (decltype(c.size()) i = 0; i < n; ++i) {
    const auto& p = c[i];
    const auto& q = c[(i + 1) % n];
    sum += Wide(p.x) * q.y - Wide(q.x) * p.y;
  }
  return sum;
}

}  // namespace teddy
