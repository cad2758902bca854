/*
 * Moves each vertex towards the mean of its neighbours for a number of passes, working in double
 * between one unpacking and one packing of the float array. The neighbour lists are built once
 * from the faces and reused in every pass, as smoothing changes positions but not connections.
 * Within a pass, means are taken only from arrays that are already complete, so the result does
 * not depend on vertex order.
 */
#include "smoothing.h"

#include <algorithm>
#include <array>

namespace teddy {
namespace {

using Vec = std::array<double, 3>;

// Mean of the neighbours' positions in `pos`; false for a vertex without any.
bool neighbour_mean(const NeighbourSets& ns, const std::vector<Vec>& pos, std::size_t v, Vec& out) {
  // On an empty range `out` is left untouched, so callers must choose their own fallback.
  const std::uint32_t begin = ns.offsets[v], end = ns.offsets[v + 1];
  if (begin == end) return false;
  Vec sum{0, 0, 0};
  for (std::uint32_t i = begin; i < end; ++i)
    for (int c = 0; c < 3; ++c) sum[c] += pos[ns.members[i]][c];
  for (int c = 0; c < 3; ++c) out[c] = sum[c] / double(end - begin);
  return true;
}

std::vector<Vec> unpack(const std::vector<float>& flat) {
  std::vector<Vec> pos(flat.size() / 3);
  for (std::size_t v = 0; v < pos.size(); ++v) pos[v] = {flat[3 * v], flat[3 * v + 1], flat[3 * v + 2]};
  return pos;
}

void pack(const std::vector<Vec>& pos, std::vector<float>& flat) {
  for (std::size_t v = 0; v < pos.size(); ++v)
    for (int c = 0; c < 3; ++c) flat[3 * v + c] = static_cast<float>(pos[v][c]);
}

}  // namespace

// Packs the lists of all vertices into one array by counting first and filling second. For 4
// vertices and the single face 0, 1, 2, `room` becomes 0, 2, 4, 6, 6: vertex 1 owns slots 2 and 3,
// and vertex 3 owns none.
NeighbourSets neighbour_sets(std::size_t vertex_count, std::span<const std::uint32_t> indices) {
  auto usable = [&](std::size_t f) {
    return indices[f] < vertex_count && indices[f + 1] < vertex_count && indices[f + 2] < vertex_count;
  };
  // Every face offers each corner its two other corners; collect them per
  // vertex, then sort each small list and drop repeats.
  std::vector<std::uint32_t> room(vertex_count + 1, 0);
  for (std::size_t f = 0; f + 2 < indices.size(); f += 3)
    if (usable(f))
      for (int k = 0; k < 3; ++k) room[indices[f + k] + 1] += 2;
  for (std::size_t v = 0; v < vertex_count; ++v) room[v + 1] += room[v];
  std::vector<std::uint32_t> raw(room[vertex_count]);
  // A write position per vertex that advances while filling; `room` itself must keep the range
  // starts for the sorting below.
  std::vector<std::uint32_t> fill(room.begin(), room.end() - 1);
  for (std::size_t f = 0; f + 2 < indices.size(); f += 3) {
    if (!usable(f)) continue;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = indices[f + k];
      raw[fill[v]++] = indices[f + (k + 1) % 3];
      raw[fill[v]++] = indices[f + (k + 2) % 3];
    }
  }
  NeighbourSets ns;
  ns.offsets.assign(vertex_count + 1, 0);
  ns.members.reserve(raw.size() / 2);
  for (std::size_t v = 0; v < vertex_count; ++v) {
    const auto begin = raw.begin() + room[v], end = raw.begin() + room[v + 1];
    std::sort(begin, end);
    // Sorting has put repeats side by side, so comparing with the previous entry is enough. The
    // test against `v` drops the self-reference left by a face that names a vertex twice.
    for (auto it = begin; it != end; ++it)
      if (*it != v && (it == begin || *it != *(it - 1))) ns.members.push_back(*it);
    ns.offsets[v + 1] = static_cast<std::uint32_t>(ns.members.size());
  }
  return ns;
}

void smooth(std::vector<float>& vertices, std::span<const std::uint32_t> indices, SmoothingMethod method,
            std::uint32_t passes, float alpha, float beta) {
  if (passes == 0 || method == SmoothingMethod::None) return;
  const std::size_t count = vertices.size() / 3;
  const NeighbourSets ns = neighbour_sets(count, indices);
  std::vector<Vec> q = unpack(vertices);

  if (method == SmoothingMethod::Laplacian) {
    // Starts as a copy so that vertices without neighbours, which are never written, hold their
    // position in both buffers across the swaps.
    std::vector<Vec> next = q;
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
      for (std::size_t v = 0; v < count; ++v) {
        Vec mean;
        if (neighbour_mean(ns, q, v, mean)) next[v] = mean;
      }
      std::swap(q, next);
    }
    pack(q, vertices);
    return;
  }

  const std::vector<Vec> o = q;
  std::vector<Vec> p(count), b(count);
  const double a = alpha, be = beta;
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    for (std::size_t v = 0; v < count; ++v) {
      p[v] = q[v];
      Vec mean;
      if (neighbour_mean(ns, q, v, mean)) p[v] = mean;
    }
    // Measures how far averaging carried each vertex from a blend of its input and its current
    // position. With a = 0.25, o = 0, q = 1 and p = 2, the blend is 0.75 and b is 1.25.
    for (std::size_t v = 0; v < count; ++v)
      for (int c = 0; c < 3; ++c) b[v][c] = p[v][c] - (a * o[v][c] + (1 - a) * q[v][c]);
    // Needs a separate loop because it averages the neighbours' `b`, which must all be known.
    // Continuing the example with be = 0.5 and mean_b = 0.75, the correction is 1 and q returns
    // from 2 to 1.
    for (std::size_t v = 0; v < count; ++v) {
      Vec mean_b;
      if (neighbour_mean(ns, b, v, mean_b)) {
        for (int c = 0; c < 3; ++c) q[v][c] = p[v][c] - (be * b[v][c] + (1 - be) * mean_b[c]);
      } else {
        for (int c = 0; c < 3; ++c) q[v][c] = p[v][c] - be * b[v][c];
      }
    }
  }
  pack(q, vertices);
}

}  // namespace teddy
