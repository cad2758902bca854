// The integer outline clean-up and the constrained Delaunay triangulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "int_geometry.h"
#include "outline_cleanup.h"
#include "triangulate.h"

namespace teddy {
namespace {

bool contains(const Contour& c, IntPoint p) { return std::find(c.begin(), c.end(), p) != c.end(); }

TEST(Predicates, StayExactAtTheLargestCoordinates) {
  // Differences reach 2M = 1,520,000,000, which still fits 32 bits. The orientation products near
  // 1.2e18 need 64, and the in-circle determinant has fourth-power terms that need more. Both
  // predicates return only the sign, so the tests expect exactly 1, 0 or -1.
  const std::int32_t M = 760000000;  // beyond the grid's extent
  EXPECT_EQ(orient({-M, -M}, {M, M}, {0, 0}), 0);
  EXPECT_EQ(orient({-M, -M}, {M, M}, {0, 1}), 1);
  EXPECT_EQ(orient({-M, -M}, {M, M}, {1, 0}), -1);
  // Four corners of a square are cocircular; one unit inwards is inside.
  EXPECT_EQ(in_circle({-M, -M}, {M, -M}, {M, M}, {-M, M}), 0);
  // The first three corners run counter-clockwise, which makes a positive result mean inside.
  // Moving the fourth by one unit gives a determinant of 4M²·(2M - 1), about 3.5e27.
  EXPECT_EQ(in_circle({-M, -M}, {M, -M}, {M, M}, {-M + 1, M}), 1);
  EXPECT_EQ(in_circle({-M, -M}, {M, -M}, {M, M}, {-M - 1, M}), -1);
}

TEST(OutlineCleanup, FigureEightBecomesBothLobes) {
  // Drawn as one stroke crossing itself at (0, 0): one lobe winds each way.
  const auto out = clean_outline({{-400, -200}, {400, 200}, {400, -200}, {-400, 200}});
  // The right lobe is drawn clockwise and the left one counter-clockwise, each with twice-area
  // 160000, so the stroke's signed area is zero. Both must still come out, each with the crossing
  // added as its third corner.
  ASSERT_EQ(out.size(), 2u);
  for (const Contour& c : out) {
    EXPECT_EQ(c.size(), 3u);
    EXPECT_GT(twice_area(c), 0) << "contours run counter-clockwise";
    EXPECT_TRUE(contains(c, {0, 0}));
  }
}

TEST(OutlineCleanup, KeepsVerticesMergesRepeatsAndOrdersBySize) {
  // A clockwise outline with a repeated point, and a second, smaller lobe
  // that touches the first at a drawn point.
  const std::vector<IntPoint> outline = {{0, 0}, {0, 100},  {100, 100}, {100, 100}, {100, 0},
                                         {0, 0}, {-10, 10}, {-20, 0},   {-10, -10}};
  // Nine drawn points hold seven distinct ones: (100, 100) and (0, 0) occur twice. The square is
  // drawn clockwise and the small lobe counter-clockwise, with twice-areas 20000 and 400, so the
  // larger must come first whatever its drawn direction.
  const auto out = clean_outline(outline);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].size(), 4u);
  EXPECT_EQ(out[1].size(), 4u);
  EXPECT_GT(twice_area(out[0]), twice_area(out[1]));
  for (const IntPoint p : outline) EXPECT_TRUE(contains(out[0], p) || contains(out[1], p)) << p.x << "," << p.y;
  for (const Contour& c : out) EXPECT_GT(twice_area(c), 0);
}

TEST(OutlineCleanup, FillsALoopDrawnInsideTheShape) {
  // The stroke ends with a small loop inside itself: the area is one piece.
  const auto out = clean_outline(
      {{0, 0}, {200, 0}, {200, 100}, {120, 100}, {120, 40}, {160, 40}, {160, 70}, {40, 70}, {40, 100}, {0, 100}});
  ASSERT_EQ(out.size(), 1u);
  // The stroke crosses itself at (120, 70), and the 40 by 30 loop is wound twice. An even-odd rule
  // would cut it out as a hole. Only the open notch from x = 40 to 120 and y = 70 to 100 is
  // missing, giving 40000 - 4800 = 35200.
  EXPECT_EQ(twice_area(out[0]), Wide(2) * 200 * 100 - Wide(2) * 80 * 30);
}

