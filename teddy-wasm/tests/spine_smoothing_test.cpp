// The spine stages, the output layout and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

#include "inflate.h"
#include "mesh_checks.h"
#include "smoothing.h"
#include "teddy.h"

namespace teddy {
namespace {

using namespace teddy::testing;

// One call of add_edge_to_fanpts: the chain before it, the two ends of the edge, and the chain it
// should leave behind.
struct FanCase {
  std::deque<std::int32_t> chain;
  std::int32_t a, b;
  std::deque<std::int32_t> expected;
};

TEST(AddEdgeToFanpts, ExtendsTheEndTheEdgeTouches) {
  // An edge at the front point 1 puts 9 after 3, and an edge at the back point 3 puts 9 before 1.
  // Each case appears with the edge ends in both orders, which must not matter.
  for (const FanCase& c : {FanCase{{1, 2, 3}, 1, 9, {1, 2, 3, 9}}, FanCase{{1, 2, 3}, 9, 1, {1, 2, 3, 9}},
                           FanCase{{1, 2, 3}, 3, 9, {9, 1, 2, 3}}, FanCase{{1, 2, 3}, 9, 3, {9, 1, 2, 3}}}) {
    // The function changes its chain in place, so it works on a copy of the const case.
    auto chain = c.chain;
    EXPECT_EQ(add_edge_to_fanpts(chain, c.a, c.b), std::nullopt);
    EXPECT_EQ(chain, c.expected);
  }
  std::deque<std::int32_t> chain{1, 2, 3};
  // Point 2 lies inside the chain, so the edge meets neither end and is refused.
  EXPECT_EQ(add_edge_to_fanpts(chain, 2, 9),
            std::optional<std::string>("add_edge_to_fanpts: edge doesn't connect to fan"));
  std::deque<std::int32_t> empty;
  EXPECT_TRUE(add_edge_to_fanpts(empty, 1, 2).has_value());
}

TEST(Shedge, FindsTheFirstSharedEdgeInCornerOrder) {
  // The pair follows the first triangle's corner order 0-1, 1-2, 2-0, whatever the second one's:
  // {2, 1, 5} holds the edge as 2, 1 and the answer is still (1, 2).
  EXPECT_EQ(shedge({0, 1, 2}, {2, 1, 5}), std::make_pair(1, 2));
  EXPECT_EQ(shedge({0, 1, 2}, {0, 2, 7}), std::make_pair(2, 0));
  EXPECT_EQ(shedge({0, 1, 2}, {3, 4, 5}), std::nullopt);
}

// Builds a state from neighbour links alone, with -1 for a side without a neighbour. The triangles
// are placeholders that keep the array and the count in step with the links.
InflationState with_links(std::vector<Triple> neigh) {
  InflationState st;
  st.neigh = std::move(neigh);
  st.triangles.assign(st.neigh.size(), Triple{0, 0, 0});
  st.triangle_count = static_cast<std::int32_t>(st.neigh.size());
  return st;
}

TEST(FindRootJoint, FindsTheFirstJunctionDepthFirst) {
  // 0 - 1 - 2(junction) - {3, 4}; 1 - 5(junction) - {6, 7}: entry order of 1 reaches 5 first.
  const InflationState st =
      with_links({{1, -1, -1}, {0, 5, 2}, {1, 3, 4}, {2, -1, -1}, {2, -1, -1}, {1, 6, 7}, {5, -1, -1}, {5, -1, -1}});
  // From 0 the walk steps to 1, whose links 0, 5 and 2 are all set, so 1 is the answer although 5
  // and 2 are junctions as well.
  EXPECT_EQ(find_root_joint(st, 0), 1) << "triangle 1 itself has three links";
  // No triangle in this chain has three links, and -1 reports that.
  const InflationState chain = with_links({{1, -1, -1}, {0, 2, -1}, {1, 3, -1}, {2, -1, -1}});
  EXPECT_EQ(find_root_joint(chain, 0), -1);
  const InflationState deeper = with_links({{1, -1, -1}, {0, 2, -1}, {1, 3, 4}, {2, -1, -1}, {2, 5, -1}, {4, -1, -1}});
  EXPECT_EQ(find_root_joint(deeper, 0), 2);
  // A ring never loops.
  const InflationState ring = with_links({{1, 2, -1}, {0, 2, -1}, {1, 0, -1}});
  // Each triangle has two links and leads back to the others, so the search has to end without
  // finding a junction.
  EXPECT_EQ(find_root_joint(ring, 0), -1);
}

// Fills in just the outline, the state triangulate starts from. The outline count begins at the
// number of input points, and an odd trailing value is dropped.
InflationState staged(const std::vector<float>& pts) {
  InflationState st;
  for (std::size_t i = 0; i + 1 < pts.size(); i += 2) st.outline.push_back({pts[i], pts[i + 1]});
  st.outline_count = static_cast<std::int32_t>(st.outline.size());
  return st;
}

// The same state passes through every refusal and still completes each stage afterwards, so a
// refused call must leave it usable. The order is triangulate, generate_spine, inflate; repeating
// either of the last two is refused.
TEST(Stages, RefuseToRunOutOfOrder) {
  InflationState st = staged(circle(12, 0.4));
  EXPECT_EQ(generate_spine(st, {}), std::optional<std::string>("assertion failed: self.triangulated"));
  EXPECT_EQ(inflate(st, 6), std::optional<std::string>("assertion failed: self.triangulated"));
  ASSERT_EQ(triangulate(st, {}), std::nullopt);
  EXPECT_EQ(inflate(st, 6), std::optional<std::string>("assertion failed: self.spined"));
  ASSERT_EQ(generate_spine(st, {}), std::nullopt);
  EXPECT_EQ(generate_spine(st, {}), std::optional<std::string>("assertion failed: !self.spined"));
  EXPECT_EQ(inflate(st, 5), std::optional<std::string>("assertion failed: edgetess % 2 == 0 && edgetess > 0"));
  ASSERT_EQ(inflate(st, 6), std::nullopt);
  EXPECT_EQ(inflate(st, 6), std::optional<std::string>("assertion failed: !self.made_3d"));
}

struct Outline {
  std::string name;
  std::vector<float> points;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outline. Failures then print the name instead of the object's contents.
void PrintTo(const Outline& o, std::ostream* os) { *os << o.name; }

class Layout : public ::testing::TestWithParam<Outline> {};

TEST_P(Layout, VerticesFollowTheOutlineSpineArcLayout) {
  InflationState st = staged(GetParam().points);
  const std::int64_t E = 6;
  ASSERT_EQ(triangulate(st, {}), std::nullopt);
  ASSERT_EQ(generate_spine(st, {}), std::nullopt);
  ASSERT_EQ(inflate(st, E), std::nullopt);

  const std::int32_t n = static_cast<std::int32_t>(st.outline.size()), oc = st.outline_count, pc = st.point_count;
  // Points from oc up to pc are spine points. Vertices keep the same numbering up to pc, then come
  // the mirrored spine points, then the arc vertices.
  const std::int64_t spines = pc - oc;
  ASSERT_GE(oc, n);
  ASSERT_GT(spines, 0);
  // With E = 6 each edge adds four arc vertices, so 10 edges add 40.
  EXPECT_EQ(st.vertex_count, pc + spines + std::int64_t(st.edges.size()) * (E - 2));
  ASSERT_EQ(st.vertices.size(), std::size_t(st.vertex_count) * 3);
  auto vz = [&](std::int64_t v) { return st.vertices[3 * v + 2]; };

  for (std::int32_t i = 0; i < oc; ++i) EXPECT_EQ(vz(i), 0.0) << "outline vertex " << i;
  // No triangle may consist of outline points alone or of spine points alone.
  for (const Triple& t : st.spine_tris) {
    const int spine_corners = int(t[0] >= oc) + int(t[1] >= oc) + int(t[2] >= oc);
    EXPECT_TRUE(spine_corners == 1 || spine_corners == 2);
  }
  // Each spine point stands at the mean distance to the outline points it is joined to.
  std::vector<double> sum(pc, 0);
  std::vector<int> count(pc, 0);
  for (const auto& [o, s] : st.edges) {
    ASSERT_LT(o, oc);
    ASSERT_GE(s, oc);
    sum[s] += std::hypot(st.points[o].x - st.points[s].x, st.points[o].y - st.points[s].y);
    ++count[s];
  }
  for (std::int32_t s = oc; s < pc; ++s) {
    // The guard avoids dividing by zero for a spine point without edges. Its height of 0 then
    // fails the last check in this loop.
    const double h = count[s] ? sum[s] / count[s] : 0.0;
    EXPECT_NEAR(vz(s), h, 1e-12);
    EXPECT_EQ(vz(s + spines), -vz(s));
    EXPECT_GT(h, 0.0) << "spine point " << s << " has no height";
  }
  // Arc vertices: E - 2 per edge at k = 1..E-1 without E/2, on the quarter ellipse.
  const double pi = std::acos(-1.0);
  // The arcs carry no label, so v matches them by position: st.edges must be walked in the order
  // in which inflate wrote them.
  std::int64_t v = pc + spines;
  for (const auto& [o, s] : st.edges) {
    const double h = sum[s] / count[s];
    for (std::int64_t k = 1; k < E; ++k) {
      // At k = E/2 the sine is 1 and the cosine 0, which is the outline vertex itself, and that
      // already has a place. The omitted k = 0 and k = E are likewise the upper and lower spine
      // vertices.
      if (k == E / 2) continue;
      // For E = 6, k = 1 gives 30 degrees: halfway from spine to outline, at about 0.866 of the
      // height. Steps past E/2 have a negative cosine and lie on the lower sheet.
      const double th = k * pi / E;
      EXPECT_NEAR(st.vertices[3 * v], st.points[s].x + (st.points[o].x - st.points[s].x) * std::sin(th), 1e-12);
      EXPECT_NEAR(st.vertices[3 * v + 1], st.points[s].y + (st.points[o].y - st.points[s].y) * std::sin(th), 1e-12);
      EXPECT_NEAR(vz(v), h * std::cos(th), 1e-12);
      ++v;
    }
  }
}

// Fourteen points, counter-clockwise: seven along the bottom from left to right, then seven back
// along the top, shifted right by 0.05. The strip is 0.06 high with points 0.15 apart.
std::vector<float> narrow_strip() {
  std::vector<float> pts;
  for (int i = 0; i <= 6; ++i) pts.insert(pts.end(), {-0.5f + 0.15f * i, -0.03f});
  for (int i = 6; i >= 0; --i) pts.insert(pts.end(), {-0.5f + 0.15f * i + 0.05f, 0.03f});
  return pts;
}

// Test names may hold only letters, digits and underscores, so the outline names keep to those.
INSTANTIATE_TEST_SUITE_P(Outlines, Layout,
                         ::testing::Values(Outline{"circle", circle(32, 0.4)}, Outline{"star_blob", wobbly(120, 0.3)},
                                           Outline{"strip", narrow_strip()},
                                           Outline{"triangle", {0, 0, 1, 0, 0.2f, 0.7f}}),
                         [](const auto& info) { return info.param.name; });

TEST(Stages, AJunctionFreeStripGetsItsOutlineMidpointAsOutlineVertex) {
  const auto pts = narrow_strip();
  InflationState st = staged(pts);
  std::vector<std::string> log;
  const LogSink sink = [&](std::string_view l) { log.emplace_back(l); };
  ASSERT_EQ(triangulate(st, {sink, sink}), std::nullopt);
  ASSERT_EQ(generate_spine(st, {sink, sink}), std::nullopt);
  const std::int32_t n = static_cast<std::int32_t>(pts.size() / 2);
  // The strip goes in with 14 points and leaves generate_spine with 15 outline vertices.
  EXPECT_EQ(st.outline_count, n + 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "[Teddy] find_root_joint returned: -1"), log.end());
  bool forced = false;
  for (const auto& l : log) forced |= l.find("force_neigh=true") != std::string::npos;
  EXPECT_TRUE(forced);
}

TEST(Smoothing, OneLaplacianPassMovesEachVertexToItsNeighboursMean) {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  auto pts = circle(24, 0.4);
  // Repeats the first point as number 24. It ends up in no face, which the last check confirms,
  // and so covers a vertex without neighbours.
  pts.insert(pts.end(), {pts[0], pts[1]});  // a point without faces
  const TeddyMesh raw = *build(s, pts).mesh;
  std::vector<float> smoothed = raw.vertices;
  // The expected means below use raw positions only, so a pass that read neighbours it had already
  // moved would fail.
  smooth(smoothed, raw.indices, SmoothingMethod::Laplacian, 1, 0.25f, 0.5f);
  const NeighbourSets ns = neighbour_sets(raw.vertices.size() / 3, raw.indices);
  for (std::size_t v = 0; v < raw.vertices.size() / 3; ++v) {
    // The neighbours of v are members[offsets[v]] up to, but not including, members[offsets[v +
    // 1]].
    const auto begin = ns.offsets[v], end = ns.offsets[v + 1];
    for (int c = 0; c < 3; ++c) {
      double mean = raw.vertices[3 * v + c];
      // A vertex without neighbours is expected to stay where it is, and no division by zero
      // arises.
      if (end > begin) {
        mean = 0;
        for (auto i = begin; i < end; ++i) mean += raw.vertices[3 * ns.members[i] + c];
        mean /= (end - begin);
      }
      EXPECT_NEAR(smoothed[3 * v + c], mean, 1e-6) << "vertex " << v;
    }
  }
  EXPECT_EQ(ns.offsets[24 + 1] - ns.offsets[24], 0u);
}

TEST(Smoothing, HcKeepsTheVolumeThatLaplacianShrinks) {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  const TeddyMesh raw = *build(s, wobbly(80, 0.3)).mesh;
  auto volume_after = [&](SmoothingMethod m) {
    // Smoothing overwrites the vertices, so each method starts from its own copy of the same raw
    // mesh.
    TeddyMesh copy = raw;
    smooth(copy.vertices, copy.indices, m, 5, 0.25f, 0.5f);
    return volume(copy);
  };
  const double v0 = volume(raw), lap = volume_after(SmoothingMethod::Laplacian), hc = volume_after(SmoothingMethod::HC);
  // For a raw volume of 1, five Laplacian passes must end below 0.95, while HC must end above the
  // Laplacian result and between 0.9 and 1.1.
  EXPECT_LT(lap, v0 * 0.95);
  EXPECT_GT(hc, lap);
  EXPECT_NEAR(hc, v0, v0 * 0.1);
}

}  // namespace
}  // namespace teddy
