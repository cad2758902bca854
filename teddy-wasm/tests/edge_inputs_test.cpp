// Outlines a person can draw that stress the pipeline, and the input errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "inflate.h"
#include "mesh_checks.h"
#include "teddy.h"

namespace teddy {
namespace {

using namespace teddy::testing;

// Points are flat x, y pairs. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct Shape {
  std::string name;
  std::vector<float> points;
};

std::vector<float> strip() {
  // A thin 1 x 0.05 strip with points along both long sides: its triangles
  // form a chain without any junction.
  std::vector<float> pts;
  for (int i = 0; i <= 10; ++i) pts.insert(pts.end(), {-0.5f + 0.1f * i, -0.025f});
  // The top side runs back from right to left, which makes the outline counter-clockwise. Its
  // shift of 0.03 turns the cells between the sides into slanted parallelograms; rectangles would
  // have cocircular corners and leave the choice of diagonal open.
  for (int i = 10; i >= 0; --i) pts.insert(pts.end(), {-0.5f + 0.1f * i + 0.03f, 0.025f});
  return pts;
}

std::vector<float> with_closing_copy() {
  auto pts = circle(16, 0.4);
  pts.push_back(pts[0]);
  pts.push_back(pts[1]);
  return pts;
}

// A figure-8 drawn as one stroke whose samples miss the crossing point.
std::vector<float> figure_8(int n) {
  std::vector<float> pts;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    // The curve passes the origin where cos(t) is 0. With n = 64 that needs i + 0.5 = 16 or 48, so
    // the half step puts the crossing midway between two samples.
    const double t = 2 * pi * (i + 0.5) / n;
    pts.push_back(static_cast<float>(0.4 * std::cos(t)));
    pts.push_back(static_cast<float>(0.4 * std::sin(t) * std::cos(t)));
  }
  return pts;
}

std::vector<Shape> shapes() {
  return {
      {"triangle", {0.0f, 0.0f, 0.4f, 0.0f, 0.1f, 0.3f}},
      {"square", {-0.3f, -0.3f, 0.3f, -0.3f, 0.3f, 0.3f, -0.3f, 0.3f}},
      {"clockwise_square", {-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f, 0.3f, -0.3f}},
      {"thin_strip", strip()},
      {"figure_8", figure_8(64)},
      {"figure_8_through_a_point",
       {0.0f, 0.0f, 0.3f, 0.25f, 0.45f, 0.0f, 0.3f, -0.25f, 0.0f, 0.0f, -0.2f, 0.15f, -0.3f, 0.0f, -0.2f, -0.15f}},
      {"duplicate_closing_point", with_closing_copy()},
      {"circle_2000", circle(2000, 0.4)},
      {"star_blob", wobbly(200, 0.3)},
      {"large_units", circle(64, 50000.0, 1000.0, -200.0)},
      {"tiny_units", circle(24, 0.001)},
  };
}

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class EdgeInput : public ::testing::TestWithParam<Shape> {};

