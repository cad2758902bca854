// The bridge measured over loopback, two connections in one process driven
// through the command bodies as the page drives them. Prints one JSON
// object: time from create to channel open, one-way throughput, one-way
// latency (send call to the receiving side's event). With WEBRTC_BENCH_TRACE=1
// it also prints on standard error where the time of a warm open goes: each
// command's return and each event's arrival, as the median over the warm
// opens of the time since the open began.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "webrtc/webrtc.h"
#include "webrtc/webrtc_engine.h"

using namespace tovrin_saphel_desktop_lib;
using namespace tovrin_saphel_desktop_lib::webrtc;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

// Counts what the sink sees and lets the bench wait for it.
struct Observer {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<WebRtcEventPayload> candidates;
  std::vector<std::string> opened;  // "id:label"
  std::size_t received = 0;
  Clock::time_point last_received;
  std::function<void(const WebRtcEventPayload&)> on_message;
  // The open being timed: its start and each step's first time, in ms.
  Clock::time_point open_start;
  std::map<std::string, double> open_steps;

  void step(const std::string& name) {
    std::lock_guard lock(mutex);
    open_steps.try_emplace(name, ms_since(open_start));
  }

  EventSink sink() {
    return [this](const WebRtcEventPayload& e) {
      std::lock_guard lock(mutex);
      std::string step = (e.connection_id.find("-a") != std::string::npos ? "a " : "b ") + e.event_type;
      if (auto state = e.payload.find("state"); state != e.payload.end() && state->is_string())
        step += " " + state->get<std::string>();
      open_steps.try_emplace(step, ms_since(open_start));
      if (e.event_type == "ice-candidate") candidates.push_back(e);
      if (e.event_type == "data-channel-open")
        opened.push_back(e.connection_id + ":" + e.payload.at("channel").get<std::string>());
      if (e.event_type == "data-channel-message") {
        ++received;
        last_received = Clock::now();
        if (on_message) on_message(e);
      }
      changed.notify_all();
    };
  }
  template <typename Pred>
  bool wait(Pred pred) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), pred);
  }
};

IceCandidate to_candidate(const Json& p) {
  return {p.at("candidate").get<std::string>(), p.at("sdpMid").get<std::string>(),
          p.at("sdpMLineIndex").get<std::uint16_t>()};
}

