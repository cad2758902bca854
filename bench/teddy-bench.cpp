// Build time of the inflation for outlines of growing size, natively.
// Prints one JSON object per line: {"points": n, "ms": median}.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "teddy.h"

namespace {

// The same outline as the page benchmark: a five-armed blob.
std::vector<float> outline(int n) {
  std::vector<float> pts;
  const double pi = std::acos(-1.0);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    const double r = 0.4 * (1 + 0.35 * std::sin(5 * a));
    pts.push_back(static_cast<float>(r * std::cos(a)));
    pts.push_back(static_cast<float>(r * std::sin(a)));
  }
  return pts;
}

// The longest outline a build accepts, and its slowest kind: a thin strip
// (points along both long sides), whose triangles all lie in one chain.
std::vector<float> strip(int n) {
  std::vector<float> pts;
  const int half = n / 2;
  for (int i = 0; i < half; ++i) pts.insert(pts.end(), {-0.5f + float(i) / float(half - 1), -0.005f});
  for (int i = half - 1; i >= 0; --i) pts.insert(pts.end(), {-0.5f + (float(i) + 0.5f) / float(half - 1), 0.005f});
  return pts;
}

// The median of `runs` builds, or a negative value when the build fails.
double median_ms(const std::vector<float>& pts, int runs) {
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    const teddy::BuildResult r = teddy::build(teddy::Settings{}, pts);
    const auto t1 = std::chrono::steady_clock::now();
    if (!r) {
      std::fprintf(stderr, "build of %zu points failed: %s\n", pts.size() / 2, r.error.c_str());
      return -1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  for (int n : {50, 200, 1000, 2000}) {
    const double ms = median_ms(outline(n), 15);
    if (ms < 0) return 1;
    std::printf("{\"points\": %d, \"ms\": %.3f}\n", n, ms);
  }
  const double ms = median_ms(strip(static_cast<int>(teddy::kMaxOutlinePoints)), 5);
  if (ms < 0) return 1;
  std::printf("{\"points\": \"%zu strip\", \"ms\": %.3f}\n", teddy::kMaxOutlinePoints, ms);
  return 0;
}
