#pragma once
// The registry behind the bridge: the engine every connection comes from,
// and the connection and channel tables, each behind its own lock.
#include <memory>
#include <mutex>
#include <string>

#include "webrtc/connection_link.h"
#include "webrtc/data_channel.h"
#include "webrtc/handle_table.h"
#include "webrtc/peer_connection.h"
#include "webrtc/webrtc_engine.h"

namespace tovrin_saphel_desktop_lib::webrtc {

class WebRTCState {
 public:
  WebRTCState(EventSink sink, const BridgeOptions& options);
  ~WebRTCState();  // closes every connection first
  WebRTCState(const WebRTCState&) = delete;
  WebRTCState& operator=(const WebRTCState&) = delete;

  // The channel key: connection id, ":", label, joined without escaping.
  static std::string channel_key(const std::string& connection_id, const std::string& label) {
    return connection_id + ":" + label;
  }

  WebRtcEngine api;
  HandleTable<PeerConnection> peer_connections;
  std::shared_ptr<ChannelTable> data_channels = std::make_shared<ChannelTable>();
  std::shared_ptr<EventEmitter> events;
  // Set once warm_up has run (or begun) for this state.
  std::once_flag warmed_up;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
