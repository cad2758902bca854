// The inflation's own rules, pinned with numbers worked out by hand: where
// the spine points of small outlines stand (the junction point weighted by
// the squared lengths of its triangle's edges, the sleeve's midpoints), when
// a sleeve's fan is pruned (an outline point farther from the child edge's
// midpoint than half that edge), the heights, and the HC smoothing formula
// over two passes on a tiny mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "inflate.h"
#include "smoothing.h"
#include "teddy.h"

namespace teddy {
namespace {

// A triangulation given by hand: outline points, triangles (counter-clockwise
// corner indices) and, per triangle, the triangle across each edge.
InflationState given(const std::vector<Point2>& outline, const std::vector<Triple>& triangles,
                     const std::vector<Triple>& neigh) {
  InflationState st;
  st.outline = outline;
  st.outline_count = static_cast<std::int32_t>(outline.size());
  st.triangles = triangles;
  st.neigh = neigh;
  st.triangle_count = static_cast<std::int32_t>(triangles.size());
  st.triangulated = true;
  return st;
}

// The central triangle of every case: corners (0, 0), (4, 0) and (1, 3).
// Its edges' squared lengths are 16, 18 and 10 and their midpoints (2, 0),
// (2.5, 1.5) and (0.5, 1.5), so the junction point is
// (16·(2, 0) + 18·(2.5, 1.5) + 10·(0.5, 1.5)) / 44 = (82/44, 42/44) — not
// the centroid (5/3, 1) nor the midpoints' plain mean.
const Point2 kJunction{82.0 / 44.0, 42.0 / 44.0};

struct SpineCase {
  const char* name;
  InflationState state;
  std::vector<Point2> spine_points;  // in the order they are added
};

std::vector<SpineCase> spine_cases() {
  const Point2 p0{0, 0}, p1{4, 0}, p2{1, 3}, ear1{4, 3}, ear2{-1, 2};
  // Three ears on the central triangle: each is a terminal whose fan hangs
  // from the junction point, which is the only spine point.
  SpineCase ears{"junction with three ears",
                 given({p0, {2, -1.5}, p1, ear1, p2, ear2}, {{0, 2, 4}, {0, 1, 2}, {2, 3, 4}, {4, 5, 0}},
                       {{1, 2, 3}, {-1, -1, 0}, {-1, -1, 0}, {-1, -1, 0}}),
                 {kJunction}};
  // Below the bottom edge, a sleeve (0, 0), (3, −2), (4, 0) and behind its
  // child edge (0, 0)–(3, −2) an ear. The child edge's midpoint M is
  // (1.5, −1); half that edge is √3.25 ≈ 1.80.
  auto arm = [&](const char* name, Point2 ear, std::vector<Point2> spine) {
    return SpineCase{
        name,
        given({p0, ear, {3, -2}, p1, ear1, p2, ear2}, {{0, 3, 5}, {0, 2, 3}, {0, 1, 2}, {3, 4, 5}, {5, 6, 0}},
              {{1, 3, 4}, {2, -1, 0}, {-1, -1, 1}, {-1, -1, 0}, {-1, -1, 0}}),
        std::move(spine)};
  };
  return {
      std::move(ears),
      // The ear's tip (1, −2) is 1.12 from M: the fan goes on to the junction.
      arm("sleeve whose ear stays within half its edge", {1, -2}, {kJunction}),
      // The tip (0, −3) is 2.5 from M: M becomes a spine point with the fan,
      // then the midpoint (2, 0) of the sleeve's edge to the junction.
      arm("sleeve whose ear reaches past half its edge", {0, -3}, {kJunction, {1.5, -1}, {2, 0}}),
  };
}

TEST(AlgorithmConstants, SpinePointsOfSmallOutlines) {
  for (SpineCase& c : spine_cases()) {
    SCOPED_TRACE(c.name);
    InflationState& st = c.state;
    ASSERT_EQ(generate_spine(st, {}), std::nullopt);
    const std::int32_t n = st.outline_count;
    ASSERT_EQ(st.point_count - n, static_cast<std::int32_t>(c.spine_points.size()));
    for (std::size_t i = 0; i < c.spine_points.size(); ++i) {
      EXPECT_NEAR(st.points[n + i].x, c.spine_points[i].x, 1e-12) << "spine point " << i;
      EXPECT_NEAR(st.points[n + i].y, c.spine_points[i].y, 1e-12) << "spine point " << i;
    }
  }
}

TEST(AlgorithmConstants, TheJunctionStandsAtTheMeanDistanceOfItsOutlinePoints) {
  // The ears' outline, triangulated and inflated by the pipeline itself: its
  // Delaunay triangulation is the one given by hand above, so the one spine
  // point is the same, joined to all six outline points.
  InflationState st;
  st.outline = {{0, 0}, {2, -1.5}, {4, 0}, {4, 3}, {1, 3}, {-1, 2}};
  st.outline_count = 6;
  ASSERT_EQ(triangulate(st, {}), std::nullopt);
  ASSERT_EQ(st.triangle_count, 4);
  ASSERT_EQ(generate_spine(st, {}), std::nullopt);
  ASSERT_EQ(st.point_count, 7);
  EXPECT_NEAR(st.points[6].x, kJunction.x, 1e-12);
  EXPECT_NEAR(st.points[6].y, kJunction.y, 1e-12);
  ASSERT_EQ(inflate(st, 6), std::nullopt);
  // Mean of the distances from (82/44, 42/44) to the six outline points.
  EXPECT_NEAR(st.vertices[3 * 6 + 2], 2.5197698069523997, 1e-12);
  EXPECT_NEAR(st.vertices[3 * 7 + 2], -2.5197698069523997, 1e-12) << "its back copy";
}

TEST(AlgorithmConstants, HcSmoothingFormulaOverTwoPasses) {
  // Faces (0, 1, 2) and (1, 3, 2); vertex 4 has none. Worked out with exact
  // fractions for alpha 1/4 and beta 3/4 (neither 1/2, so that swapping a
  // weight with its complement shows): the second pass is where alpha (the
  // pull back to the unsmoothed position) shows.
  std::vector<float> v = {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 4, 5, 5, 5};
  const std::vector<std::uint32_t> faces = {0, 1, 2, 1, 3, 2};
  const std::array<std::array<double, 3>, 5> one = {{{1 / 4.0, 1 / 4.0, -1 / 3.0},
                                                     {14 / 9.0, 4 / 9.0, 5 / 9.0},
                                                     {4 / 9.0, 14 / 9.0, 5 / 9.0},
                                                     {7 / 4.0, 7 / 4.0, 8 / 3.0},
                                                     {5, 5, 5}}};
  const std::array<std::array<double, 3>, 5> two = {{{25 / 64.0, 25 / 64.0, -5 / 27.0},
                                                     {112 / 81.0, 50 / 81.0, 835 / 1296.0},
                                                     {50 / 81.0, 112 / 81.0, 835 / 1296.0},
                                                     {103 / 64.0, 103 / 64.0, 973 / 432.0},
                                                     {5, 5, 5}}};
  for (const auto& [passes, expected] : {std::pair{1u, one}, std::pair{2u, two}}) {
    std::vector<float> q = v;
    smooth(q, faces, SmoothingMethod::HC, passes, 0.25f, 0.75f);
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(q[3 * i + c], expected[i][c], 1e-6) << passes << " passes, vertex " << i << ", axis " << c;
  }
}

}  // namespace
}  // namespace teddy
