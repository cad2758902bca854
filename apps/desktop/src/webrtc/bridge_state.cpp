/*
 * Builds the bridge's shared state, handing the sink to the event emitter, and shuts its
 * connections down at the end.
 */
#include "webrtc/bridge_state.h"

namespace tovrin_saphel_desktop_lib::webrtc {

WebRTCState::WebRTCState(EventSink sink, const BridgeOptions& options)
    : api(options), events(std::make_shared<EventEmitter>(std::move(sink), options.events_on_stack_threads)) {}

// Runs in the destructor's body because the tables, emitter and engine are destroyed only after
// it.
WebRTCState::~WebRTCState() { close_all(*this); }

std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink, const BridgeOptions& options) {
  return std::make_shared<WebRTCState>(std::move(sink), options);
}

std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink) {
  return make_webrtc_state(std::move(sink), BridgeOptions{});
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
