#include "webrtc/connection_link.h"

namespace tovrin_saphel_desktop_lib::webrtc {

void EventEmitter::emit(std::shared_ptr<const std::atomic<bool>> live, WebRtcEventPayload event) {
  auto deliver = [this, live = std::move(live), event = std::move(event)] {
    if (!live->load()) return;
    try {
      sink_(event);
    } catch (...) {
      // A sink that fails loses this event only; the connection carries on.
    }
  };
  if (on_stack_threads_)
    deliver();
  else
    dispatcher_.post(std::move(deliver));
}

void ConnectionLink::emit(const char* event_type, Json payload) const {
  app->emit(live, WebRtcEventPayload{connection_id, event_type, std::move(payload)});
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
