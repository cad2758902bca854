// Placeholder bodies until the bridge on webrtcbin lands: every connection
// command reports that no connection exists.
#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib::webrtc {

// Answers the bridge's commands with fixed outcomes while no connection can exist. Creation fails,
// so no id ever refers to a connection, and the other commands answer to match without looking at
// the state they are given.
class WebRTCState {
 public:
  explicit WebRTCState(EventSink sink) : sink_(std::move(sink)) {}

 private:
  EventSink sink_;
};

std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink) {
  return std::make_shared<WebRTCState>(std::move(sink));
}

namespace {
// One place for the wording, so the commands that share this failure report the same text.
CommandOutcome not_found() { return CommandOutcome::failure("Connection not found"); }
}  // namespace

CommandOutcome create_connection(WebRTCState&, const std::string&) {
  return CommandOutcome::failure("Failed to create peer connection: not available");
}
CommandOutcome create_data_channel(WebRTCState&, const std::string&, const std::string&) { return not_found(); }
CommandOutcome create_offer(WebRTCState&, const std::string&) { return not_found(); }
CommandOutcome create_answer(WebRTCState&, const std::string&) { return not_found(); }
CommandOutcome set_remote_description(WebRTCState&, const std::string&, const SessionDescription&) {
  return not_found();
}
CommandOutcome add_ice_candidate(WebRTCState&, const std::string&, const IceCandidate&) { return not_found(); }
// Names both keys: id "a" with channel "chat" ends in "a:chat".
CommandOutcome send_data(WebRTCState&, const std::string& id, const std::string& channel, const std::string&) {
  return CommandOutcome::failure("Data channel not found: " + id + ":" + channel);
}
// With nothing open there is nothing to close, so this succeeds for every id, even an unknown or
// repeated one.
CommandOutcome close_connection(WebRTCState&, const std::string&) { return CommandOutcome::success(); }
void close_all(WebRTCState&) {}

}  // namespace tovrin_saphel_desktop_lib::webrtc
