#include "outline_cleanup.h"

#include <algorithm>
#include <boost/polygon/polygon.hpp>
#include <map>
#include <string>
#include <utility>

namespace teddy {
namespace {

namespace gtl = boost::polygon;
using GPoint = gtl::point_data<std::int32_t>;
using GSet = gtl::polygon_set_data<std::int32_t>;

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

// Whether direction p comes before direction q counter-clockwise from the
// reference direction r (angles in [0, 2 pi) from r). Exact.
bool ccw_less(std::int64_t rx, std::int64_t ry, std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy) {
  auto half = [&](std::int64_t x, std::int64_t y) {
    const Wide cross = Wide(rx) * y - Wide(ry) * x;
    const Wide dot = Wide(rx) * x + Wide(ry) * y;
    return (cross > 0 || (cross == 0 && dot > 0)) ? 0 : 1;
  };
  const int hp = half(px, py), hq = half(qx, qy);
  if (hp != hq) return hp < hq;
  return Wide(px) * qy - Wide(py) * qx > 0;
}

// Traces the boundary of a cleaned polygon set into closed loops with the
// inside on the left: outer boundaries run counter-clockwise, holes
// clockwise. The set holds each boundary edge once, its end points in
// ascending order, with the change of winding across it: from below to
// above for a slanted or level edge, from left to right for an upright one.
// Where the boundary touches itself, each loop keeps to its own side.
std::vector<Contour> trace_boundary(const GSet& set) {
  struct Edge {
    IntPoint from, to;
    bool used = false;
  };
  std::vector<Edge> edges;
  for (auto it = set.begin(); it != set.end(); ++it) {
    const int count = it->second;
    if (count == 0) continue;
    const IntPoint a{it->first.first.x(), it->first.first.y()};
    const IntPoint b{it->first.second.x(), it->first.second.y()};
    if (a == b) continue;
    const bool upright = a.x == b.x;
    const bool forward = upright ? count < 0 : count > 0;
    edges.push_back(forward ? Edge{a, b} : Edge{b, a});
  }
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>> leaving;
  for (std::size_t e = 0; e < edges.size(); ++e) leaving[{edges[e].from.x, edges[e].from.y}].push_back(e);

  // The edge to follow after arriving along `e`: the first one leaving its
  // end clockwise from the way back, i.e. the last one counter-clockwise.
  auto next_edge = [&](std::size_t e) -> std::ptrdiff_t {
    const IntPoint v = edges[e].to;
    const std::int64_t rx = std::int64_t(edges[e].from.x) - v.x, ry = std::int64_t(edges[e].from.y) - v.y;
    std::ptrdiff_t best = -1;
    std::int64_t bx = 0, by = 0;
    for (std::size_t c : leaving[{v.x, v.y}]) {
      if (edges[c].used) continue;
      const std::int64_t cx = std::int64_t(edges[c].to.x) - v.x, cy = std::int64_t(edges[c].to.y) - v.y;
      if (best < 0 || ccw_less(rx, ry, bx, by, cx, cy)) {
        best = static_cast<std::ptrdiff_t>(c);
        bx = cx;
        by = cy;
      }
    }
    return best;
  };

  std::vector<Contour> loops;
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (edges[start].used) continue;
    Contour loop;
    std::ptrdiff_t e = static_cast<std::ptrdiff_t>(start);
    while (e >= 0 && !edges[e].used) {
      edges[e].used = true;
      loop.push_back(edges[e].from);
      if (edges[e].to == edges[start].from) break;
      e = next_edge(static_cast<std::size_t>(e));
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace

std::vector<OutlineEdge> net_outline_edges(const std::vector<IntPoint>& outline) {
  // Distinct outline points by x, then y, to find those lying on an edge.
  std::vector<IntPoint> points(outline);
  auto by_xy = [](const IntPoint& a, const IntPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  std::sort(points.begin(), points.end(), by_xy);
  points.erase(std::unique(points.begin(), points.end()), points.end());

  std::map<std::pair<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>, int> net;
  std::vector<IntPoint> cuts;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IntPoint a = outline[i], b = outline[(i + 1) % n];
    if (a == b) continue;
    // The edge runs from its lower end to its upper end (x, then y); the
    // count says which way it was drawn, with the sign convention of the
    // polygon set: negated for an upright edge.
    const bool forward = by_xy(a, b);
    const IntPoint lo = forward ? a : b, hi = forward ? b : a;
    const int count = (forward ? 1 : -1) * (a.x == b.x ? -1 : 1);
    cuts.assign(1, lo);
    const auto first = std::lower_bound(points.begin(), points.end(), lo, by_xy);
    for (auto it = std::next(first); it != points.end() && !by_xy(hi, *it) && *it != hi; ++it) {
      if (it->y < std::min(lo.y, hi.y) || it->y > std::max(lo.y, hi.y)) continue;
      if (orient(lo, hi, *it) == 0) cuts.push_back(*it);
    }
    cuts.push_back(hi);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
      net[{{cuts[k].x, cuts[k].y}, {cuts[k + 1].x, cuts[k + 1].y}}] += count;
  }
  std::vector<OutlineEdge> edges;
  for (const auto& [key, count] : net)
    if (count != 0)
      edges.push_back({{key.first.first, key.first.second}, {key.second.first, key.second.second}, count});
  return edges;
}

std::optional<std::string> outline_complexity_error(const std::vector<OutlineEdge>& edges) {
  // Edges are ordered by their lower end's x: only the edges that start
  // within an edge's x-span can cross it.
  std::size_t crossings = 0, pairs = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const OutlineEdge& a = edges[i];
    for (std::size_t j = i + 1; j < edges.size() && edges[j].lo.x <= a.hi.x; ++j) {
      if (++pairs > kMaxEdgePairs) return "Outline is too complex to inflate";
      const OutlineEdge& b = edges[j];
      if (orient(a.lo, a.hi, b.lo) * orient(a.lo, a.hi, b.hi) < 0 &&
          orient(b.lo, b.hi, a.lo) * orient(b.lo, b.hi, a.hi) < 0 && ++crossings > kMaxCrossings)
        return "Outline crosses itself too often (more than " + std::to_string(kMaxCrossings) + " crossings)";
    }
  }
  return std::nullopt;
}

std::vector<Contour> clean_outline(const std::vector<IntPoint>& outline) {
  return clean_outline_edges(net_outline_edges(outline));
}

std::vector<Contour> clean_outline_edges(const std::vector<OutlineEdge>& edges) {
  // Regions the outline winds around positively, and those it winds around
  // negatively (the other lobe of a figure-8): their union is the inside.
  GSet positive, negative;
  for (const OutlineEdge& e : edges) {
    const GSet::element_type element{{GPoint(e.lo.x, e.lo.y), GPoint(e.hi.x, e.hi.y)}, e.count};
    positive.insert(element);
    negative.insert({element.first, -e.count});
  }
  positive.clean();
  negative.clean();
  using namespace boost::polygon::operators;
  GSet inside = positive | negative;
  inside.clean();

  std::vector<Contour> loops;
  for (const Contour& traced : trace_boundary(inside)) split_at_repeats(traced, loops);

  std::vector<std::pair<Wide, Contour>> sized;
  for (Contour& loop : loops) {
    const Wide area = twice_area(loop);
    if (area > 0) sized.emplace_back(area, std::move(loop));  // holes (clockwise) are filled
  }
  std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Contour> result;
  result.reserve(sized.size());
  for (auto& entry : sized) result.push_back(std::move(entry.second));
  return result;
}

}  // namespace teddy
