#pragma once
// The native WebRTC bridge: the registry of peer connections and data
// channels, and the eight command bodies that work on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "command_outcome.h"
#include "webrtc/bridge_options.h"

namespace tovrin_saphel_desktop_lib::webrtc {

struct SessionDescription {
  std::string type;
  std::string sdp;
};

struct IceCandidate {
  std::string candidate;
  std::optional<std::string> sdpMid;
  std::optional<std::uint16_t> sdpMLineIndex;
};

// The payload of the host event "webrtc-event".
struct WebRtcEventPayload {
  std::string connection_id;
  std::string event_type;
  Json payload;
};

// Receives every bridge event, in the order it happened on its connection.
// May be called from any thread; the host carries it to the page.
using EventSink = std::function<void(const WebRtcEventPayload&)>;

class WebRTCState;

// Builds the one managed state with the default settings (no TURN relay).
// Nothing of the WebRTC stack is loaded until the first connection; when it
// cannot be loaded, creating a connection fails with "Failed to create peer
// connection: Failed to register interceptors".
std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink);
// The same with these settings.
std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink, const BridgeOptions& options);

// The command bodies. Each may block while the stack works, so the host runs
// them on its asynchronous runtime, never on the main thread.
CommandOutcome create_connection(WebRTCState& state, const std::string& connection_id);
CommandOutcome create_data_channel(WebRTCState& state, const std::string& connection_id, const std::string& label);
CommandOutcome create_offer(WebRTCState& state, const std::string& connection_id);
CommandOutcome create_answer(WebRTCState& state, const std::string& connection_id);
CommandOutcome set_remote_description(WebRTCState& state, const std::string& connection_id,
                                      const SessionDescription& description);
CommandOutcome add_ice_candidate(WebRTCState& state, const std::string& connection_id, const IceCandidate& candidate);
CommandOutcome send_data(WebRTCState& state, const std::string& connection_id, const std::string& channel,
                         const std::string& data);
CommandOutcome close_connection(WebRTCState& state, const std::string& connection_id);
// send_data when it can go without waiting (no other send of the channel
// under way, the stack's queue under its high mark), so it may run on the
// main thread; nothing, and nothing sent, when it would have to wait.
std::optional<CommandOutcome> send_data_at_once(WebRTCState& state, const std::string& connection_id,
                                                const std::string& channel, const std::string& data);
// Closes every connection (page reload, window closed, shutdown).
void close_all(WebRTCState& state);
// Gets the stack ready for the first connection (its elements loaded, the
// DTLS certificate made) with a connection of its own that no page sees,
// once per state. Blocks while it works, so the host runs it in the
// background as soon as the page asks whether the bridge is there; commands
// may run meanwhile.
void warm_up(WebRTCState& state);

}  // namespace tovrin_saphel_desktop_lib::webrtc
