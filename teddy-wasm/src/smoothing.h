// Mesh smoothing over the vertex neighbourhoods of the faces: plain
// Laplacian (umbrella) averaging or HC smoothing, which pulls each vertex
// back towards its unsmoothed position to keep the volume.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "teddy.h"

namespace teddy {

// Neighbours of every vertex, each once: those of vertex v are
// `members[offsets[v] .. offsets[v + 1])`.
struct NeighbourSets {
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> members;
};

NeighbourSets neighbour_sets(std::size_t vertex_count, std::span<const std::uint32_t> indices);

// Smooths x, y, z triples in place; 0 passes or method None change nothing.
void smooth(std::vector<float>& vertices, std::span<const std::uint32_t> indices, SmoothingMethod method,
            std::uint32_t passes, float alpha, float beta);

}  // namespace teddy