TEST_P(EdgeInput, BuildsAClosedWellFormedMesh) {
  const Shape& shape = GetParam();
  // The same outline is built without smoothing and with HC, so a failure in only one of the two
  // points to the smoothing pass.
  for (SmoothingMethod method : {SmoothingMethod::None, SmoothingMethod::HC}) {
    Settings s;
    s.smoothing_method = method;
    const CapturedBuild b = build_logged(s, shape.points);
    ASSERT_TRUE(b.result) << b.result.error;
    const TeddyMesh& m = *b.result.mesh;
    EXPECT_TRUE(indices_in_range(m));
    EXPECT_TRUE(closed(m));
    EXPECT_TRUE(unit_normals(m));
    EXPECT_TRUE(all_finite(m));
    EXPECT_GT(volume(m), 0.0);
    EXPECT_FALSE(b.logged("ERROR")) << "a build of " << shape.name << " logged an error";
    // Smoothing moves vertices, so the comparison with the drawn points and the mirror check are
    // made only on the unsmoothed mesh.
    if (method == SmoothingMethod::None) {
      EXPECT_TRUE(keeps_outline(m, shape.points));
      EXPECT_TRUE(mirrored(m));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EdgeInput, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return info.param.name; });

TEST(EdgeInputs, SmallOutlinesKeepEveryVertexAndUseAllCorners) {
  // One and two triangles: every corner is on the surface and the extra
  // outline-edge midpoints stay on the outline at z = 0.
  for (const auto& pts : {std::vector<float>{0.0f, 0.0f, 0.4f, 0.0f, 0.1f, 0.3f},
                          std::vector<float>{-0.3f, -0.3f, 0.3f, -0.3f, 0.3f, 0.3f, -0.3f, 0.3f}}) {
    Settings s;
    s.smoothing_method = SmoothingMethod::None;
    const CapturedBuild b = build_logged(s, pts);
    ASSERT_TRUE(b.result) << b.result.error;
    const TeddyMesh& m = *b.result.mesh;
    const auto used = used_vertices(m);
    // Outline points come first in the vertex list, in drawn order, so corner i of the input is
    // vertex i of the mesh.
    for (std::size_t i = 0; i < pts.size() / 2; ++i) EXPECT_TRUE(used[i]) << "corner " << i;
    EXPECT_TRUE(b.logged("force_neigh=true"));
    EXPECT_FALSE(b.logged("exceeded max iterations"));
    int on_outline = 0;
    // Every third float is a z value, and the comparison adds 1 for each vertex lying exactly in
    // the outline's plane. An outline midpoint lifted even slightly would lower the count.
    for (std::size_t v = 0; v < m.vertices.size() / 3; ++v) on_outline += m.vertices[3 * v + 2] == 0.0f;
    // 3 corners + 3 midpoints, or 4 corners + 2 midpoints
    EXPECT_EQ(on_outline, 6);
  }
}

TEST(EdgeInputs, DuplicateClosingPointStaysPutWithoutFaces) {
  const auto pts = with_closing_copy();
  for (SmoothingMethod method : {SmoothingMethod::Laplacian, SmoothingMethod::HC}) {
    Settings s;
    s.smoothing_method = method;
    const BuildResult r = build(s, pts);
    ASSERT_TRUE(r) << r.error;
    const TeddyMesh& m = *r.mesh;
    // The circle has 16 points and the copy makes 17, so last is 16: its input floats are 32 and
    // 33, and its vertex floats are 48 to 50.
    const std::size_t last = pts.size() / 2 - 1;
    EXPECT_FALSE(used_vertices(m)[last]);
    // Exact equality holds even with smoothing on, because a vertex without faces has no
    // neighbours to pull it. Its normal cannot come from faces either and is expected to point
    // along +z.
    EXPECT_EQ(m.vertices[3 * last], pts[2 * last]);
    EXPECT_EQ(m.vertices[3 * last + 1], pts[2 * last + 1]);
    EXPECT_EQ(m.vertices[3 * last + 2], 0.0f);
    EXPECT_EQ(m.normals[3 * last + 2], 1.0f);
  }
}

TEST(EdgeInputs, SelfCrossingDropsOnlyTheCrossingPoint) {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  const CapturedBuild b = build_logged(s, figure_8(64));
  ASSERT_TRUE(b.result) << b.result.error;
  // The crossing is a corner of both lobes; it is the only new point.
  EXPECT_TRUE(b.logged("[Teddy] WARNING: Point "));
  EXPECT_TRUE(b.logged("0.0000) not found in original contour"));
  // Each lobe's contour carries its own copy of the crossing, so the output holds 64 + 2 = 66
  // points, and both copies count as unmapped.
  EXPECT_TRUE(b.logged("[Teddy] Triangulation: 64 input pts, 66 output pts, 2 unmapped (Steiner)"));
  EXPECT_FALSE(b.logged("exceeded"));
  // Only one lobe is inflated; the other lobe's points stay flat and unused.
  const auto used = used_vertices(*b.result.mesh);
  int unused = 0;
  for (int i = 0; i < 64; ++i) unused += !used[i];
  // The samples split evenly, 32 with positive x and 32 with negative x. The lobe that is not
  // inflated therefore leaves about 32 points unused, and the bounds allow two either way.
  EXPECT_GE(unused, 30);
  EXPECT_LE(unused, 34);
}

TEST(EdgeInputs, LinesForEveryTriangleAndPointOnlyWithDetailedDiagnostics) {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  const CapturedBuild detailed = build_logged(s, figure_8(64), true);
  const CapturedBuild summary = build_logged(s, figure_8(64), false);
  ASSERT_TRUE(detailed.result && summary.result);
  // The level of detail may change only the log, so the two meshes must agree in every vertex,
  // without a tolerance.
  EXPECT_EQ(summary.result.mesh->vertices, detailed.result.mesh->vertices);
  for (const char* line :
       {"[Teddy] Triangulation: 64 input pts, 66 output pts, 2 unmapped (Steiner)", "[Teddy] generate_spine: ",
        "[Teddy] find_root_joint returned: ", "[Teddy] Starting gen_spine_tris from root_joint="}) {
    EXPECT_TRUE(summary.logged(line)) << line;
    EXPECT_TRUE(detailed.logged(line)) << line;
  }
  for (const char* line : {"[Teddy] Tri 0: verts=[", "[Teddy] WARNING: Point "}) {
    EXPECT_FALSE(summary.logged(line)) << line;
    EXPECT_TRUE(detailed.logged(line)) << line;
  }
  EXPECT_LT(summary.log.size(), 10u);
  // Two contours with 66 points in all give 66 - 4 = 62 triangles, so one line for each triangle
  // is already enough to pass 60.
  EXPECT_GT(detailed.log.size(), 60u);
}

TEST(EdgeInputs, TwoThousandPointCircleUsesEveryOutlinePoint) {
  const auto pts = circle(2000, 0.4);
  const BuildResult r = build(Settings{}, pts);
  ASSERT_TRUE(r) << r.error;
  const auto used = used_vertices(*r.mesh);
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(used[i]) << "outline point " << i;
}

// Wobbly strokes with hand jitter, as a mouse or pen draws them: their
// chains of outline points are often not fully visible from the spine point
// they fan from.
std::vector<float> jittered_stroke(std::uint32_t seed) {
  std::mt19937 rng(seed);
  // The standard fixes the output sequence of mt19937 but not that of its distributions. Dividing
  // the raw 32-bit value by 2^32 gives the same numbers in [0, 1) with every standard library.
  auto unit = [&] { return double(rng()) / 4294967296.0; };
  const int n = 60 + int(rng() % 200);
  double phase[5], amp[5];
  // Phase and amplitude are drawn in turn from one generator, after n and before the jitter.
  // Changing the order or number of draws changes the stroke that each seed stands for.
  for (int k = 0; k < 5; ++k) {
    phase[k] = unit() * 6.28;
    amp[k] = unit() * 0.12;
  }
  std::vector<float> pts;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    double r = 0.3 + 0.01 * (unit() - 0.5);
    // The five amplitudes can add up to almost 0.6 against a base radius near 0.3, so r may turn
    // negative. The point then lands on the far side of the origin, and the stroke can cross
    // itself.
    for (int k = 0; k < 5; ++k) r += amp[k] * std::sin((k + 1) * a + phase[k]);
    pts.push_back(static_cast<float>(r * std::cos(a)));
    pts.push_back(static_cast<float>(r * std::sin(a)));
  }
  return pts;
}

