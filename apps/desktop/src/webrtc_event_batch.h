#pragma once
// The bridge's events on their way to the page, gathered from the stack's
// threads until the main thread takes them and handed over as one record:
//   {"events": [entry, ...]}
// in the order the events happened. Consecutive messages of one channel make
// one entry,
//   {"connection_id", "event_type": "data-channel-messages",
//    "payload": {"channel", "data": [text, ...]}},
// and every other event is an entry of its own,
//   {"connection_id", "event_type", "payload"}.
// The page then pays one hand-over, one parse and one dispatch for a burst,
// not one for each of its messages.
#include <mutex>
#include <optional>
#include <string>

#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib {

class WebRtcEventBatch {
 public:
  // Adds one event; from any thread. True when the batch was empty before,
  // so the caller makes sure a take() follows.
  bool add(const webrtc::WebRtcEventPayload& event);

  // Everything gathered so far, as one record, leaving the batch empty;
  // nothing when no event came since the last take.
  std::optional<Json> take();

 private:
  std::mutex mutex_;
  Json events_ = Json::array();
  // The channel whose messages the last entry holds, while it is such a run.
  bool in_run_ = false;
  std::string run_connection_;
  std::string run_channel_;
};

}  // namespace tovrin_saphel_desktop_lib
