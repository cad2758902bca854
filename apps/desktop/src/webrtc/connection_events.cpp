/*
 * Turns webrtcbin's signals and the state changes of the ICE and DTLS transports beneath it into
 * page events, log lines and stored channels. The callbacks work on the ConnectionLink passed as
 * their user data, not on the connection object. The webrtcbin handlers can go in at once, while
 * the transport watch can start only when the SCTP transport exists. Both transport callbacks then
 * feed one function, which compares the new states with those kept in the link and reports
 * differences only. The link's transport mutex guards that comparison and the reports that follow
 * from it.
 */
#include "webrtc/connection_events.h"

#include <gst/webrtc/webrtc.h>

#include <string>

#include "webrtc/data_channel.h"
#include "webrtc/diagnostics.h"
#include "webrtc/state_names.h"

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

void on_ice_candidate(GstElement*, guint mline_index, const gchar* candidate, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ConnectionLink>(user_data);
  // The end of gathering carries no candidate and raises no event.
  if (candidate == nullptr || *candidate == '\0') return;
  std::string line = candidate;
  // The prefix is optional: "a=candidate:1 1 UDP ..." and "candidate:1 1 UDP ..." both leave here
  // in the second form.
  if (line.rfind("a=", 0) == 0) line.erase(0, 2);
  if (line.rfind("candidate:", 0) != 0) return;  // not a candidate line: nothing to report
  std::string mid;
  {
    // The id is copied under the lock and the event goes out after its release, because emit may
    // run the sink on this very thread. An index past the stored ids leaves sdpMid empty, and the
    // candidate is still reported with its m-line index.
    std::lock_guard lock(link.mids_mutex);
    if (mline_index < link.local_mids.size()) mid = link.local_mids[mline_index];
  }
  link.emit("ice-candidate", Json{{"candidate", line}, {"sdpMid", mid}, {"sdpMLineIndex", mline_index}});
}

void on_gathering_state(GstElement* webrtcbin, GParamSpec*, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ConnectionLink>(user_data);
  GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
  g_object_get(webrtcbin, "ice-gathering-state", &state, nullptr);
  log_line("ICE gathering state: " + ice_gathering_state_name(state) + " for " + link.connection_id);
}

void on_data_channel(GstElement*, GstWebRTCDataChannel* channel, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ConnectionLink>(user_data);
  // The link is reached through the shared context; copy its handle for the
  // channel's own callbacks.
  auto shared = *static_cast<std::shared_ptr<ConnectionLink>*>(user_data);
  // The order matters: attach installs the callbacks, put_if makes the channel findable, and only
  // then does registered() let its opening reach the page. A channel that is not stored never gets
  // registered(), so it reports nothing.
  auto attached = DataChannel::attach(channel, shared);
  std::shared_ptr<DataChannel> replaced;
  // A channel announced while the connection is closing is not stored: the
  // closing command has already taken the connection's channels.
  if (link.channels->put_if(
          link.connection_id + ":" + attached->label(), attached, [&] { return !link.is_closed(); }, replaced))
    attached->registered();
}

// Reports what changed; call with the link's transport lock held, so that
// the reports of one connection keep their order.
void report_transport_states(ConnectionLink& link, int ice_state, int dtls_state) {
  // Each transport callback passes the other transport's stored state back in, so a DTLS change
  // arrives with an equal ICE state and skips this block.
  if (ice_state != link.ice_state) {
    link.ice_state = ice_state;
    const std::string name = ice_connection_state_name(ice_state);
    log_line("ICE connection state: " + name);
    link.emit("ice-connection-state", Json{{"state", name}});
  }
  link.dtls_state = dtls_state;
  const int peer_state = peer_state_from_transports(link.ice_state, link.dtls_state);
  // Several pairs of transport states make the same peer state. With DTLS connected, ICE going
  // from connected to completed emits "ice-connection-state" but no "connection-state".
  if (peer_state != link.reported_peer_state) {
    link.reported_peer_state = peer_state;
    const std::string name = peer_connection_state_name(peer_state);
    log_line("Peer connection state: " + name + " for " + link.connection_id);
    link.emit("connection-state", Json{{"state", name}});
  }
}

// Serves both transport kinds, as each has an enum property called "state"; the result stays a
// plain int so that one link and one report function can handle either.
int read_state(GObject* transport) {
  gint state = 0;
  g_object_get(transport, "state", &state, nullptr);
  return state;
}

void on_ice_transport_state(GObject* transport, GParamSpec*, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ConnectionLink>(user_data);
  const int state = read_state(transport);
  // The property is read before locking, so GObject code does not run under the transport mutex.
  // The stored state of the other transport is read in the call below and therefore needs the
  // lock.
  std::lock_guard lock(link.transport_mutex);
  report_transport_states(link, state, link.dtls_state);
}

