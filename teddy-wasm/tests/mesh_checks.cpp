/*
 * Makes test outlines and judges the meshes built from them. The outline makers return flat x, y
 * lists that can go straight to build or build_logged, and the checks read the resulting mesh as
 * flat x, y, z triples with three indices per face. Each predicate stops at its first violation
 * and describes it in the AssertionFailure, so a failed EXPECT_TRUE prints the reason. The checks
 * share no state, but volume follows indices without a bounds test, so indices_in_range has to
 * hold before its result means anything.
 */
#include "mesh_checks.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace teddy::testing {

// Points run counter-clockwise from (cx + radius, cy), and the first is not repeated at the end: n
// = 4 with radius 1 gives (1, 0), (0, 1), (-1, 0), (0, -1) up to rounding. An n of zero or less
// gives an empty list.
std::vector<float> circle(int n, double radius, double cx, double cy) {
  std::vector<float> pts;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    pts.push_back(static_cast<float>(cx + radius * std::cos(a)));
    pts.push_back(static_cast<float>(cy + radius * std::sin(a)));
  }
  return pts;
}

std::vector<float> wobbly(int n, double radius) {
  std::vector<float> pts;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    // The radius swings five times per turn between 0.65 and 1.35 of its nominal value, so 0.3
    // ranges from 0.195 to 0.405. It stays positive, which keeps the outline from crossing itself.
    const double r = radius * (1 + 0.35 * std::sin(5 * a));
    pts.push_back(static_cast<float>(r * std::cos(a)));
    pts.push_back(static_cast<float>(r * std::sin(a)));
  }
  return pts;
}

::testing::AssertionResult closed(const TeddyMesh& mesh) {
  // Keyed by (from, to): face (0, 1, 2) records 0->1, 1->2 and 2->0. A neighbour with matching
  // winding walks the shared edge the other way and so lands on a different key.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
  for (std::size_t f = 0; f + 2 < mesh.indices.size(); f += 3)
    for (int k = 0; k < 3; ++k) ++directed[{mesh.indices[f + k], mesh.indices[f + (k + 1) % 3]}];
  for (const auto& [edge, count] : directed) {
    if (edge.first == edge.second) return ::testing::AssertionFailure() << "degenerate edge at " << edge.first;
    // A count of 2 means two faces walk the edge in the same direction, through a flipped winding
    // or a surplus face.
    if (count != 1)
      return ::testing::AssertionFailure()
             << "directed edge " << edge.first << "->" << edge.second << " used " << count << " times";
    if (!directed.count({edge.second, edge.first}))
      return ::testing::AssertionFailure() << "edge " << edge.first << "->" << edge.second << " has no twin";
  }
  // Without this an empty mesh would pass, as the loop above has nothing to object to.
  if (directed.empty()) return ::testing::AssertionFailure() << "no faces";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult indices_in_range(const TeddyMesh& mesh) {
  if (mesh.indices.size() % 3 != 0) return ::testing::AssertionFailure() << "index count not a multiple of 3";
  const std::size_t count = mesh.vertices.size() / 3;
  for (std::size_t i = 0; i < mesh.indices.size(); ++i)
    if (mesh.indices[i] >= count) return ::testing::AssertionFailure() << "index " << i << " = " << mesh.indices[i];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult unit_normals(const TeddyMesh& mesh) {
  if (mesh.normals.size() != mesh.vertices.size()) return ::testing::AssertionFailure() << "normal count differs";
  for (std::size_t v = 0; v < mesh.normals.size() / 3; ++v) {
    const double x = mesh.normals[3 * v], y = mesh.normals[3 * v + 1], z = mesh.normals[3 * v + 2];
    const double len = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length fails too; abs(len - 1) >= 1e-5 would
    // be false for NaN.
    if (!(std::abs(len - 1) < 1e-5)) return ::testing::AssertionFailure() << "normal " << v << " has length " << len;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult all_finite(const TeddyMesh& mesh) {
  for (float v : mesh.vertices)
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "vertex value " << v;
  for (float v : mesh.normals)
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "normal value " << v;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult keeps_outline(const TeddyMesh& mesh, const std::vector<float>& input) {
  const std::size_t n = input.size() / 2;
  if (mesh.vertices.size() < 3 * n) return ::testing::AssertionFailure() << "fewer vertices than input points";
  for (std::size_t i = 0; i < n; ++i) {
    // The comparison is exact: the input floats must come through the build unchanged, without
    // even a rounding step.
    if (mesh.vertices[3 * i] != input[2 * i] || mesh.vertices[3 * i + 1] != input[2 * i + 1] ||
        mesh.vertices[3 * i + 2] != 0.0f)
      return ::testing::AssertionFailure() << "vertex " << i << " = (" << mesh.vertices[3 * i] << ", "
                                           << mesh.vertices[3 * i + 1] << ", " << mesh.vertices[3 * i + 2] << ")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult mirrored(const TeddyMesh& mesh) {
  // A multiset, so stacked vertices are counted: two at (x, y, z) need two at (x, y, -z).
  std::multiset<std::tuple<float, float, float>> all;
  for (std::size_t v = 0; v < mesh.vertices.size() / 3; ++v)
    all.emplace(mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]);
  for (const auto& [x, y, z] : all) {
    if (z == 0.0f) continue;
    if (all.count({x, y, -z}) != all.count({x, y, z}))
      return ::testing::AssertionFailure() << "(" << x << ", " << y << ", " << z << ") has no mirror twin";
  }
  return ::testing::AssertionSuccess();
}

double volume(const TeddyMesh& mesh) {
  double sum = 0;
  for (std::size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
    const float* a = &mesh.vertices[3 * mesh.indices[f]];
    const float* b = &mesh.vertices[3 * mesh.indices[f + 1]];
    const float* c = &mesh.vertices[3 * mesh.indices[f + 2]];
    // Signed volume of the tetrahedron from the origin to the face, a . (b x c) / 6. Corners (1,
    // 0, 0), (0, 1, 0), (0, 0, 1) give 1/6, and swapping two gives -1/6. Over a closed mesh the
    // parts outside the surface cancel, so the origin need not lie inside.
    sum += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
            double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
            double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
           6.0;
  }
  return sum;
}

std::vector<bool> used_vertices(const TeddyMesh& mesh) {
  std::vector<bool> used(mesh.vertices.size() / 3, false);
  // An index beyond the vertices throws std::out_of_range here instead of writing outside the
  // vector.
  for (std::uint32_t i : mesh.indices) used.at(i) = true;
  return used;
}

bool CapturedBuild::logged(const std::string& piece) const {
  for (const std::string& line : log)
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

CapturedBuild build_logged(const Settings& settings, const std::vector<float>& points, bool detail) {
  CapturedBuild out;
  // Each line is copied into an owned string, because a string_view does not keep its text alive
  // after the call.
  const LogSink sink = [&](std::string_view line) { out.log.emplace_back(line); };
  out.result = build(settings, points, Diagnostics{sink, detail ? sink : LogSink{}});
  return out;
}

}  // namespace teddy::testing
