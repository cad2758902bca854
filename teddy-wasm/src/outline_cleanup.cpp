#include "outline_cleanup.h"

#include <algorithm>
#include <boost/polygon/polygon.hpp>
#include <map>
#include <utility>

namespace teddy {
namespace {

namespace gtl = boost::polygon;
using GPoint = gtl::point_data<std::int32_t>;
using GSet = gtl::polygon_set_data<std::int32_t>;
using GPolygon = gtl::polygon_with_holes_data<std::int32_t>;

// Splits a closed point loop wherever it revisits a point, so that every
// piece is a loop without repeated points.
void split_at_repeats(const Contour& loop, std::vector<Contour>& out) {
  Contour stack;
  std::map<std::pair<std::int32_t, std::int32_t>, std::size_t> where;
  for (const IntPoint& p : loop) {
    const auto key = std::make_pair(p.x, p.y);
    const auto found = where.find(key);
    if (found == where.end()) {
      where.emplace(key, stack.size());
      stack.push_back(p);
      continue;
    }
    // Close the sub-loop that starts at the earlier visit of p.
    const std::size_t start = found->second;
    Contour piece(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
    for (std::size_t i = start + 1; i < stack.size(); ++i) where.erase({stack[i].x, stack[i].y});
    stack.resize(start + 1);
    if (piece.size() >= 3) out.push_back(std::move(piece));
  }
  if (stack.size() >= 3) out.push_back(std::move(stack));
}

}  // namespace

std::vector<Contour> clean_outline(const std::vector<IntPoint>& outline) {
  std::vector<GPoint> pts;
  pts.reserve(outline.size());
  for (const IntPoint& p : outline) pts.emplace_back(p.x, p.y);

  // Regions the outline winds around positively, and those it winds around
  // negatively (the other lobe of a figure-8): their union is the inside.
  GSet positive, negative;
  positive.insert_vertex_sequence(pts.begin(), pts.end(), gtl::COUNTERCLOCKWISE, false);
  negative.insert_vertex_sequence(pts.begin(), pts.end(), gtl::CLOCKWISE, false);
  positive.clean();
  negative.clean();
  using namespace boost::polygon::operators;
  const GSet inside = positive | negative;
  std::vector<GPolygon> polygons;
  inside.get(polygons);

  std::vector<Contour> loops;
  for (const GPolygon& poly : polygons) {
    Contour outer;  // holes are dropped: the region they cut out is filled
    for (auto it = poly.begin(); it != poly.end(); ++it) outer.push_back({it->x(), it->y()});
    if (outer.size() > 1 && outer.front() == outer.back()) outer.pop_back();
    split_at_repeats(outer, loops);
  }

  std::vector<std::pair<Wide, Contour>> sized;
  for (Contour& loop : loops) {
    Wide area = twice_area(loop);
    if (area < 0) {  // a hole that touched the boundary: fill it as well
      std::reverse(loop.begin(), loop.end());
      area = -area;
    }
    if (area > 0) sized.emplace_back(area, std::move(loop));
  }
  std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Contour> result;
  result.reserve(sized.size());
  for (auto& entry : sized) result.push_back(std::move(entry.second));
  return result;
}

}  // namespace teddy
