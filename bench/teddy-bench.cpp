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

}  // namespace

int main() {
  for (int n : {50, 200, 1000, 2000}) {
    const auto pts = outline(n);
    std::vector<double> ms;
    for (int run = 0; run < 15; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      const teddy::BuildResult r = teddy::build(teddy::Settings{}, pts);
      const auto t1 = std::chrono::steady_clock::now();
      if (!r) {
        std::fprintf(stderr, "build of %d points failed: %s\n", n, r.error.c_str());
        return 1;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("{\"points\": %d, \"ms\": %.3f}\n", n, ms[ms.size() / 2]);
  }
  return 0;
}
