#pragma once
// The callbacks every bridge connection carries, from webrtcbin and from
// the transports under its SCTP association, turned into the page's events
// and the bridge's diagnostic lines.
#include <gst/gst.h>

#include <memory>
#include <vector>

#include "webrtc/connection_link.h"
#include "webrtc/glib_handles.h"

namespace tovrin_saphel_desktop_lib::webrtc {

// Installs, in this order: local candidate, ICE gathering state, incoming
// data channel. Returns the handler ids. (The ICE connection state comes
// from the transports, below: webrtcbin's own stays "new" on a connection
// that carries data channels only. The peer connection state is made from
// the same transports, so the two reports always agree.)
std::vector<gulong> install_connection_callbacks(GstElement* webrtcbin, const std::shared_ptr<ConnectionLink>& link);

// The ICE and DTLS transports that carry a connection's data channels,
// watched for state changes.
class TransportWatch {
 public:
  // Null while webrtcbin has no SCTP transport yet (before negotiation).
  static std::unique_ptr<TransportWatch> start(GstElement* webrtcbin, const std::shared_ptr<ConnectionLink>& link);
  ~TransportWatch();
  TransportWatch(const TransportWatch&) = delete;
  TransportWatch& operator=(const TransportWatch&) = delete;

  struct Token {
    explicit Token() = default;
  };
  TransportWatch(Token, GObjectPtr<GObject> ice, GObjectPtr<GObject> dtls);

 private:
  GObjectPtr<GObject> ice_;
  GObjectPtr<GObject> dtls_;
  gulong ice_handler_ = 0;
  gulong dtls_handler_ = 0;
};

// The peer connection state that the ICE and DTLS transport states make,
// following the browser's rules for a connection with one transport.
int peer_state_from_transports(int ice_state, int dtls_state);

}  // namespace tovrin_saphel_desktop_lib::webrtc
