#pragma once
// Test helpers: an event sink that records every bridge event, and the
// plumbing that connects two bridge connections of one state over loopback.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "webrtc/webrtc.h"
#include "webrtc/webrtc_engine.h"

namespace saphel_webrtc_test {

using namespace tovrin_saphel_desktop_lib;
using namespace tovrin_saphel_desktop_lib::webrtc;
using Events = std::vector<WebRtcEventPayload>;

inline constexpr auto kPatience = std::chrono::seconds(30);

class EventLog {
 public:
  EventSink sink() {
    return [this](const WebRtcEventPayload& event) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
      changed_.notify_all();
    };
  }
  Events snapshot() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Waits until `done` holds for the recorded events; false after kPatience.
  bool wait_for(const std::function<bool(const Events&)>& done) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return done(events_); });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Events events_;
};

inline Events of(const Events& events, const std::string& connection, const std::string& type) {
  Events out;
  for (const auto& e : events)
    if (e.connection_id == connection && e.event_type == type) out.push_back(e);
  return out;
}

inline std::vector<std::string> messages(const Events& events, const std::string& connection,
                                         const std::string& label) {
  std::vector<std::string> out;
  for (const auto& e : of(events, connection, "data-channel-message"))
    if (e.payload.at("channel") == label) out.push_back(e.payload.at("data").get<std::string>());
  return out;
}

inline bool opened(const Events& events, const std::string& connection, const std::string& label) {
  for (const auto& e : of(events, connection, "data-channel-open"))
    if (e.payload.at("channel") == label) return true;
  return false;
}

inline BridgeOptions loopback_options() {
  BridgeOptions options;
  options.loopback_only = true;
  return options;
}

inline IceCandidate candidate_from(const Json& payload) {
  IceCandidate candidate;
  candidate.candidate = payload.at("candidate").get<std::string>();
  candidate.sdpMid = payload.at("sdpMid").get<std::string>();
  candidate.sdpMLineIndex = payload.at("sdpMLineIndex").get<std::uint16_t>();
  return candidate;
}

// Forwards each "ice-candidate" event of one connection to the other, on a
// thread of its own, the way the page relays them through the signalling
// server. Starts once both descriptions are in place.
class CandidateRelay {
 public:
  CandidateRelay(WebRTCState& state, const EventLog& log, std::string a, std::string b)
      : state_(state), log_(log), a_(std::move(a)), b_(std::move(b)), thread_([this] { run(); }) {}
  ~CandidateRelay() {
    stop_ = true;
    thread_.join();
  }
  // Rejections of add_ice_candidate seen so far.
  std::vector<std::string> failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
  }

 private:
  void run() {
    std::size_t next = 0;
    while (!stop_) {
      Events events = log_.snapshot();
      for (; next < events.size(); ++next) {
        const auto& e = events[next];
        if (e.event_type != "ice-candidate" || (e.connection_id != a_ && e.connection_id != b_)) continue;
        const std::string& to = e.connection_id == a_ ? b_ : a_;
        auto outcome = add_ice_candidate(state_, to, candidate_from(e.payload));
        if (!outcome.ok) {
          std::lock_guard lock(mutex_);
          failures_.push_back(outcome.error);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  WebRTCState& state_;
  const EventLog& log_;
  std::string a_, b_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> failures_;
  std::thread thread_;
};

// Negotiates `offerer` with `answerer` through the command bodies, as the
// page does; `offerer` opens the channel `label` first. Returns the offer.
inline Json negotiate(WebRTCState& state, const std::string& offerer, const std::string& answerer,
                      const std::string& label) {
  auto channel = create_data_channel(state, offerer, label);
  if (!channel.ok) return Json{{"error", channel.error}};
  auto offer = create_offer(state, offerer);
  if (!offer.ok) return Json{{"error", offer.error}};
  auto remote = set_remote_description(
      state, answerer, {offer.value.at("type").get<std::string>(), offer.value.at("sdp").get<std::string>()});
  if (!remote.ok) return Json{{"error", remote.error}};
  auto answer = create_answer(state, answerer);
  if (!answer.ok) return Json{{"error", answer.error}};
  auto back = set_remote_description(
      state, offerer, {answer.value.at("type").get<std::string>(), answer.value.at("sdp").get<std::string>()});
  if (!back.ok) return Json{{"error", back.error}};
  return offer.value;
}

}  // namespace saphel_webrtc_test