TEST(EdgeInputs, JitteredStrokesGiveClosedOutwardMeshes) {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const BuildResult r = build(s, jittered_stroke(seed));
    ASSERT_TRUE(r) << "seed " << seed << ": " << r.error;
    EXPECT_TRUE(closed(*r.mesh)) << "seed " << seed;
    EXPECT_GT(volume(*r.mesh), 0.0) << "seed " << seed;
  }
}

TEST(EdgeInputs, LongStripBeyondTenThousandTrianglesIsRefusedButItsStagesRunWhole) {
  // 12,000 points along a thin wavy band: one chain of about 12,000
  // triangles walked end to end from a single root. A build refuses an
  // outline this long (it would take seconds); the stages themselves still
  // handle it whole.
  std::vector<float> pts;
  const int half = 6000;
  for (int i = 0; i < half; ++i) {
    // Neighbouring points on a side are 1/5999 apart in x, while the band is 0.008 high. The upper
    // side is shifted by half a step, so its points stand between those below.
    const double x = -0.5 + double(i) / (half - 1);
    pts.insert(pts.end(), {float(x), float(0.05 * std::sin(12 * x) - 0.004)});
  }
  for (int i = half - 1; i >= 0; --i) {
    const double x = -0.5 + (double(i) + 0.5) / (half - 1);
    pts.insert(pts.end(), {float(x), float(0.05 * std::sin(12 * x) + 0.004)});
  }
  EXPECT_EQ(build(Settings{}, pts).error, "Outline has 12000 points; at most 4000 can be inflated");

  // Filling the state by hand goes round the point limit that build applies. The stages must run
  // in the order triangulate, generate_spine, inflate, as each works on what the one before left
  // in st; nullopt means that a stage succeeded.
  InflationState st;
  for (std::size_t i = 0; i < pts.size(); i += 2) st.outline.push_back({pts[i], pts[i + 1]});
  st.outline_count = static_cast<std::int32_t>(st.outline.size());
  std::vector<std::string> log;
  // The sink receives a string_view, so each line is copied into a string that can still be read
  // after the stages have returned.
  const LogSink sink = [&](std::string_view line) { log.emplace_back(line); };
  ASSERT_EQ(triangulate(st, {sink, {}}), std::nullopt);
  EXPECT_GT(st.triangle_count, 10000);
  ASSERT_EQ(generate_spine(st, {sink, {}}), std::nullopt);
  ASSERT_EQ(inflate(st, 6), std::nullopt);
  for (const auto& line : log) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  // The mesh checks take a TeddyMesh, so the state's double coordinates are narrowed to float and
  // its faces are flattened into one index list.
  TeddyMesh mesh;
  for (const double v : st.vertices) mesh.vertices.push_back(static_cast<float>(v));
  for (const auto& face : st.faces) mesh.indices.insert(mesh.indices.end(), face.begin(), face.end());
  EXPECT_TRUE(closed(mesh));
  // Faces also refer to vertices past the outline, such as spine points, so only indices below the
  // outline's size are marked. No outline point may be left without a face.
  std::vector<bool> used(st.outline.size(), false);
  for (const auto& face : st.faces)
    for (const auto v : face)
      if (v < used.size()) used[v] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

struct BadInput {
  std::string name;
  std::vector<float> points;
  std::string error;
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

class InputError : public ::testing::TestWithParam<BadInput> {};

// A failed build must give no mesh as well as the exact message, so a partial result beside an
// error would also fail here.
TEST_P(InputError, FailsWithItsMessage) {
  const BuildResult r = build(Settings{}, GetParam().points);
  EXPECT_FALSE(r.mesh.has_value());
  EXPECT_EQ(r.error, GetParam().error);
}

const float kNaN = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();

// Some cases fix the order of the checks. Five floats are both too few and odd, and the count is
// reported; seven pass the count and fail on parity. The value 3e38 is still a finite float, so
// the range message applies. In the bow tie each lobe is a single triangle with the crossing as a
// corner, which matches no drawn point.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputError,
    ::testing::Values(
        BadInput{"empty", {}, "Need at least 3 points (6 floats)"},
        BadInput{"five_floats", {0, 0, 1, 0, 1}, "Need at least 3 points (6 floats)"},
        BadInput{"four_floats", {0, 0, 1, 0}, "Need at least 3 points (6 floats)"},
        BadInput{"seven_floats", {0, 0, 1, 0, 1, 1, 0}, "Points array must have even length"},
        BadInput{"bow_tie",
                 {-0.4f, -0.2f, 0.4f, 0.2f, 0.4f, -0.2f, -0.4f, 0.2f},
                 "Triangulation produced no valid triangles"},
        BadInput{"collinear", {0, 0, 1, 0, 2, 0, 3, 0}, "Triangulation produced no triangles"},
        BadInput{"one_point_repeated", {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, "Triangulation produced no triangles"},
        BadInput{"not_a_number", {0, 0, 1, 0, kNaN, 1}, "Points array must hold finite numbers only"},
        BadInput{"infinite", {0, 0, 1, 0, 0.5f, kInf}, "Points array must hold finite numbers only"},
        BadInput{"a_coordinate_past_the_limit",
                 {0, 0, 1, 0, 0.5f, 1000001.0f},
                 "Outline coordinates must lie between -1000000 and 1000000"},
        BadInput{"huge_coordinates", circle(16, 3e38), "Outline coordinates must lie between -1000000 and 1000000"},
        BadInput{"one_point_too_many", circle(4001, 0.4), "Outline has 4001 points; at most 4000 can be inflated"}),
    [](const auto& info) { return info.param.name; });

TEST(EdgeTessellation, SettingsBelowOneOrOddAreNormalised) {
  const auto pts = circle(32, 0.4);
  auto with = [&](std::int32_t e) {
    Settings s;
    s.smoothing_method = SmoothingMethod::None;
    s.edge_tess = e;
    const BuildResult r = build(s, pts);
    // The lambda returns a value, and GoogleTest's ASSERT macros work only in functions returning
    // void. A failed build is therefore recorded here and an empty mesh is returned.
    EXPECT_TRUE(r) << r.error;
    return r.mesh.value_or(TeddyMesh{});
  };
  const TeddyMesh e2 = with(2), e4 = with(4), e6 = with(6), e8 = with(8);
  // Each outline-spine edge adds E - 2 arc vertices.
  const std::size_t base = e2.vertices.size() / 3;
  // With E = 2 the edges add no arc vertices, so e2 gives the base count. E = 4 adds two for each
  // edge, hence the division by 2; E = 6 and E = 8 must then add four and six.
  const std::size_t edges = (e4.vertices.size() / 3 - base) / 2;
  ASSERT_GT(edges, 0u);
  EXPECT_EQ(e6.vertices.size() / 3, base + 4 * edges);
  EXPECT_EQ(e8.vertices.size() / 3, base + 6 * edges);

  struct Case {
    std::int32_t setting;
    const TeddyMesh* same_as;
  };
  // Values below 1 count as 4 and odd values go up to the next even number: 0 and -2 give 4, 1
  // gives 2, 5 gives 6 and 7 gives 8. Comparing whole meshes shows that the setting has no other
  // effect.
  for (const Case& c : {Case{0, &e4}, Case{-2, &e4}, Case{5, &e6}, Case{1, &e2}, Case{7, &e8}}) {
    const TeddyMesh m = with(c.setting);
    EXPECT_EQ(m.vertices, c.same_as->vertices) << "edge_tess " << c.setting;
    EXPECT_EQ(m.indices, c.same_as->indices) << "edge_tess " << c.setting;
  }
  // Rounding the largest 32-bit value up to even gives 2147483648, one more than 32 signed bits
  // can hold, so the result has to be a wider type.
  EXPECT_EQ(normalised_edgetess(2147483647), 2147483648LL);
}

TEST(EdgeInputs, OutlinesAtTheLimitsStillBuild) {
  // The longest thin strip accepted, and coordinates at the largest magnitude.
  std::vector<float> pts;
  const int half = static_cast<int>(kMaxOutlinePoints) / 2;
  for (int i = 0; i < half; ++i) pts.insert(pts.end(), {-0.5f + float(i) / float(half - 1), -0.005f});
  for (int i = half - 1; i >= 0; --i) pts.insert(pts.end(), {-0.5f + (float(i) + 0.5f) / float(half - 1), 0.005f});
  // Halving an odd limit would lose a point and the strip would fall one short of it. This stops
  // the test before it can pass without reaching the limit.
  ASSERT_EQ(pts.size() / 2, kMaxOutlinePoints);
  for (const auto& [name, outline] : {std::pair<const char*, std::vector<float>>{"strip", pts},
                                      {"largest coordinates", circle(48, float(kMaxCoordinate))}}) {
    const BuildResult r = build(Settings{}, outline);
    ASSERT_TRUE(r) << name << ": " << r.error;
    EXPECT_TRUE(all_finite(*r.mesh)) << name;
    EXPECT_TRUE(closed(*r.mesh)) << name;
  }
}

TEST(Builder, SettersRefuseWhatABuildCannotUseAndKeepTheOld) {
  TeddyBuilder b;
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::optional<std::string> refused;
  };
  // The setters run while the array is being filled, in the listed order and all on the same
  // builder. The settings read further down therefore show the state after all six refusals.
  const Case cases[] = {
      {"alpha NaN", b.smoothing_alpha(kNaN)},
      {"alpha infinite", b.smoothing_alpha(-inf)},
      {"beta NaN", b.smoothing_beta(kNaN)},
      {"beta infinite", b.smoothing_beta(inf)},
      {"edge_tess one past the limit", b.edge_tess(kMaxEdgeTess + 1)},
      {"edge_tess largest", b.edge_tess(std::numeric_limits<std::int32_t>::max())},
  };
  const std::string expected[] = {"smoothing_alpha must be a finite number",
                                  "smoothing_alpha must be a finite number",
                                  "smoothing_beta must be a finite number",
                                  "smoothing_beta must be a finite number",
                                  "edge_tess must be at most 32",
                                  "edge_tess must be at most 32"};
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].refused, expected[i]) << cases[i].name;
  // These are the default values. Any refused value that had been stored before its error was
  // returned would show up here.
  EXPECT_EQ(b.settings().smoothing_alpha, 0.25f);
  EXPECT_EQ(b.settings().smoothing_beta, 0.5f);
  EXPECT_EQ(b.settings().edge_tess, 6);
  EXPECT_EQ(b.smoothing_alpha(0.1f), std::nullopt);
  EXPECT_EQ(b.edge_tess(kMaxEdgeTess), std::nullopt);
  EXPECT_EQ(b.edge_tess(-7), std::nullopt) << "small values still count as 4";
  EXPECT_EQ(b.settings().smoothing_alpha, 0.1f);

  // Settings that did not come through the setters are checked by the build.
  const auto pts = circle(20, 0.4);
  // Writing to the struct directly skips the setters, so the same limits have to be enforced again
  // by build, with the same messages.
  Settings s;
  s.smoothing_beta = kNaN;
  EXPECT_EQ(build(s, pts).error, "smoothing_beta must be a finite number");
  // Starting again from the defaults removes the NaN beta; otherwise its message could be returned
  // in place of the one for edge_tess.
  s = Settings{};
  s.edge_tess = 1000;
  EXPECT_EQ(build(s, pts).error, "edge_tess must be at most 32");
}

TEST(Builder, RejectsAnUnknownSmoothingMethodAndKeepsTheOld) {
  TeddyBuilder b;
  // The setter takes a plain integer, so values just outside the enum on both sides can be passed.
  // The method must still be the default HC after both refusals.
  EXPECT_EQ(b.smoothing_method(3), std::optional<std::string>("invalid enum value passed"));
  EXPECT_EQ(b.smoothing_method(-1), std::optional<std::string>("invalid enum value passed"));
  EXPECT_EQ(b.settings().smoothing_method, SmoothingMethod::HC);
  EXPECT_EQ(b.smoothing_method(1), std::nullopt);
  EXPECT_EQ(b.settings().smoothing_method, SmoothingMethod::Laplacian);
  const auto pts = circle(20, 0.4);
  // A builder that was never configured must give the same vertices as default Settings, which
  // ties the two sets of defaults together.
  EXPECT_EQ(TeddyBuilder{}.build(pts).mesh->vertices, build(Settings{}, pts).mesh->vertices);
}

}  // namespace
}  // namespace teddy
