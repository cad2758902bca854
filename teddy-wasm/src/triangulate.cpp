#include "triangulate.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace teddy {
namespace {

using Tri = std::array<std::int32_t, 3>;

bool in_closed_triangle(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& p) {
  return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}

// Ear clipping of one simple counter-clockwise contour whose points start at
// `offset` in `pts`. Only reflex (or flat) corners can block an ear.
void clip_ears(const std::vector<IntPoint>& pts, std::int32_t offset, std::int32_t n, std::vector<Tri>& out) {
  std::vector<std::int32_t> next(n), prev(n);
  for (std::int32_t i = 0; i < n; ++i) {
    next[i] = (i + 1) % n;
    prev[i] = (i + n - 1) % n;
  }
  auto at = [&](std::int32_t i) -> const IntPoint& { return pts[offset + i]; };
  auto convex = [&](std::int32_t i) { return orient(at(prev[i]), at(i), at(next[i])) > 0; };
  // Reflex (or flat) corners: only they can lie inside an ear. A corner's
  // flag only changes when a neighbour is clipped; corners only ever turn
  // convex while clipping, so the list just shrinks.
  std::vector<char> reflex_flag(n, 0);
  std::vector<std::int32_t> reflex;
  for (std::int32_t i = 0; i < n; ++i)
    if (!convex(i)) {
      reflex_flag[i] = 1;
      reflex.push_back(i);
    }

  auto is_ear = [&](std::int32_t i) {
    const std::int32_t p = prev[i], q = next[i];
    const IntPoint &a = at(p), &b = at(i), &c = at(q);
    if (orient(a, b, c) <= 0) return false;
    const std::int32_t minx = std::min({a.x, b.x, c.x}), maxx = std::max({a.x, b.x, c.x});
    const std::int32_t miny = std::min({a.y, b.y, c.y}), maxy = std::max({a.y, b.y, c.y});
    for (std::size_t k = 0; k < reflex.size();) {
      const std::int32_t r = reflex[k];
      if (!reflex_flag[r]) {
        reflex[k] = reflex.back();
        reflex.pop_back();
        continue;
      }
      ++k;
      const IntPoint& pr = at(r);
      if (pr.x < minx || pr.x > maxx || pr.y < miny || pr.y > maxy) continue;
      if (r != p && r != q && r != i && in_closed_triangle(a, b, c, pr)) return false;
    }
    return true;
  };

  std::int32_t left = n, i = 0, stalled = 0;
  while (left > 3) {
    if (is_ear(i)) {
      const std::int32_t p = prev[i], q = next[i];
      out.push_back({offset + p, offset + i, offset + q});
      reflex_flag[i] = 0;
      next[p] = q;
      prev[q] = p;
      if (reflex_flag[p] && convex(p)) reflex_flag[p] = 0;
      if (reflex_flag[q] && convex(q)) reflex_flag[q] = 0;
      --left;
      i = next[q];  // moving on past q avoids fanning from one corner
      stalled = 0;
      continue;
    }
    i = next[i];
    if (++stalled > left) return;  // not a simple contour: leave the rest open
  }
  const std::int32_t p = prev[i], q = next[i];
  if (orient(at(p), at(i), at(q)) > 0) out.push_back({offset + p, offset + i, offset + q});
}

std::uint64_t edge_key(std::int32_t a, std::int32_t b) {
  return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// Lawson flips until every edge between two triangles is locally Delaunay.
// Contour edges border one triangle only, so they are never flipped.
void make_delaunay(const std::vector<IntPoint>& pts, std::vector<Tri>& tris) {
  const auto count = static_cast<std::int32_t>(tris.size());
  // adj[t][k]: the triangle across edge k (corner k to k + 1) of t, or -1.
  std::vector<Tri> adj(tris.size(), Tri{-1, -1, -1});
  {
    std::unordered_map<std::uint64_t, std::int32_t> owner;
    owner.reserve(tris.size() * 3);
    for (std::int32_t t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k) owner.emplace(edge_key(tris[t][k], tris[t][(k + 1) % 3]), t);
    for (std::int32_t t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k)
        if (const auto it = owner.find(edge_key(tris[t][(k + 1) % 3], tris[t][k])); it != owner.end())
          adj[t][k] = it->second;
  }
  auto entry = [&](std::int32_t t, std::int32_t from, std::int32_t to) {
    for (int k = 0; k < 3; ++k)
      if (tris[t][k] == from && tris[t][(k + 1) % 3] == to) return k;
    return -1;
  };
  auto relink = [&](std::int32_t n, std::int32_t from, std::int32_t to, std::int32_t old_t, std::int32_t new_t) {
    if (n < 0) return;
    const int k = entry(n, from, to);
    if (k >= 0 && adj[n][k] == old_t) adj[n][k] = new_t;
  };

  std::vector<std::pair<std::int32_t, int>> todo;
  todo.reserve(tris.size() * 3);
  for (std::int32_t t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k) todo.emplace_back(t, k);
  while (!todo.empty()) {
    const auto [t, k] = todo.back();
    todo.pop_back();
    const std::int32_t u = adj[t][k];
    if (u < 0) continue;
    const std::int32_t a = tris[t][k], b = tris[t][(k + 1) % 3], c = tris[t][(k + 2) % 3];
    const int j = entry(u, b, a);
    if (j < 0) continue;
    const std::int32_t d = tris[u][(j + 2) % 3];
    if (in_circle(pts[a], pts[b], pts[c], pts[d]) <= 0) continue;
    if (orient(pts[a], pts[d], pts[c]) <= 0 || orient(pts[d], pts[b], pts[c]) <= 0) continue;
    const std::int32_t n_bc = adj[t][(k + 1) % 3], n_ca = adj[t][(k + 2) % 3];
    const std::int32_t n_ad = adj[u][(j + 1) % 3], n_db = adj[u][(j + 2) % 3];
    tris[t] = {a, d, c};
    adj[t] = {n_ad, u, n_ca};
    tris[u] = {d, b, c};
    adj[u] = {n_db, n_bc, t};
    relink(n_ad, d, a, u, t);
    relink(n_bc, c, b, t, u);
    todo.emplace_back(t, 0);
    todo.emplace_back(t, 2);
    todo.emplace_back(u, 0);
    todo.emplace_back(u, 1);
  }
}

}  // namespace

Triangulation triangulate_contours(const std::vector<Contour>& contours) {
  Triangulation result;
  for (const Contour& contour : contours) {
    const auto offset = static_cast<std::int32_t>(result.points.size());
    result.points.insert(result.points.end(), contour.begin(), contour.end());
    clip_ears(result.points, offset, static_cast<std::int32_t>(contour.size()), result.triangles);
  }
  make_delaunay(result.points, result.triangles);
  return result;
}

}  // namespace teddy
