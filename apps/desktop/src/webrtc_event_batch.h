#pragma once
// The bridge's events on their way to the page, gathered from the stack's
// threads until the main thread takes them: each one its own record
// {connection_id, event_type, payload}, in the order they happened. The main
// thread hands them to the page's listeners of "webrtc-event" in one crossing
// (EventHub::emit_all), so a burst of messages costs the page one hand-over,
// one parse and one dispatch, not one for each message.
#include <mutex>
#include <vector>

#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib {

class WebRtcEventBatch {
 public:
  // Adds one event; from any thread. True when the batch was empty before,
  // so the caller makes sure a take() follows.
  bool add(const webrtc::WebRtcEventPayload& event);

  // Everything gathered so far, in order, leaving the batch empty; an empty
  // list when no event came since the last take.
  std::vector<Json> take();

 private:
  std::mutex mutex_;
  std::vector<Json> events_;
};

}  // namespace tovrin_saphel_desktop_lib
