// webrtc_create_connection, webrtc_close_connection and closing everything.
#include <thread>

#include "webrtc/bridge_state.h"

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

// Closes the channels in order, then waits for the open ones to finish
// closing, all within one time limit (a peer that is gone never answers).
void close_channels(WebRTCState& state, const std::vector<std::shared_ptr<DataChannel>>& channels) {
  std::vector<DataChannel*> open;
  for (const auto& channel : channels)
    if (channel->begin_close()) open.push_back(channel.get());
  if (open.empty()) return;
  const auto& options = state.api.options();
  const auto deadline = std::chrono::steady_clock::now() + options.channel_close_limit;
  for (DataChannel* channel : open) channel->wait_closed(deadline);
  // The last SCTP packets (the answers to the peer's own stream resets) are
  // still on their way out; a browser peer sees its channels close only once
  // they arrive, so the transport lingers a moment before it stops.
  std::this_thread::sleep_for(options.close_linger);
}

}  // namespace

CommandOutcome create_connection(WebRTCState& state, const std::string& connection_id) {
  auto link = std::make_shared<ConnectionLink>(state.events, state.data_channels, connection_id, state.api.options());
  auto created = PeerConnection::create(state.api, std::move(link));
  if (auto* error = std::get_if<std::string>(&created))
    return CommandOutcome::failure("Failed to create peer connection: " + *error);
  // An earlier connection under the same id is dropped here, outside the lock.
  auto replaced = state.peer_connections.put(connection_id, std::move(std::get<0>(created)));
  replaced.reset();
  return CommandOutcome::success();
}

CommandOutcome close_connection(WebRTCState& state, const std::string& connection_id) {
  // Events of the connection stop from here on, and channels the remote
  // peer announces from now are no longer stored.
  if (auto connection = state.peer_connections.find(connection_id)) connection->link()->mark_closed();
  auto channels = state.data_channels->take_prefixed(connection_id + ":");
  close_channels(state, channels);
  channels.clear();
  auto connection = state.peer_connections.take(connection_id);
  if (!connection) return CommandOutcome::success();
  if (auto error = connection->close()) return CommandOutcome::failure("Failed to close connection: " + *error);
  return CommandOutcome::success();
}

void close_all(WebRTCState& state) {
  // All at once: each close may wait a moment for its channels, and a window
  // that is closing should not wait for them one after another.
  std::vector<std::thread> closers;
  for (const auto& id : state.peer_connections.keys())
    closers.emplace_back([&state, id] { close_connection(state, id); });
  for (auto& closer : closers) closer.join();
  // Channels whose connection id is no longer (or never was) registered.
  close_channels(state, state.data_channels->take_all());
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
