/*
 * Turns a flat closed outline into a rounded, watertight-style mesh with matching front and back
 * halves. Three stages share one InflationState and run in this order: triangulate fills the
 * region and links triangles into a tree, generate_spine walks that tree and re-cuts it around new
 * interior spine points, and inflate lifts those points and joins them to the outline with
 * elliptical arcs. Flags in the state guard the order. Each outline-to-spine edge registered
 * during the walk later owns one arc of vertices, so triangles that share the edge also share its
 * vertices.
 */
#include "inflate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "log_line.h"
#include "outline_cleanup.h"
#include "triangulate.h"

namespace teddy {
namespace {

constexpr double kMatchTolerance2 = 1e-10;  // squared distance of a matched point
// Floor of the walk's call limit. SpineBuilder raises it to the triangle count, so an outline of
// 50000 triangles gets 50000 calls.
constexpr std::int32_t kSpineCallLimit = 10000;
// Bits of the integer grid over the outline's half-extent.
constexpr int kGridBits = 29;

// Order-free key of an undirected edge: (7, 3) and (3, 7) both pack 3 in the high half and 7 in
// the low half. Going through uint32 stops sign extension from spilling into the other half.
std::uint64_t pair_key(std::int32_t a, std::int32_t b) {
  const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
  return (std::uint64_t(std::uint32_t(lo)) << 32) | std::uint32_t(hi);
}

Point2 midpoint(const Point2& a, const Point2& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double dist2(const Point2& a, const Point2& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Number of linked sides. The spine walk picks its case by it: 1 is an ear, 2 a sleeve, 3 a
// junction.
int neighbour_count(const InflationState& st, std::int32_t t) {
  return int(st.neigh[t][0] >= 0) + int(st.neigh[t][1] >= 0) + int(st.neigh[t][2] >= 0);
}

// Conversion between the caller's units and the integer grid of the clean-up.
struct IntegerFrame {
  double cx = 0, cy = 0, scale = 1;

  // Centres the bounding box on the grid origin; pts must hold at least one point, since pts[0]
  // seeds the bounds.
  explicit IntegerFrame(const std::vector<Point2>& pts) {
    double minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const Point2& p : pts) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
    cx = (minx + maxx) / 2;
    cy = (miny + maxy) / 2;
    const double h = std::max((maxx - minx) / 2, (maxy - miny) / 2);
    // The scale is a power of two that brings the half-extent h to between about 2^28.5 and
    // 2^29.5, which fits int32. For h = 300, log2 is about 8.23 and rounds to 8, so the scale is
    // 2^21 and the farthest coordinate is 629145600. When all points coincide, h is 0 and the
    // scale stays 1.
    if (h > 0) scale = std::ldexp(1.0, kGridBits - static_cast<int>(std::lround(std::log2(h))));
  }
  IntPoint to_int(const Point2& p) const {
    return {static_cast<std::int32_t>(std::round(scale * (p.x - cx))),
            static_cast<std::int32_t>(std::round(scale * (p.y - cy)))};
  }
  Point2 to_real(const IntPoint& p) const { return {cx + p.x / scale, cy + p.y / scale}; }
};

// Finds, for a result point, the first input point it stands for: the first
// one on the same grid point or within the match tolerance.
class PointMatcher {
 public:
  // Builds two indexes: a hash by grid cell for exact hits and a list sorted by x for the
  // tolerance search. Only a reference to the input is kept, so the vector must outlive the
  // matcher and stay unchanged.
  PointMatcher(const std::vector<Point2>& input, const IntegerFrame& frame) : input_(input) {
    by_grid_.reserve(input.size());
    for (std::int32_t i = 0; i < std::int32_t(input.size()); ++i) {
      const IntPoint g = frame.to_int(input[i]);
      by_grid_.emplace(grid_key(g), i);  // keeps the first index
      by_x_.push_back(i);
    }
    std::stable_sort(by_x_.begin(), by_x_.end(),
                     [&](std::int32_t a, std::int32_t b) { return input_[a].x < input_[b].x; });
  }

  // Takes the lowest index from both searches, so that duplicates of an input point all resolve to
  // the same corner. Returns -1 if neither search hits.
  std::int32_t match(const IntPoint& grid, const Point2& p) const {
    std::int32_t best = -1;
    if (const auto it = by_grid_.find(grid_key(grid)); it != by_grid_.end()) best = it->second;
    // The tolerance is squared, so the search window is 1e-5 to each side in x. Within it the full
    // distance is tested.
    const double reach = std::sqrt(kMatchTolerance2);
    auto it = std::lower_bound(by_x_.begin(), by_x_.end(), p.x - reach,
                               [&](std::int32_t i, double x) { return input_[i].x < x; });
    for (; it != by_x_.end() && input_[*it].x <= p.x + reach; ++it) {
      if (dist2(input_[*it], p) < kMatchTolerance2 && (best < 0 || *it < best)) best = *it;
    }
    return best;
  }

 private:
  static std::uint64_t grid_key(const IntPoint& g) {
    return (std::uint64_t(std::uint32_t(g.x)) << 32) | std::uint32_t(g.y);
  }
  const std::vector<Point2>& input_;
  std::unordered_map<std::uint64_t, std::int32_t> by_grid_;
  std::vector<std::int32_t> by_x_;
};

// Fills st.neigh so that entry k is the triangle across the edge from corner k to corner k + 1.
// The rest of the code relies on this pairing of entry and edge.
void link_neighbours(InflationState& st) {
  struct Uses {
    std::int32_t count = 0;
    std::int32_t t[2] = {-1, -1};
    std::int32_t k[2] = {-1, -1};
  };
  std::unordered_map<std::uint64_t, Uses> uses;
  uses.reserve(st.triangles.size() * 3);
  for (std::int32_t t = 0; t < st.triangle_count; ++t) {
    for (int k = 0; k < 3; ++k) {
      Uses& u = uses[pair_key(st.triangles[t][k], st.triangles[t][(k + 1) % 3])];
      // Only the first two users are stored, but the count goes on, so an edge used by three
      // triangles can be told apart from a proper shared edge.
      if (u.count < 2) {
        u.t[u.count] = t;
        u.k[u.count] = k;
      }
      ++u.count;
    }
  }
  st.neigh.assign(st.triangles.size(), Triple{-1, -1, -1});
  for (const auto& [key, u] : uses) {
    // One user means an outline edge, and three or more leave no clear partner; both stay at -1.
    if (u.count != 2) continue;
    st.neigh[u.t[0]][u.k[0]] = u.t[1];
    st.neigh[u.t[1]][u.k[1]] = u.t[0];
  }
}

// The triangles of a triangulated simple region form a tree; points that map
// onto the same input point can close a cycle. Cut such links so that every
// later walk visits each triangle once.
void cut_cycles(InflationState& st) {
  std::vector<char> seen(st.triangles.size(), 0);
  // from_entry[t] is the slot of t that leads back to the triangle it was reached from. Storing
  // the slot, not the triangle, matters when two triangles share two edges: the second link is
  // then still recognised as a cycle.
  std::vector<std::int32_t> from_entry(st.triangles.size(), -1), queue;
  for (std::int32_t start = 0; start < st.triangle_count; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    queue.assign(1, start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const std::int32_t t = queue[q];
      for (int k = 0; k < 3; ++k) {
        const std::int32_t nb = st.neigh[t][k];
        if (nb < 0 || k == from_entry[t]) continue;
        const std::uint64_t edge = pair_key(st.triangles[t][k], st.triangles[t][(k + 1) % 3]);
        // Finds the slot in nb for this very edge, so that both directions of the link are handled
        // together.
        int back = -1;
        for (int j = 0; j < 3; ++j)
          if (st.neigh[nb][j] == t && pair_key(st.triangles[nb][j], st.triangles[nb][(j + 1) % 3]) == edge) back = j;
        // A neighbour already reached by another route closes a cycle. Both directions are
        // removed, which keeps the links symmetric.
        if (seen[nb]) {
          st.neigh[t][k] = -1;
          if (back >= 0) st.neigh[nb][back] = -1;
          continue;
        }
        seen[nb] = 1;
        from_entry[nb] = back;
        queue.push_back(nb);
      }
    }
  }
}

// The spine builder: one walk over the triangle tree from the root, with an
// explicit stack in place of recursion so that long outlines cannot exhaust
// the call stack.
class SpineBuilder {
 public:
  SpineBuilder(InflationState& st, const LogSink& log, std::int32_t reserved_end)
      : st_(st),
        log_(log),
        reserved_end_(reserved_end),
        entered_(st.triangles.size(), 0),
        call_limit_(std::max(kSpineCallLimit, st.triangle_count)) {
    directed_edges_.reserve(st.triangles.size() * 3);
    for (const Triple& t : st.triangles)
      for (int k = 0; k < 3; ++k) directed_edges_.insert(directed_key(t[k], t[(k + 1) % 3]));
  }

  // Starts at triangle t, entered over edge (e0, e1), and steps until the stack empties or a
  // failure is recorded. Results land in the shared state; a root passes -1 for both corners,
  // which matches no real edge.
  Failure run(std::int32_t t, std::int32_t e0, std::int32_t e1, int force) {
    push(t, e0, e1, force);
    while (!stack_.empty() && !failure_) step();
    return failure_;
  }

 private:
  // Where a frame resumes. The two Wait stages mean a child was pushed and its answer will be in
  // result_ when this frame is on top again.
  enum class Stage { Enter, SleeveWait, JunctionLoop, JunctionWait };
  struct Frame {
    std::int32_t t, e0, e1;
    int force;
    Stage stage = Stage::Enter;
    // sleeve
    std::int32_t common = -1, child_other = -1, parent_other = -1;
    Point2 child_mid;
    // junction
    int k = 0;
    std::int32_t joint = -1, remembered = -1, s0 = -1, s1 = -1;
  };

  void push(std::int32_t t, std::int32_t e0, std::int32_t e1, int force) {
    Frame f{};
    f.t = t;
    f.e0 = e0;
    f.e1 = e1;
    f.force = force;
    stack_.push_back(f);
  }
  // Hands the result to the frame below and removes the current one, so a Frame reference held by
  // the caller is dead afterwards.
  void finish(SpineResult r) {
    result_ = std::move(r);
    stack_.pop_back();
  }
  // Leaves the stack as it is; run stops because failure_ is set.
  void fail(std::string message) { failure_ = std::move(message); }

  const Triple& tri(std::int32_t t) const { return st_.triangles[t]; }
  bool is_caller_edge(const Frame& f, std::int32_t a, std::int32_t b) const {
    return (a == f.e0 && b == f.e1) || (a == f.e1 && b == f.e0);
  }

  // The height arrays grow together with the points so that one index serves all three. The push
  // may move the storage, so references into st_.points must not be used after this call.
  std::int32_t add_spine_point(const Point2& p) {
    st_.points.push_back(p);
    st_.height_sums.push_back(0);
    st_.height_counts.push_back(0);
    return st_.point_count++;
  }

  // An outline-edge midpoint of the forced root: it takes the next reserved slot.
  std::int32_t add_outline_point(const Point2& p) {
    if (st_.outline_count >= reserved_end_) {
      fail("no reserved slot left for an outline-edge midpoint");
      return -1;
    }
    st_.points[st_.outline_count] = p;
    return st_.outline_count++;
  }

  // Stores (a, b, c) counter-clockwise by its geometry, or as given when
  // `as_given` is set (the caller knows the orientation from the topology).
  void add_spine_tri(std::int32_t a, std::int32_t b, std::int32_t c, bool as_given = false) {
    const std::int32_t pairs[6][2] = {{a, b}, {b, a}, {b, c}, {c, b}, {c, a}, {a, c}};
    for (const auto& pr : pairs) {
      const std::int32_t o = pr[0], s = pr[1];
      // Only edges from an outline point to a spine point count. Both directions of each side are
      // tried, and the index test lets the right one through. An outline midpoint must therefore
      // have raised outline_count before its triangles are added.
      if (!(o < st_.outline_count && s >= st_.outline_count)) continue;
      const std::uint64_t key = pair_key(o, s);
      // An edge shared by two triangles is registered once, so it adds its length to the height
      // average once and owns one arc. With edges of length 2, 3 and 4, a spine point has sum 9
      // and count 3, hence height 3.
      if (st_.edge_map.count(key)) continue;
      st_.edge_map.emplace(key, static_cast<std::int32_t>(st_.edges.size()));
      st_.edges.emplace_back(o, s);
      st_.height_sums[s] += std::sqrt(dist2(st_.points[o], st_.points[s]));
      st_.height_counts[s] += 1;
    }
    const Point2 &pa = st_.points[a], &pb = st_.points[b], &pc = st_.points[c];
    const double cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    st_.spine_tris.push_back(as_given || cross > 0 ? Triple{a, b, c} : Triple{c, b, a});
  }

  // A fan from the apex over a chain of outline points. Every chain edge is
  // an edge of a counter-clockwise triangle of the region, so the fan
  // triangle on its inner side runs the same way round. Taking the
  // orientation from there rather than from the geometry keeps the surface
  // closed where a wiggly chain is not fully visible from the apex.
  void add_fan(std::int32_t apex, const std::deque<std::int32_t>& chain) {
    for (std::size_t j = 1; j < chain.size(); ++j) {
      const std::int32_t a = chain[j - 1], b = chain[j];
      // The triangle that owns edge a-b lists it in one direction only as seen from inside;
      // finding a to b here means the apex triangle runs a, b too. A chain of four points gives
      // three triangles.
      if (directed_edges_.count(directed_key(a, b)))
        add_spine_tri(apex, a, b, true);
      else
        add_spine_tri(apex, b, a, true);
    }
  }

  static std::uint64_t directed_key(std::int32_t a, std::int32_t b) {
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
  }

  // Advances the top frame by one stage. A child is always finished before its parent is stepped
  // again, which is why a single result_ slot is enough.
  void step() {
    Frame& f = stack_.back();
    switch (f.stage) {
      case Stage::Enter:
        return enter(f);
      case Stage::SleeveWait:
        return finish_sleeve(f);
      case Stage::JunctionLoop:
        return junction_loop(f);
      case Stage::JunctionWait:
        return junction_child_done(f);
    }
  }

  void enter(Frame& f) {
    if (++st_.spine_calls > call_limit_) {
      log_line(log_, "[Teddy] ERROR: gen_spine_tris exceeded 10000 calls! Last: tri=", f.t, ", ee=(", f.e0, ",", f.e1,
               "), force=", f.force);
      return finish({std::nullopt, 0});
    }
    if (entered_[f.t]) return finish({std::nullopt, -1});  // never re-enter a triangle
    entered_[f.t] = 1;
    // Only the root can be forced; children are pushed with 0 and go by their link count.
    const int kind = f.force ? f.force : neighbour_count(st_, f.t);
    const Triple& t = tri(f.t);
    if (kind == 1) {
      // An ear makes no geometry yet. It returns its corners as a chain whose ends are the entry
      // edge, and the parent decides whether to fan over it or extend it.
      auto off_edge = [&](std::int32_t v) { return v != f.e0 && v != f.e1; };
      const std::int32_t apex = off_edge(t[2]) ? t[2] : (off_edge(t[1]) ? t[1] : t[0]);
      return finish({std::deque<std::int32_t>{f.e0, apex, f.e1}, -1});
    }
    if (kind == 2) return enter_sleeve(f);
    if (kind == 3) {
      const Point2 &a = st_.points[t[0]], &b = st_.points[t[1]], &c = st_.points[t[2]];
      // The joint is the average of the edge midpoints weighted by squared edge length, so it
      // leans towards the long sides while staying inside. For corners (0,0), (3,0), (3,4) the
      // weights are 9, 16 and 25, giving (1.98, 1.64).
      const double w0 = dist2(a, b), w1 = dist2(b, c), w2 = dist2(c, a), sum = w0 + w1 + w2;
      const Point2 m0 = midpoint(a, b), m1 = midpoint(b, c), m2 = midpoint(c, a);
      f.joint = add_spine_point({(m0.x * w0 + m1.x * w1 + m2.x * w2) / sum, (m0.y * w0 + m1.y * w1 + m2.y * w2) / sum});
      f.stage = Stage::JunctionLoop;
      return;
    }
    finish({std::nullopt, -1});
  }

  // Looks for the linked side that is not the entry edge, notes which corner the two sides share,
  // and descends through it. The corners are saved in the frame because finish_sleeve needs them
  // after the child returns.
  void enter_sleeve(Frame& f) {
    const Triple& t = tri(f.t);
    for (int k = 0; k < 3; ++k) {
      const std::int32_t nb = st_.neigh[f.t][k];
      const std::int32_t c0 = t[k], c1 = t[(k + 1) % 3];
      if (nb < 0 || is_caller_edge(f, c0, c1)) continue;
      const bool c0_shared = c0 == f.e0 || c0 == f.e1;
      const bool c1_shared = c1 == f.e0 || c1 == f.e1;
      if (!c0_shared && !c1_shared) break;  // no caller edge: not a sleeve of a walk
      f.common = c0_shared ? c0 : c1;
      f.child_other = c0_shared ? c1 : c0;
      f.parent_other = f.e0 == f.common ? f.e1 : f.e0;
      f.child_mid = midpoint(st_.points[c0], st_.points[c1]);
      f.stage = Stage::SleeveWait;
      const std::int32_t common = f.common, child_other = f.child_other;
      push(nb, common, child_other, 0);  // invalidates f
      return;
    }
    finish({std::nullopt, -1});
  }

  // Either extends the child's chain over this triangle or ends it with a spine point. A chain is
  // passed up with no point; otherwise the parent receives the midpoint of the entry edge, to be
  // reused on its own side.
  void finish_sleeve(Frame& f) {
    SpineResult r = std::move(result_);
    std::int32_t p = -1;
    if (r.fanpts) {
      std::deque<std::int32_t>& chain = *r.fanpts;
      // The chain's two ends are the child edge's corners, at exactly r from M.
      const double r2 = dist2(f.child_mid, st_.points[f.common]);
      // The chain may grow while its inner points stay within the circle that has the child edge
      // as diameter. For an edge from (-1,0) to (1,0), M is (0,0) and r2 is 1: an apex at (0,0.5)
      // gives 0.25 and passes, one at (0,2) gives 4 and stops the growth.
      bool far = false;
      for (std::size_t j = 1; j + 1 < chain.size() && !far; ++j) far = dist2(f.child_mid, st_.points[chain[j]]) > r2;
      if (!far) {
        if (Failure e = add_edge_to_fanpts(chain, f.common, f.parent_other)) return fail(*e);
        return finish({std::move(chain), -1});
      }
      p = add_spine_point(f.child_mid);
      add_fan(p, chain);
    } else {
      // The child's own point on the shared edge is reused so that both sides meet at one index; a
      // new midpoint is made only if the child gave none.
      p = r.point >= 0 ? r.point : add_spine_point(f.child_mid);
    }
    // With p on the exit edge and n on the entry edge, the sleeve splits into three triangles: two
    // on either side of segment n-p and one resting on the outline edge between child_other and
    // parent_other.
    const std::int32_t n = add_spine_point(midpoint(st_.points[f.common], st_.points[f.parent_other]));
    add_spine_tri(f.common, n, p);
    add_spine_tri(f.parent_other, n, p);
    add_spine_tri(f.child_other, f.parent_other, p);
    finish({std::nullopt, n});
  }

  // Handles the three sides in turn, with f.k kept in the frame so that the loop resumes where a
  // child interrupted it. Each side is split at a midpoint or fanned over, with the joint as apex.
  void junction_loop(Frame& f) {
    const Triple& t = tri(f.t);
    for (; f.k < 3; ++f.k) {
      const std::int32_t nb = st_.neigh[f.t][f.k];
      if (nb < 0) {
        // Only a forced root has missing neighbours: entry k's edge lies on the outline.
        const std::int32_t a = t[f.k], b = t[(f.k + 1) % 3];
        const std::int32_t mid = add_outline_point(midpoint(st_.points[a], st_.points[b]));
        if (mid < 0) return;
        add_spine_tri(a, mid, f.joint);
        add_spine_tri(b, mid, f.joint);
        continue;
      }
      const auto sh = shedge(t, tri(nb));
      if (!sh) return fail("shedge failed in joint");
      const auto [s0, s1] = *sh;
      // The midpoint on the entry edge is remembered and returned, so the parent builds its side
      // from the same point.
      if (is_caller_edge(f, s0, s1)) {
        const std::int32_t m = add_spine_point(midpoint(st_.points[s0], st_.points[s1]));
        add_spine_tri(s0, m, f.joint);
        add_spine_tri(s1, m, f.joint);
        f.remembered = m;
        continue;
      }
      f.s0 = s0;
      f.s1 = s1;
      f.stage = Stage::JunctionWait;
      push(nb, s0, s1, 0);  // invalidates f
      return;
    }
    finish({std::nullopt, f.remembered});
  }

  // A returned chain ends at s0 and s1, so the fan from the joint fills this side and everything
  // beyond it. Otherwise the child's midpoint splits the side in two. Only then does k move on.
  void junction_child_done(Frame& f) {
    SpineResult r = std::move(result_);
    if (r.fanpts) {
      add_fan(f.joint, *r.fanpts);
    } else {
      std::int32_t p = r.point;
      if (p < 0) p = add_spine_point(midpoint(st_.points[f.s0], st_.points[f.s1]));
      add_spine_tri(f.s0, p, f.joint);
      add_spine_tri(f.s1, p, f.joint);
    }
    ++f.k;
    f.stage = Stage::JunctionLoop;
  }

  InflationState& st_;
  const LogSink& log_;
  std::int32_t reserved_end_;
  std::vector<char> entered_;
  std::int32_t call_limit_;
  // Lets add_fan read off the winding of a chain edge without a geometric test.
  std::unordered_set<std::uint64_t> directed_edges_;  // corner k to k + 1 of every triangle
  std::vector<Frame> stack_;
  SpineResult result_;
  Failure failure_;
};

}  // namespace

// Extends a chain across a sleeve so that its ends become the new entry edge. The new corner goes
// to the end opposite the shared one: with chain 5, 9, 7 and edge (5, 3), 3 is appended after 7,
// giving 5, 9, 7, 3 with ends 5 and 3.
Failure add_edge_to_fanpts(std::deque<std::int32_t>& chain, std::int32_t a, std::int32_t b) {
  if (chain.empty()) return "add_edge_to_fanpts: empty fan";
  if (a == chain.front()) {
    chain.push_back(b);
  } else if (b == chain.front()) {
    chain.push_back(a);
  } else if (a == chain.back()) {
    chain.push_front(b);
  } else if (b == chain.back()) {
    chain.push_front(a);
  } else {
    return "add_edge_to_fanpts: edge doesn't connect to fan";
  }
  return std::nullopt;
}

// Returns the first edge the two triangles share, in the order t lists it, whichever way the other
// runs. For {1,2,3} and {3,2,8} the result is (2,3).
std::optional<std::pair<std::int32_t, std::int32_t>> shedge(const Triple& t, const Triple& other) {
  for (int i = 0; i < 3; ++i) {
    const std::int32_t a = t[i], b = t[(i + 1) % 3];
    for (int j = 0; j < 3; ++j) {
      const std::int32_t c = other[j], d = other[(j + 1) % 3];
      if ((a == c && b == d) || (a == d && b == c)) return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

// Depth-first search for a triangle with three links, returning the first one met, or -1 when
// there is none or start is out of range. on_path marks only the current path, which is enough
// because cut_cycles has made the links a tree.
std::int32_t find_root_joint(const InflationState& st, std::int32_t start) {
  if (start < 0 || start >= st.triangle_count) return -1;
  std::vector<char> on_path(st.triangles.size(), 0);
  std::vector<std::pair<std::int32_t, int>> path;  // triangle, next entry to try
  if (neighbour_count(st, start) == 3) return start;
  on_path[start] = 1;
  path.emplace_back(start, 0);
  while (!path.empty()) {
    auto& [t, k] = path.back();
    if (k == 3) {
      on_path[t] = 0;
      path.pop_back();
      continue;
    }
    // k is a reference into the path entry, so it advances before the push below can move the
    // vector.
    const std::int32_t nb = st.neigh[t][k++];
    if (nb < 0 || on_path[nb]) continue;
    if (neighbour_count(st, nb) == 3) return nb;
    on_path[nb] = 1;
    path.emplace_back(nb, 0);
  }
  return -1;
}

// Cleans and triangulates on the integer grid, then expresses the result in indices of the
// original outline. Errors returned before st.triangles is cleared leave the state as it was.
Failure triangulate(InflationState& st, const Diagnostics& diagnostics) {
  const LogSink& log = diagnostics.log;
  const IntegerFrame frame(st.outline);
  std::vector<IntPoint> grid;
  grid.reserve(st.outline.size());
  for (const Point2& p : st.outline) grid.push_back(frame.to_int(p));

  const std::vector<OutlineEdge> edges = net_outline_edges(grid);
  if (Failure e = outline_complexity_error(edges)) return e;
  const Triangulation tri = triangulate_contours(clean_outline_edges(edges));
  if (tri.triangles.empty()) return "Triangulation produced no triangles";

  const PointMatcher matcher(st.outline, frame);
  std::vector<std::int32_t> mapped(tri.points.size(), -1);
  std::int32_t unmapped = 0;
  for (std::size_t i = 0; i < tri.points.size(); ++i) {
    const Point2 p = frame.to_real(tri.points[i]);
    mapped[i] = matcher.match(tri.points[i], p);
    if (mapped[i] < 0) {
      ++unmapped;
      log_line(diagnostics.detail, "[Teddy] WARNING: Point ", i, " (", Fixed4{p.x}, ", ", Fixed4{p.y},
               ") not found in original contour");
    }
  }
  log_line(log, "[Teddy] Triangulation: ", st.outline.size(), " input pts, ", tri.points.size(), " output pts, ",
           unmapped, " unmapped (Steiner)");

  st.triangles.clear();
  for (const auto& t : tri.triangles) {
    const Triple m{mapped[t[0]], mapped[t[1]], mapped[t[2]]};
    // A triangle survives only if its corners map to three different input points, so every stored
    // index is valid in st.outline.
    if (m[0] < 0 || m[1] < 0 || m[2] < 0) continue;
    if (m[0] == m[1] || m[1] == m[2] || m[2] == m[0]) continue;  // corners merged by the mapping
    st.triangles.push_back(m);
  }
  log_line(log, "[Teddy] Triangulation: ", tri.triangles.size(), " raw triangles, ", st.triangles.size(),
           " valid (no Steiner pts)");
  if (st.triangles.empty()) return "Triangulation produced no valid triangles";
  st.triangle_count = static_cast<std::int32_t>(st.triangles.size());
  // Links must exist before cycles can be cut, and both must be done before the flag lets
  // generate_spine walk them.
  link_neighbours(st);
  cut_cycles(st);
  st.triangulated = true;
  return std::nullopt;
}

// Picks a root, lays out the point arrays and runs the SpineBuilder. A junction is preferred as
// root; without one, some triangle is forced to act as a junction.
Failure generate_spine(InflationState& st, const Diagnostics& diagnostics) {
  const LogSink& log = diagnostics.log;
  if (!st.triangulated) return "assertion failed: self.triangulated";
  if (st.spined) return "assertion failed: !self.spined";
  const std::int32_t tcount = st.triangle_count;
  log_line(log, "[Teddy] generate_spine: ", tcount, " triangles");
  if (diagnostics.detail) {
    for (std::int32_t i = 0; i < tcount; ++i) {
      const Triple& t = st.triangles[i];
      const Triple& n = st.neigh[i];
      log_line(diagnostics.detail, "[Teddy] Tri ", i, ": verts=[", t[0], ",", t[1], ",", t[2], "] neighs=[", n[0], ",",
               n[1], ",", n[2], "] count=", neighbour_count(st, i));
    }
  }
  std::int32_t root = find_root_joint(st, 0);
  log_line(log, "[Teddy] find_root_joint returned: ", root);
  const bool forced = root < 0;
  if (forced) {
    // No junction: walk from triangle 0 along single links to a triangle that
    // can stand as the root; never step straight back (a two-triangle piece).
    std::int32_t cur = 0, prev = -1, steps = 0;
    while (neighbour_count(st, cur) == 1) {
      if (steps >= 2 * tcount) {
        log_line(log, "[Teddy] ERROR: while loop exceeded max iterations, breaking");
        break;
      }
      std::int32_t next = -1;
      for (std::int32_t nb : st.neigh[cur])
        if (nb >= 0) {
          next = nb;
          break;
        }
      // In a two-triangle piece each triangle has only the other as neighbour. Triangle 0 leads to
      // 1, whose link leads back to 0, so the walk stops with 1 as root.
      if (next == prev) break;
      prev = cur;
      cur = next;
      ++steps;
    }
    log_line(log, "[Teddy] After while loop: root_joint=", cur, ", iterations=", steps);
    root = cur;
  }

  const auto n = static_cast<std::int32_t>(st.outline.size());
  // The points begin as a copy of the outline, so triangle corners index both arrays alike; spine
  // points are appended behind.
  st.points = st.outline;
  st.point_count = n;
  st.outline_count = n;
  st.height_sums.assign(n, 0);
  st.height_counts.assign(n, 0);
  st.spine_calls = 0;
  log_line(log, "[Teddy] Starting gen_spine_tris from root_joint=", root, ", force_neigh=", forced);

  Failure failure;
  if (!forced) {
    failure = SpineBuilder(st, log, n).run(root, -1, -1, 0);
  } else {
    // One slot for the midpoint of each outline edge of the forced root.
    const int missing = 3 - neighbour_count(st, root);
    // The reserved slots sit directly behind the outline, so outline points stay one block below
    // the spine points. For a square with n = 4 and two triangles, the root lacks two neighbours:
    // slots 4 and 5 take the midpoints and the joint becomes 6.
    st.points.resize(n + missing);
    st.height_sums.resize(n + missing, 0);
    st.height_counts.resize(n + missing, 0);
    st.point_count = n + missing;
    if (missing > 0) failure = SpineBuilder(st, log, n + missing).run(root, -1, -1, 3);
  }
  if (failure) return failure;
  st.spined = true;
  return std::nullopt;
}

// Builds vertices and faces in a single pass over the registered edges and spine triangles.
// edgetess is the number of steps from the front spine copy around to the back one, and must be
// even so that the outline point falls on the middle step.
Failure inflate(InflationState& st, std::int64_t edgetess) {
  if (!st.triangulated) return "assertion failed: self.triangulated";
  if (!st.spined) return "assertion failed: self.spined";
  if (st.made_3d) return "assertion failed: !self.made_3d";
  if (edgetess % 2 != 0 || edgetess <= 0) return "assertion failed: edgetess % 2 == 0 && edgetess > 0";

  const std::int64_t E = edgetess;
  const std::int32_t oc = st.outline_count;
  const std::int64_t spine_count = st.point_count - oc;
  // Vertex order is outline, front spine copies, back spine copies, then arcs. An arc has E + 1
  // levels but stores E - 2, as its ends and middle already exist. The square above with E = 4 has
  // 6 edges: 6 + 1 + 1 + 6 * 2 = 20 vertices.
  const std::int64_t arc_base = st.point_count + spine_count;
  const std::int64_t total = arc_base + std::int64_t(st.edges.size()) * (E - 2);
  if (total > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
    return "The inflated mesh would have more vertices than 32-bit indices can address";
  st.vertex_count = total;

  // A spine point rises by its mean distance to the outline points it is joined to; with no such
  // edge it stays at 0.
  std::vector<double> height(st.point_count, 0.0);
  for (std::int32_t s = oc; s < st.point_count; ++s)
    if (st.height_counts[s] > 0) height[s] = st.height_sums[s] / st.height_counts[s];

  st.vertices.assign(static_cast<std::size_t>(total) * 3, 0.0);
  auto put = [&](std::int64_t v, double x, double y, double z) {
    st.vertices[v * 3] = x;
    st.vertices[v * 3 + 1] = y;
    st.vertices[v * 3 + 2] = z;
  };
  // Outline vertices lie at z = 0 and belong to both halves, which is what joins front and back.
  for (std::int32_t i = 0; i < oc; ++i) put(i, st.points[i].x, st.points[i].y, 0);
  for (std::int32_t s = oc; s < st.point_count; ++s) {
    put(s, st.points[s].x, st.points[s].y, height[s]);
    put(s + spine_count, st.points[s].x, st.points[s].y, -height[s]);
  }
  const double pi = std::acos(-1.0);
  for (std::size_t e = 0; e < st.edges.size(); ++e) {
    const auto [o, s] = st.edges[e];
    const Point2 &po = st.points[o], &ps = st.points[s];
    std::int64_t v = arc_base + std::int64_t(e) * (E - 2);
    // Each arc is half an ellipse in two quarters: the sine moves from the spine point to the
    // outline point while the cosine lowers the height to 0. For E = 4, k = 1 lies about 0.707 of
    // the way out at 0.707 of the height, and k = 3 has the same x and y with z negated.
    for (std::int64_t k = 1; k < E; ++k) {
      if (k == E / 2) continue;
      // The back half reuses the front half's angle, so each back arc vertex
      // mirrors its front twin exactly.
      const std::int64_t kf = k < E / 2 ? k : E - k;
      const double theta = double(kf) * pi / double(E);
      const double sn = std::sin(theta), cs = k < E / 2 ? std::cos(theta) : -std::cos(theta);
      put(v++, ps.x + (po.x - ps.x) * sn, ps.y + (po.y - ps.y) * sn, height[s] * cs);
    }
  }

  // Level j of the meridian from the front copy of s (j = 0) over o (j = E/2)
  // to the back copy of s (j = E).
  struct Meridian {
    std::int64_t front, back, o, arcs;
    std::int64_t half, E;
    // Maps a level to its vertex index, skipping the unstored middle. For E = 4, level 1 is arcs +
    // 0 and level 3 is arcs + 1.
    std::uint32_t at(std::int64_t j) const {
      if (j == 0) return std::uint32_t(front);
      if (j == E) return std::uint32_t(back);
      if (j == half) return std::uint32_t(o);
      return std::uint32_t(arcs + (j < half ? j - 1 : j - 2));
    }
  };
  Failure missing;
  auto meridian = [&](std::int32_t o, std::int32_t s) {
    const auto it = st.edge_map.find(pair_key(o, s));
    if (it == st.edge_map.end()) missing = "inflate: an outline-spine edge was never registered";
    // On a failed lookup, 0 only keeps the arithmetic valid; callers test missing before using the
    // meridian.
    const std::int64_t e = it == st.edge_map.end() ? 0 : it->second;
    return Meridian{s, s + spine_count, o, arc_base + e * (E - 2), E / 2, E};
  };
  auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) { st.faces.push_back({a, b, c}); };

  for (const Triple& t : st.spine_tris) {
    const bool spine[3] = {t[0] >= oc, t[1] >= oc, t[2] >= oc};
    // The spine builder emits triangles with one or two spine corners, and these are the two cases
    // below.
    const int count = int(spine[0]) + int(spine[1]) + int(spine[2]);
    if (count == 1) {
      const int i = spine[0] ? 0 : (spine[1] ? 1 : 2);
      // Going on cyclically from the single corner keeps the triangle's winding, on which the face
      // order depends.
      const std::int32_t s = t[i], oa = t[(i + 1) % 3], ob = t[(i + 2) % 3];
      const Meridian A = meridian(oa, s), B = meridian(ob, s);
      if (missing) return missing;
      // Both meridians start and end at the same spine copies, so the strip closes with one
      // triangle at each end and has two per level between: 2E - 2 faces, or 6 for E = 4.
      face(A.at(0), A.at(1), B.at(1));
      for (std::int64_t j = 2; j <= E - 1; ++j) {
        if (j <= E / 2) {
          face(A.at(j), B.at(j - 1), A.at(j - 1));
          face(B.at(j), B.at(j - 1), A.at(j));
        } else {  // the back half mirrors the front half's diagonals
          face(A.at(j - 1), A.at(j), B.at(j));
          face(A.at(j - 1), B.at(j), B.at(j - 1));
        }
      }
      face(A.at(E), B.at(E - 1), A.at(E - 1));
    } else if (count == 2) {
      const int i = !spine[0] ? 0 : (!spine[1] ? 1 : 2);
      const std::int32_t o = t[i], sa = t[(i + 1) % 3], sb = t[(i + 2) % 3];
      const Meridian A = meridian(o, sa), B = meridian(o, sb);
      if (missing) return missing;
      // Here the meridians share the outline point instead, so the strip narrows to single
      // triangles on either side of level E/2. The edges between the two spine copies at levels 0
      // and E are left for the adjoining triangle to match.
      for (std::int64_t j = 1; j <= E; ++j) {
        if (j == E / 2) {
          face(A.at(j - 1), B.at(j - 1), std::uint32_t(o));
        } else if (j == E / 2 + 1) {
          face(std::uint32_t(o), B.at(j), A.at(j));
        } else if (j < E / 2) {
          face(A.at(j - 1), B.at(j - 1), A.at(j));
          face(A.at(j), B.at(j - 1), B.at(j));
        } else {  // the back half mirrors the front half's diagonals
          face(A.at(j - 1), B.at(j - 1), B.at(j));
          face(A.at(j - 1), B.at(j), A.at(j));
        }
      }
    }
  }
  st.made_3d = true;
  return std::nullopt;
}

}  // namespace teddy