TEST(OutlineCleanup, CopesWithAScribbleOfOverlappingGridSegments) {
  // Random jumps between the points of a coarse grid: many collinear
  // overlaps and multiple crossings, at the full grid scale.
  const std::int32_t g = 161190112;
  const int cells[][2] = {{3, 1},  {2, -2}, {2, -1}, {0, 1},   {1, -1}, {-3, 1},  {3, 1},   {2, -2},  {0, 1},
                          {0, -1}, {3, 0},  {1, 0},  {3, -1},  {3, -1}, {-2, -2}, {2, 1},   {0, 2},   {-3, -2},
                          {2, 1},  {0, -2}, {1, 1},  {-3, -1}, {0, -1}, {3, 1},   {-3, 0},  {-3, 0},  {-2, -1},
                          {3, 2},  {3, -1}, {1, 1},  {2, -3},  {-1, 2}, {-2, 3},  {-1, -2}, {-3, 0},  {0, -2},
                          {2, -1}, {-1, 2}, {3, 1},  {-1, -2}, {-2, 3}, {-2, 0},  {-1, -3}, {0, -1},  {2, -2},
                          {1, 2},  {2, -1}, {2, 0},  {3, 2},   {-1, 0}, {2, -3},  {-2, -3}, {-1, -2}, {-2, 1}};
  std::vector<IntPoint> outline;
  for (const auto& c : cells) outline.push_back({c[0] * g, c[1] * g});
  const auto out = clean_outline(outline);
  ASSERT_FALSE(out.empty());
  for (const Contour& c : out) {
    EXPECT_GT(twice_area(c), 0);
    // Sorting a copy brings equal points together wherever they stood in the contour, so one
    // adjacent_find covers all pairs.
    Contour sorted = c;
    std::sort(sorted.begin(), sorted.end(), [](IntPoint a, IntPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a contour repeats a point";
  }
  // clip_ears stops early when no ear is left to find, so a non-empty result shows that some
  // triangles came out, not that each contour is fully covered.
  const Triangulation t = triangulate_contours(out);
  EXPECT_FALSE(t.triangles.empty());
}

TEST(OutlineCleanup, DegenerateOutlinesGiveNothing) {
  EXPECT_TRUE(clean_outline({{0, 0}, {10, 0}, {20, 0}}).empty());
  EXPECT_TRUE(clean_outline({{5, 5}, {5, 5}, {5, 5}}).empty());
}

struct Polygon {
  std::string name;
  Contour points;
};

// The angle grows with i, so the contour is counter-clockwise. The wobble adds seven waves and
// scales the radius between r(1 - wobble) and r(1 + wobble); 5e8 with 0.3 peaks at 6.5e8, within
// 32 bits.
Contour regular(int n, double r, double wobble = 0) {
  Contour c;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::acos(-1.0) * i / n;
    const double rr = r * (1 + wobble * std::sin(7 * a));
    c.push_back({static_cast<std::int32_t>(std::lround(rr * std::cos(a))),
                 static_cast<std::int32_t>(std::lround(rr * std::sin(a)))});
  }
  return c;
}

Contour comb() {
  Contour c = {{0, 0}, {1000, 0}, {1000, 500}};
  // The top edge is walked from right to left to stay counter-clockwise. For i = 9 the notch is
  // (980, 500), (950, 100), (920, 500). Its tip is a reflex corner, the kind that can block an
  // ear.
  for (int i = 9; i >= 0; --i) {
    c.push_back({i * 100 + 80, 500});
    c.push_back({i * 100 + 50, 100});
    c.push_back({i * 100 + 20, 500});
  }
  c.push_back({0, 500});
  return c;
}

Contour spiral() {
  Contour outer, inner;
  for (int i = 0; i <= 60; ++i) {
    const double a = 0.25 * i;
    const double r = 100 + 40 * a;
    outer.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                     static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
    const double r2 = r - 25;
    inner.push_back({static_cast<std::int32_t>(std::lround(r2 * std::cos(a))),
                     static_cast<std::int32_t>(std::lround(r2 * std::sin(a)))});
  }
  // Joining the reversed outer arm to the inner one closes a band 25 wide. The angle reaches 15
  // radians, over two turns, and the radius grows by about 251 per turn, so neighbouring turns
  // stay apart.
  std::reverse(outer.begin(), outer.end());
  outer.insert(outer.end(), inner.begin(), inner.end());
  // The outer arm has the larger radius and is walked backwards, so the joined contour starts out
  // clockwise. clip_ears finds ears only at left turns and needs it reversed.
  if (twice_area(outer) < 0) std::reverse(outer.begin(), outer.end());
  return outer;
}

void PrintTo(const Polygon& p, std::ostream* os) { *os << p.name; }

class Triangulate : public ::testing::TestWithParam<Polygon> {};

TEST_P(Triangulate, CoversThePolygonWithDelaunayTriangles) {
  const Contour& poly = GetParam().points;
  ASSERT_GT(twice_area(poly), 0);
  const Triangulation t = triangulate_contours({poly});
  ASSERT_EQ(t.points, poly);
  // Each clipped ear adds one triangle and removes one corner until three remain, which make the
  // last triangle: (n - 3) + 1 = n - 2. Fewer means that clipping stopped early.
  ASSERT_EQ(t.triangles.size(), poly.size() - 2);

  Wide area = 0;
  std::map<std::pair<int, int>, int> directed;
  for (const auto& tri : t.triangles) {
    const Wide a = twice_area(Contour{poly[tri[0]], poly[tri[1]], poly[tri[2]]});
    EXPECT_GT(a, 0) << "triangle must be counter-clockwise and not flat";
    area += a;
    for (int k = 0; k < 3; ++k) ++directed[{tri[k], tri[(k + 1) % 3]}];
  }
  // With every triangle's area positive, an overlap cannot be cancelled by a flipped triangle. The
  // square with the flat corner gives 5000 + 5000 + 10000 = 20000.
  EXPECT_TRUE(area == twice_area(poly)) << "triangles must tile the polygon exactly";

  const int n = static_cast<int>(poly.size());
  for (int i = 0; i < n; ++i) EXPECT_EQ(directed.count({i, (i + 1) % n}), 1u) << "outline edge " << i << " missing";
  // Every inner edge is locally Delaunay: the opposite corner lies outside or on the circle.
  for (const auto& tri : t.triangles) {
    for (int k = 0; k < 3; ++k) {
      const int a = tri[k], b = tri[(k + 1) % 3], c = tri[(k + 2) % 3];
      // The triangle across edge a-b holds it as b-a, because both run counter-clockwise. Outline
      // edges have no such partner and are skipped. A result of 0 is accepted, since either
      // diagonal of four cocircular points is Delaunay.
      for (const auto& other : t.triangles) {
        for (int j = 0; j < 3; ++j) {
          if (other[j] == b && other[(j + 1) % 3] == a) {
            const int d = other[(j + 2) % 3];
            EXPECT_LE(in_circle(poly[a], poly[b], poly[c], poly[d]), 0) << "edge " << a << "-" << b;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, Triangulate,
    ::testing::Values(Polygon{"triangle", {{0, 0}, {10, 0}, {0, 10}}},
                      Polygon{"square_with_flat_corner", {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}},
                      Polygon{"circle", regular(64, 1e8)}, Polygon{"wobbly", regular(300, 5e8, 0.3)},
                      Polygon{"comb", comb()}, Polygon{"spiral", spiral()}),
    [](const auto& info) { return info.param.name; });

TEST(TriangulateContours, TrianglesFollowTheContourOrder) {
  const Contour big = regular(12, 1000), small = {{3000, 0}, {3100, 0}, {3000, 100}};
  const Triangulation t = triangulate_contours({big, small});
  ASSERT_EQ(t.points.size(), 15u);
  ASSERT_EQ(t.triangles.size(), 11u);
  // The 12-gon owns points 0 to 11 and triangles 0 to 9, the small contour points 12 to 14 and
  // triangle 10. Flips rewrite triangles in place and never join two contours, so this order
  // survives make_delaunay.
  for (std::size_t i = 0; i < 10; ++i)
    for (int v : t.triangles[i]) EXPECT_LT(v, 12);
  for (int v : t.triangles[10]) EXPECT_GE(v, 12);
}

}  // namespace
}  // namespace teddy
