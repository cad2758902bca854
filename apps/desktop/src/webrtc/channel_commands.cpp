// webrtc_create_data_channel and webrtc_send_data.
#include <gst/webrtc/webrtc.h>

#include "webrtc/bridge_state.h"

namespace tovrin_saphel_desktop_lib::webrtc {

// Creates the channel on the connection's webrtcbin, wraps it in a DataChannel and enters it in
// the table, where the send functions below look it up by the same key.
CommandOutcome create_data_channel(WebRTCState& state, const std::string& connection_id, const std::string& label) {
  auto connection = state.peer_connections.find(connection_id);
  if (!connection) return CommandOutcome::failure("Connection not found");
  // Ordered, reliable, no sub-protocol, negotiated in band: the defaults.
  GstWebRTCDataChannel* raw = nullptr;
  // False means the connection was closed; a null raw with a true result means that the stack gave
  // no channel. The two get different messages.
  const bool live = connection->with_webrtcbin([&](GstElement* webrtcbin) {
    g_signal_emit_by_name(webrtcbin, "create-data-channel", label.c_str(), nullptr, &raw);
  });
  GObjectPtr<GstWebRTCDataChannel> created(raw);
  if (!live) return CommandOutcome::failure("Failed to create data channel: the connection was closed");
  if (!created) return CommandOutcome::failure("Failed to create data channel: the stack refused the channel");
  auto channel = DataChannel::attach(created.get(), connection->link());
  // A second channel with the same connection and label takes the first one's place in the table,
  // and put hands back the earlier one.
  auto replaced = state.data_channels->put(WebRTCState::channel_key(connection_id, label), channel);
  // Lets go of the replaced channel here, before the new one is told that it is registered, rather
  // than at the end of the function.
  replaced.reset();
  channel->registered();
  return CommandOutcome::success();
}

CommandOutcome send_data(WebRTCState& state, const std::string& connection_id, const std::string& channel_label,
                         const std::string& data) {
  const std::string key = WebRTCState::channel_key(connection_id, channel_label);
  auto channel = state.data_channels->find(key);
  if (!channel) return CommandOutcome::failure("Data channel not found: " + key);
  // A value returned by send is the error text; an empty optional means success.
  if (auto error = channel->send(data)) return CommandOutcome::failure("Failed to send data: " + *error);
  return CommandOutcome::success();
}

// Has three results: success, failure, or nullopt when the channel did not settle the send at once
// and the caller still has to deal with the data. An unknown channel is a failure, not nullopt.
std::optional<CommandOutcome> send_data_at_once(WebRTCState& state, const std::string& connection_id,
                                                const std::string& channel_label, const std::string& data) {
  const std::string key = WebRTCState::channel_key(connection_id, channel_label);
  auto channel = state.data_channels->find(key);
  if (!channel) return CommandOutcome::failure("Data channel not found: " + key);
  std::optional<std::string> refusal;
  // The refusal is read only after a true result, which covers both a send and a refusal.
  if (!channel->send_at_once(data, refusal)) return std::nullopt;
  if (refusal) return CommandOutcome::failure("Failed to send data: " + *refusal);
  return CommandOutcome::success();
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
