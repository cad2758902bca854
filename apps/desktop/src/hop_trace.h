#pragma once
// For the WebRTC benchmark only: with SAPHEL_HOP_TRACE naming a file, the
// moment each short channel text passes each hop of the host (the invoke
// handler, the bridge's send, the receiving stack, the event sink, the
// main thread, the hand-over to the page) is kept on the monotonic clock,
// and the records are written to that file as "hop<TAB>nanoseconds<TAB>text"
// lines when the process ends. Without it every mark is one test of a flag.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin_saphel_desktop_lib::hop_trace {

// Longer texts (a throughput burst's) are not traced.
inline constexpr std::size_t kMaxTracedText = 32;

struct Record {
  const char* hop;
  std::int64_t ns;
  std::string text;
};

class Recorder {
 public:
  explicit Recorder(std::string file) : file_(std::move(file)) { records_.reserve(1 << 16); }

  void add(const char* hop, std::string_view text) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    std::lock_guard lock(mutex_);
    records_.push_back({hop, ns, std::string(text)});
  }

  void write() {
    std::lock_guard lock(mutex_);
    FILE* out = std::fopen(file_.c_str(), "w");
    if (out == nullptr) return;
    for (const auto& r : records_)
      std::fprintf(out, "%s\t%lld\t%s\n", r.hop, static_cast<long long>(r.ns), r.text.c_str());
    std::fclose(out);
  }

 private:
  std::string file_;
  std::mutex mutex_;
  std::vector<Record> records_;
};

// Made once, never freed: threads may still mark while the process ends.
inline Recorder* recorder() {
  static Recorder* const instance = []() -> Recorder* {
    const char* file = std::getenv("SAPHEL_HOP_TRACE");
    if (file == nullptr || *file == '\0') return nullptr;
    auto* r = new Recorder(file);
    std::atexit([] { recorder()->write(); });
    return r;
  }();
  return instance;
}

inline void mark(const char* hop, std::string_view text) {
  if (Recorder* r = recorder(); r != nullptr && text.size() <= kMaxTracedText) r->add(hop, text);
}

}  // namespace tovrin_saphel_desktop_lib::hop_trace
