// Outlines and mesh checks shared by the inflation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "teddy.h"

namespace teddy::testing {

std::vector<float> circle(int n, double radius, double cx = 0, double cy = 0);
// A five-armed star-like blob: its triangulation has junctions.
std::vector<float> wobbly(int n, double radius);

// Every undirected edge in exactly two faces, each directed edge once.
::testing::AssertionResult closed(const TeddyMesh& mesh);
::testing::AssertionResult indices_in_range(const TeddyMesh& mesh);
::testing::AssertionResult unit_normals(const TeddyMesh& mesh);
::testing::AssertionResult all_finite(const TeddyMesh& mesh);
// The first n vertices are the input points at z = 0.
::testing::AssertionResult keeps_outline(const TeddyMesh& mesh, const std::vector<float>& input);
// Every vertex with z != 0 has a vertex at (x, y, -z).
::testing::AssertionResult mirrored(const TeddyMesh& mesh);
// Signed volume enclosed by the faces (positive when they face outwards).
double volume(const TeddyMesh& mesh);
std::vector<bool> used_vertices(const TeddyMesh& mesh);

struct CapturedBuild {
  BuildResult result;
  std::vector<std::string> log;
  bool logged(const std::string& piece) const;
};
// A build with its diagnostics captured, the per-triangle lines too unless
// `detail` is false.
CapturedBuild build_logged(const Settings& settings, const std::vector<float>& points, bool detail = true);

}  // namespace teddy::testing
