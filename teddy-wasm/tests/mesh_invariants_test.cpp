// Invariants of the inflated mesh of a plain circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "mesh_checks.h"
#include "teddy.h"

namespace teddy {
namespace {

using namespace teddy::testing;

// Only the smoothing method departs from the defaults, so these tests see the vertices as
// inflation placed them.
Settings unsmoothed() {
  Settings s;
  s.smoothing_method = SmoothingMethod::None;
  return s;
}

TEST(CircleMesh, UnsmoothedMeshIsClosedMirroredAndKeepsTheOutline) {
  const auto input = circle(32, 0.4);
  const BuildResult r = build(unsmoothed(), input);
  // An ASSERT, not an EXPECT: the next line dereferences the mesh, so the test has to stop here if
  // the build failed.
  ASSERT_TRUE(r) << r.error;
  const TeddyMesh& m = *r.mesh;
  EXPECT_TRUE(keeps_outline(m, input));
  EXPECT_TRUE(mirrored(m));
  EXPECT_TRUE(closed(m));
  EXPECT_TRUE(unit_normals(m));
  EXPECT_TRUE(indices_in_range(m));
  EXPECT_TRUE(all_finite(m));
  EXPECT_GT(volume(m), 0.0) << "faces must face outwards";

  // Every input point is part of the surface, and the shape bulges: its
  // height is a sizeable fraction of the radius.
  const auto used = used_vertices(m);
  // Indexing by i relies on the input points being the first 32 vertices, which keeps_outline
  // checks above.
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(used[i]) << "outline point " << i << " has no faces";
  float zmax = 0;
  for (std::size_t v = 0; v < m.vertices.size() / 3; ++v) zmax = std::max(zmax, m.vertices[3 * v + 2]);
  // For the radius of 0.4 these bounds allow a height between 0.375 and 1.125 times the radius.
  EXPECT_GT(zmax, 0.15f);
  EXPECT_LT(zmax, 0.45f);
}

TEST(CircleMesh, BackSheetIsTheFrontSheetMirrored) {
  // Mirroring z maps every face onto a face of the mesh (with its winding
  // reversed), so smoothing treats both sheets alike.
  const BuildResult r = build(unsmoothed(), wobbly(60, 0.3));
  ASSERT_TRUE(r) << r.error;
  const TeddyMesh& m = *r.mesh;
  // Looks vertices up by exact coordinates. Where several coincide, emplace keeps the lowest
  // index.
  std::map<std::tuple<float, float, float>, std::uint32_t> at;
  for (std::uint32_t v = 0; v < m.vertices.size() / 3; ++v)
    at.emplace(std::make_tuple(m.vertices[3 * v], m.vertices[3 * v + 1], m.vertices[3 * v + 2]), v);
  auto twin = [&](std::uint32_t v) {
    // A rim vertex asks for z = -0.0, which compares equal to 0.0, so it finds the rim again and
    // needs no special case.
    const auto it = at.find({m.vertices[3 * v], m.vertices[3 * v + 1], -m.vertices[3 * v + 2]});
    // The largest 32-bit value stands for "no twin". No face uses it, so the lookup below fails
    // and reports the face.
    return it == at.end() ? std::uint32_t(-1) : it->second;
  };
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> faces;
  // Rotates the smallest index to the front and keeps the cyclic order: (5, 2, 7) and (7, 5, 2)
  // both become (2, 7, 5), while the reversed face (2, 5, 7) stays distinct. Sorting the three
  // would lose the winding.
  auto canonical = [](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (b < a && b < c) return std::make_tuple(b, c, a);
    if (c < a && c < b) return std::make_tuple(c, a, b);
    return std::make_tuple(a, b, c);
  };
  for (std::size_t f = 0; f < m.indices.size(); f += 3)
    faces.insert(canonical(m.indices[f], m.indices[f + 1], m.indices[f + 2]));
  for (std::size_t f = 0; f < m.indices.size(); f += 3) {
    const std::uint32_t a = twin(m.indices[f]), b = twin(m.indices[f + 1]), c = twin(m.indices[f + 2]);
    // Mirroring reverses the handedness, so the image of (a, b, c) faces outwards only with two
    // corners swapped.
    EXPECT_TRUE(faces.count(canonical(a, c, b))) << "face " << f / 3 << " has no mirror image";
  }
}

TEST(CircleMesh, NormalsPointAwayFromTheCentre) {
  const BuildResult r = build(unsmoothed(), circle(32, 0.4));
  ASSERT_TRUE(r) << r.error;
  const TeddyMesh& m = *r.mesh;
  for (std::size_t v = 0; v < m.vertices.size() / 3; ++v) {
    double dot = 0;
    // The circle is centred on the origin, so a vertex position is also its direction from the
    // centre, and a positive dot product means the normal leans outwards.
    for (int c = 0; c < 3; ++c) dot += double(m.vertices[3 * v + c]) * m.normals[3 * v + c];
    EXPECT_GT(dot, 0.0) << "vertex " << v;
  }
}

TEST(CircleMesh, DefaultSmoothingKeepsTheShapeSymmetricAndFinite) {
  const BuildResult r = build(Settings{}, circle(32, 0.4));
  ASSERT_TRUE(r) << r.error;
  const TeddyMesh& m = *r.mesh;
  EXPECT_TRUE(all_finite(m));
  EXPECT_TRUE(closed(m));
  EXPECT_TRUE(unit_normals(m));
  float zmin = 0, zmax = 0;
  for (std::size_t v = 0; v < m.vertices.size() / 3; ++v) {
    zmin = std::min(zmin, m.vertices[3 * v + 2]);
    zmax = std::max(zmax, m.vertices[3 * v + 2]);
  }
  EXPECT_GT(zmax, 0.1f);
  // The tolerance scales with the height: at zmax = 0.3 the two sheets may differ by 3e-6, which
  // leaves room for float rounding during smoothing.
  EXPECT_NEAR(zmin, -zmax, 1e-5f * zmax);
  EXPECT_GT(volume(m), 0.0);
}

TEST(CircleMesh, SmoothingChangesTheUnsmoothedMeshOnlyWhenAsked) {
  const auto input = circle(32, 0.4);
  const BuildResult none = build(unsmoothed(), input);
  Settings zero_passes;  // HC, but no passes
  // Zero passes must match the unsmoothed build bit for bit, normals included, so choosing a
  // method has no side effect of its own.
  zero_passes.smoothing_iterations = 0;
  const BuildResult zero = build(zero_passes, input);
  const BuildResult hc = build(Settings{}, input);
  ASSERT_TRUE(none && zero && hc);
  EXPECT_EQ(zero.mesh->vertices, none.mesh->vertices);
  EXPECT_EQ(zero.mesh->indices, none.mesh->indices);
  EXPECT_EQ(zero.mesh->normals, none.mesh->normals);
  // Smoothing may move vertices but must leave the faces and their order alone.
  EXPECT_EQ(hc.mesh->indices, none.mesh->indices);
  EXPECT_NE(hc.mesh->vertices, none.mesh->vertices);
}

}  // namespace
}  // namespace teddy