// Creates and negotiates a pair, relaying candidates; returns ms from the
// first create to both sides open.
double open_pair(WebRTCState& state, Observer& observer, const std::string& a, const std::string& b) {
  const auto start = Clock::now();
  {
    std::lock_guard lock(observer.mutex);
    observer.open_start = start;
    observer.open_steps.clear();
  }
  create_connection(state, a);
  create_connection(state, b);
  observer.step("created both");
  create_data_channel(state, a, "bench");
  auto offer = create_offer(state, a);
  observer.step("offer made");
  set_remote_description(state, b, {"offer", offer.value.at("sdp")});
  observer.step("offer set on b");
  auto answer = create_answer(state, b);
  observer.step("answer made");
  set_remote_description(state, a, {"answer", answer.value.at("sdp")});
  observer.step("answer set on a");
  std::size_t relayed = 0;
  for (;;) {
    std::vector<WebRtcEventPayload> pending;
    bool both_open = false;
    {
      std::unique_lock lock(observer.mutex);
      observer.changed.wait_for(lock, std::chrono::milliseconds(5));
      pending.assign(observer.candidates.begin() + static_cast<long>(relayed), observer.candidates.end());
      relayed = observer.candidates.size();
      const auto has = [&](const std::string& k) {
        return std::find(observer.opened.begin(), observer.opened.end(), k) != observer.opened.end();
      };
      both_open = has(a + ":bench") && has(b + ":bench");
    }
    if (both_open) break;
    for (const auto& c : pending) add_ice_candidate(state, c.connection_id == a ? b : a, to_candidate(c.payload));
    if (ms_since(start) > 30000) return -1;
  }
  return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::stoi(argv[1]) : 10;
  const int messages = argc > 2 ? std::stoi(argv[2]) : 20000;
  // Message sizes in bytes, comma separated: throughput is measured for each.
  std::vector<int> sizes;
  {
    std::string list = argc > 3 ? argv[3] : "1024";
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      sizes.push_back(std::stoi(list.substr(at, comma - at)));
      at = comma + 1;
    }
  }
  const int pings = argc > 4 ? std::stoi(argv[4]) : 300;

  Observer observer;
  BridgeOptions options;
  options.loopback_only = true;
  auto state = make_webrtc_state(observer.sink(), options);

  std::vector<double> open_ms;
  std::map<std::string, std::vector<double>> open_steps;
  for (int i = 0; i < pairs; ++i) {
    const std::string a = "open-a" + std::to_string(i), b = "open-b" + std::to_string(i);
    open_ms.push_back(open_pair(*state, observer, a, b));
    if (i > 0) {
      std::lock_guard lock(observer.mutex);
      for (const auto& [name, ms] : observer.open_steps) open_steps[name].push_back(ms);
    }
    close_connection(*state, a);
    close_connection(*state, b);
  }

  if (open_pair(*state, observer, "tx", "rx") < 0) {
    std::cerr << "the measuring pair did not open\n";
    return 1;
  }
  Json throughput = Json::object();
  for (const int size : sizes) {
    const std::string payload(static_cast<std::size_t>(size), 'p');
    std::size_t base;
    {
      std::lock_guard lock(observer.mutex);
      base = observer.received;
    }
    const auto start = Clock::now();
    for (int i = 0; i < messages; ++i) send_data(*state, "tx", "bench", payload);
    observer.wait([&] { return observer.received >= base + static_cast<std::size_t>(messages); });
    const double seconds = std::chrono::duration<double>(observer.last_received - start).count();
    throughput[std::to_string(size)] = {{"msgs_per_s", messages / seconds},
                                        {"mib_per_s", messages * static_cast<double>(size) / seconds / (1024 * 1024)}};
  }

  // Latency: one message at a time, each sent after the previous arrived.
  std::vector<double> latency_ms;
  std::atomic<Clock::time_point::rep> sent_at{0};
  {
    std::lock_guard lock(observer.mutex);
    observer.on_message = [&](const WebRtcEventPayload& e) {
      if (e.connection_id == "rx")
        latency_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch() - Clock::duration(sent_at.load()))
                .count());
    };
  }
  for (int i = 0; i < pings; ++i) {
    std::size_t before;
    {
      std::lock_guard lock(observer.mutex);
      before = latency_ms.size();
    }
    sent_at = Clock::now().time_since_epoch().count();
    send_data(*state, "tx", "bench", "ping " + std::to_string(i));
    observer.wait([&] { return latency_ms.size() > before; });
  }
  {
    std::lock_guard lock(observer.mutex);
    observer.on_message = nullptr;
  }
  close_all(*state);

  if (const char* trace = std::getenv("WEBRTC_BENCH_TRACE"); trace != nullptr && std::string(trace) == "1") {
    std::vector<std::pair<double, std::string>> steps;
    for (const auto& [name, times] : open_steps) steps.emplace_back(median(times), name);
    std::sort(steps.begin(), steps.end());
    std::cerr << "the bridge's warm open, step by step (median ms since it began, " << open_steps.size()
              << " steps):\n";
    for (const auto& [ms, name] : steps)
      std::cerr << "  " << std::fixed << std::setprecision(2) << ms << "  " << name << "\n";
  }

  std::vector<double> warm(open_ms.begin() + (open_ms.size() > 1 ? 1 : 0), open_ms.end());
  std::cout << Json{{"stack", "bridge (webrtcbin)"},
                    {"first_open_ms", open_ms.empty() ? 0 : open_ms.front()},
                    {"open_ms", median(warm)},
                    {"messages", messages},
                    {"throughput", throughput},
                    {"latency_ms_median", median(latency_ms)},
                    {"latency_ms_p95", percentile(latency_ms, 0.95)}}
                   .dump()
            << "\n";
  return 0;
}
