// Nonsense outlines: random jumps between the points of a coarse grid give
// many coinciding collinear segments and crossings. Every such input ends in
// a mesh or a message; the clean-up sees each piece of boundary once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "outline_cleanup.h"
#include "teddy.h"

namespace teddy {
namespace {

std::vector<float> grid_jumps(unsigned seed, int count, int cells) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, cells - 1);
  std::vector<float> pts;
  for (int i = 0; i < 2 * count; ++i) pts.push_back(float(pick(rng)) / float(cells - 1) - 0.5f);
  return pts;
}

std::vector<IntPoint> int_grid_jumps(unsigned seed, int count, int cells, std::int32_t step) {
  const std::vector<float> f = grid_jumps(seed, count, cells);
  std::vector<IntPoint> out;
  for (std::size_t i = 0; i < f.size(); i += 2)
    out.push_back({std::int32_t((f[i] + 0.5f) * float(cells - 1)) * step,
                   std::int32_t((f[i + 1] + 0.5f) * float(cells - 1)) * step});
  return out;
}

bool overlap_collinearly(const OutlineEdge& a, const OutlineEdge& b) {
  if (orient(a.lo, a.hi, b.lo) != 0 || orient(a.lo, a.hi, b.hi) != 0) return false;
  // Same line: compare the spans along it (x, then y for upright lines).
  auto key = [&](const IntPoint& p) { return a.lo.x != a.hi.x ? std::int64_t(p.x) : std::int64_t(p.y); };
  return std::max(key(a.lo), key(b.lo)) < std::min(key(a.hi), key(b.hi));
}

TEST(NetOutlineEdges, LeavesNoOverlapsAndCancelsBackAndForth) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const std::vector<IntPoint> outline = int_grid_jumps(seed, 3000, 4, 100);
    const std::vector<OutlineEdge> edges = net_outline_edges(outline);
    // A 4 x 4 grid has at most 16 * 15 / 2 point pairs; after splitting at
    // the grid points lying on them, far fewer pieces remain.
    EXPECT_LT(edges.size(), 120u) << "seed " << seed;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      EXPECT_NE(edges[i].count, 0);
      for (std::size_t j = i + 1; j < edges.size(); ++j)
        EXPECT_FALSE(overlap_collinearly(edges[i], edges[j])) << "seed " << seed << " pieces " << i << ", " << j;
    }
  }
}

TEST(NetOutlineEdges, CountsLikeTheOutline) {
  struct Case {
    std::string name;
    std::vector<IntPoint> outline;
    std::size_t pieces;
  };
  const std::vector<Case> cases = {
      // A square drawn twice round: four pieces, each counted twice.
      {"twice round", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
      // A spike out and back along the same line cancels.
      {"spike", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
      // A long edge passing over another outline point is split there.
      {"split at a point", {{0, 0}, {20, 0}, {20, 10}, {10, 0}, {10, -10}}, 6},
      {"flat there and back", {{0, 0}, {10, 0}, {20, 0}}, 0},
  };
  for (const Case& c : cases) {
    const auto edges = net_outline_edges(c.outline);
    EXPECT_EQ(edges.size(), c.pieces) << c.name;
  }
  const auto twice = net_outline_edges(cases[0].outline);
  for (const OutlineEdge& e : twice) EXPECT_EQ(std::abs(e.count), 2) << "twice round";
  // The cleaned square is the same whether drawn once or twice.
  EXPECT_EQ(clean_outline(cases[0].outline), clean_outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(clean_outline(cases[1].outline), clean_outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(ScribbleInputs, EndInAMeshOrAMessage) {
  struct Case {
    int count, cells;
  };
  // Coarse grids with thousands of jumps (coinciding segments), and a finer
  // one whose crossings run into the thousands.
  for (const Case c : {Case{3000, 3}, Case{3000, 4}, Case{2000, 7}, Case{400, 1000}}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const BuildResult r = build(Settings{}, grid_jumps(seed, c.count, c.cells));
      EXPECT_FALSE(r.internal) << r.error;
      if (!r)
        EXPECT_FALSE(r.error.empty());
      else
        EXPECT_FALSE(r.mesh->indices.empty());
    }
  }
}

TEST(ScribbleInputs, TooManyCrossingsAreRefusedWithAMessage) {
  const BuildResult r = build(Settings{}, grid_jumps(1, 2000, 7));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error, "Outline crosses itself too often (more than " + std::to_string(kMaxCrossings) + " crossings)");
  // A handful of loops is far within the limit.
  std::vector<float> loops;
  for (int i = 0; i < 400; ++i) {
    const float a = float(i) * 0.0785398f;  // five turns in 400 steps
    loops.insert(loops.end(), {0.3f * std::cos(a) + 0.05f * std::cos(7 * a), 0.3f * std::sin(a)});
  }
  const BuildResult ok = build(Settings{}, loops);
  EXPECT_TRUE(ok) << ok.error;
}

// Outlines as a file or a peer might send them: any length, any magnitude,
// now and then a value that is not a number. Each is refused with the
// message for its first fault, or builds into a finite mesh (or a message),
// never an internal failure.
TEST(ScribbleInputs, HostileOutlinesAreRefusedOrBuildFinite) {
  std::mt19937 rng(20240601);
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
  int refused_count = 0, refused_extent = 0, refused_value = 0, built = 0;
  for (int round = 0; round < 60; ++round) {
    const int count = 3 + int(std::pow(2.0, double(rng() % 130) / 10.0));       // 4 .. about 7,500, small ones often
    const double magnitude = std::pow(10.0, double(rng() % 120) / 10.0 - 3.0);  // 1e-3 .. 1e9
    std::uniform_real_distribution<float> value(-float(magnitude), float(magnitude));
    std::vector<float> pts;
    for (int i = 0; i < 2 * count; ++i) pts.push_back(value(rng));
    if (rng() % 5 == 0) pts[rng() % pts.size()] = specials[rng() % 3];

    bool finite = true, within = true;
    for (const float v : pts) {
      finite = finite && std::isfinite(v);
      within = within && std::fabs(v) <= float(kMaxCoordinate);
    }
    const BuildResult r = build(Settings{}, pts);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " points, magnitude " +
                 std::to_string(magnitude));
    EXPECT_FALSE(r.internal) << r.error;
    if (!finite) {
      EXPECT_EQ(r.error, "Points array must hold finite numbers only");
      ++refused_value;
    } else if (std::size_t(count) > kMaxOutlinePoints) {
      EXPECT_EQ(r.error, "Outline has " + std::to_string(count) + " points; at most 4000 can be inflated");
      ++refused_count;
    } else if (!within) {
      EXPECT_EQ(r.error, "Outline coordinates must lie between -1000000 and 1000000");
      ++refused_extent;
    } else if (r) {
      EXPECT_TRUE(
          std::all_of(r.mesh->vertices.begin(), r.mesh->vertices.end(), [](float v) { return std::isfinite(v); }));
      EXPECT_TRUE(
          std::all_of(r.mesh->normals.begin(), r.mesh->normals.end(), [](float v) { return std::isfinite(v); }));
      ++built;
    } else {
      EXPECT_FALSE(r.error.empty());
    }
  }
  // The rounds reach every kind of refusal and some builds.
  EXPECT_GT(refused_value, 0);
  EXPECT_GT(refused_count, 0);
  EXPECT_GT(refused_extent, 0);
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace teddy
