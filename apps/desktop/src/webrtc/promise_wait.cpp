#include "webrtc/promise_wait.h"

#include <algorithm>
#include <condition_variable>

#include "webrtc/glib_handles.h"

namespace tovrin_saphel_desktop_lib::webrtc {

struct PromiseWaitState {
  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false;
  std::optional<std::string> cancelled;
};

void PendingWaits::cancel_all(const std::string& reason) {
  std::vector<std::shared_ptr<PromiseWaitState>> live;
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_) cancelled_ = reason;
    for (auto& weak : waits_)
      if (auto state = weak.lock()) live.push_back(std::move(state));
    waits_.clear();
  }
  for (auto& state : live) {
    std::lock_guard lock(state->mutex);
    state->cancelled = reason;
    state->changed.notify_all();
  }
}

bool PendingWaits::add(const std::shared_ptr<PromiseWaitState>& state, std::string& reason) {
  std::lock_guard lock(mutex_);
  if (cancelled_) {
    reason = *cancelled_;
    return false;
  }
  std::erase_if(waits_, [](const auto& weak) { return weak.expired(); });
  waits_.push_back(state);
  return true;
}

void PendingWaits::remove(const std::shared_ptr<PromiseWaitState>& state) {
  std::lock_guard lock(mutex_);
  std::erase_if(waits_, [&](const auto& weak) {
    auto held = weak.lock();
    return !held || held == state;
  });
}

PromiseReply::~PromiseReply() {
  if (structure_ != nullptr) gst_structure_free(structure_);
}

PromiseReply PromiseReply::await(const std::function<void(GstPromise*)>& emit, PendingWaits& waits,
                                 std::chrono::milliseconds limit) {
  PromiseReply out;
  auto state = std::make_shared<PromiseWaitState>();
  std::string reason;
  if (!waits.add(state, reason)) {
    out.failure_ = reason;
    return out;
  }
  auto on_change = [](GstPromise*, gpointer data) {
    HandoffScope handoff(data);
    auto& shared = context_of<PromiseWaitState>(data);
    std::lock_guard lock(shared.mutex);
    shared.answered = true;
    shared.changed.notify_all();
  };
  GstPromisePtr promise(gst_promise_new_with_change_func(on_change, hand_off(state),
                                                         [](gpointer data) { drop_context<PromiseWaitState>(data); }));
  emit(promise.get());

  bool answered = false;
  {
    std::unique_lock lock(state->mutex);
    answered = state->changed.wait_for(lock, limit, [&] { return state->answered || state->cancelled.has_value(); }) &&
               state->answered;
    if (!answered)
      out.failure_ = state->cancelled ? *state->cancelled : std::string("timed out waiting for the WebRTC stack");
  }
  waits.remove(state);
  if (!answered) {
    gst_promise_interrupt(promise.get());
    return out;
  }
  if (gst_promise_wait(promise.get()) != GST_PROMISE_RESULT_REPLIED) {
    out.failure_ = "the WebRTC stack dropped the request";
    return out;
  }
  const GstStructure* reply = gst_promise_get_reply(promise.get());
  if (reply != nullptr) {
    out.structure_ = gst_structure_copy(reply);
    if (gst_structure_has_field(reply, "error")) {
      GError* raw = nullptr;
      gst_structure_get(reply, "error", G_TYPE_ERROR, &raw, nullptr);
      GErrorPtr error(raw);
      out.failure_ = error_text(error.get(), "unknown error");
    }
  }
  return out;
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