void on_dtls_transport_state(GObject* transport, GParamSpec*, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ConnectionLink>(user_data);
  const int state = read_state(transport);
  std::lock_guard lock(link.transport_mutex);
  report_transport_states(link, link.ice_state, state);
}

// g_object_get returns a new reference, which the smart pointer takes over. A null parent gives a
// null child, so lookups can be chained and checked once at the end.
template <typename T>
GObjectPtr<GObject> child_object(gpointer parent, const char* property) {
  if (parent == nullptr) return nullptr;
  T* child = nullptr;
  g_object_get(parent, property, &child, nullptr);
  return GObjectPtr<GObject>(G_OBJECT(child));
}

}  // namespace

// The tests run from strongest to weakest and the first match wins, so their order is part of the
// rule. A failure on either transport outweighs anything the other one says.
int peer_state_from_transports(int ice, int dtls) {
  if (ice == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED || dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED)
    return GST_WEBRTC_PEER_CONNECTION_STATE_FAILED;
  // A lost ICE path counts even while DTLS still says connected, so this has to come before the
  // connected test.
  if (ice == GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED) return GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED;
  if (ice == GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED && dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED)
    return GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED;
  // Both closed has already returned above, so at least one transport is new here; ICE closed with
  // DTLS new, for example, gives new.
  if ((ice == GST_WEBRTC_ICE_CONNECTION_STATE_NEW || ice == GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED) &&
      (dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW || dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED))
    return GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
  // Connected: every transport connected (or completed) or closed. A
  // transport the remote peer closed (DTLS close_notify) still counts as
  // connected: the state never goes back to "connecting" once connected.
  if ((ice == GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED || ice == GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED ||
       ice == GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED) &&
      (dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED || dtls == GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED))
    return GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED;
  // What remains is a mix still on its way, such as ICE connected with DTLS connecting, or ICE
  // checking with DTLS new.
  return GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING;
}

std::vector<gulong> install_connection_callbacks(GstElement* webrtcbin, const std::shared_ptr<ConnectionLink>& link) {
  return {
      connect_with_context(webrtcbin, "on-ice-candidate", G_CALLBACK(on_ice_candidate), link),
      connect_with_context(webrtcbin, "notify::ice-gathering-state", G_CALLBACK(on_gathering_state), link),
      connect_with_context(webrtcbin, "on-data-channel", G_CALLBACK(on_data_channel), link),
  };
}

TransportWatch::TransportWatch(Token, GObjectPtr<GObject> ice, GObjectPtr<GObject> dtls)
    : ice_(std::move(ice)), dtls_(std::move(dtls)) {}

std::unique_ptr<TransportWatch> TransportWatch::start(GstElement* webrtcbin,
                                                      const std::shared_ptr<ConnectionLink>& link) {
  // The chain runs downwards: webrtcbin owns the SCTP transport, which runs over DTLS, which runs
  // over ICE. A missing link anywhere leaves the later pointers null.
  auto sctp = child_object<GstWebRTCSCTPTransport>(webrtcbin, "sctp-transport");
  auto dtls = child_object<GstWebRTCDTLSTransport>(sctp.get(), "transport");
  auto ice = child_object<GstWebRTCICETransport>(dtls.get(), "transport");
  if (!ice || !dtls) return nullptr;
  auto watch = std::make_unique<TransportWatch>(Token{}, std::move(ice), std::move(dtls));
  // The handlers go in before the current states are read. The other way round, a change between
  // reading and connecting would be missed; this way it may be seen twice, and the comparison in
  // report_transport_states drops the repeat.
  watch->ice_handler_ =
      connect_with_context(watch->ice_.get(), "notify::state", G_CALLBACK(on_ice_transport_state), link);
  watch->dtls_handler_ =
      connect_with_context(watch->dtls_.get(), "notify::state", G_CALLBACK(on_dtls_transport_state), link);
  // Whatever happened before the watch began.
  const int ice_state = read_state(watch->ice_.get());
  const int dtls_state = read_state(watch->dtls_.get());
  std::lock_guard lock(link->transport_mutex);
  report_transport_states(*link, ice_state, dtls_state);
  return watch;
}

// An id of 0 means the handler was never connected. The members are destroyed after this body, so
// both transports are still referenced while their handlers are removed.
TransportWatch::~TransportWatch() {
  if (ice_handler_ != 0) g_signal_handler_disconnect(ice_.get(), ice_handler_);
  if (dtls_handler_ != 0) g_signal_handler_disconnect(dtls_.get(), dtls_handler_);
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
