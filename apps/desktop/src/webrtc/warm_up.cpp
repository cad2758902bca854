// Getting the stack ready before the first connection is asked for.
#include <gst/webrtc/webrtc.h>

#include "webrtc/bridge_state.h"

namespace tovrin_saphel_desktop_lib::webrtc {

void warm_up(WebRTCState& state) {
  std::call_once(state.warmed_up, [&state] {
    if (state.api.load()) return;
    // A connection of its own: its events reach nobody and a channel the
    // remote side might announce is never stored where the page looks.
    auto link = std::make_shared<ConnectionLink>(state.events, std::make_shared<ChannelTable>(), "warm-up",
                                                 state.api.options());
    link->mark_closed();
    auto created = PeerConnection::create(state.api, std::move(link));
    auto* connection = std::get_if<std::shared_ptr<PeerConnection>>(&created);
    if (connection == nullptr) return;
    // A channel and an offer load the ICE, DTLS and SCTP elements and make
    // the process's DTLS certificate (the offer carries its fingerprint),
    // which the first connection would otherwise wait for. The offer is not
    // applied: nothing is gathered and nothing goes on the network.
    (*connection)->with_webrtcbin([](GstElement* webrtcbin) {
      GstWebRTCDataChannel* channel = nullptr;
      g_signal_emit_by_name(webrtcbin, "create-data-channel", "warm-up", nullptr, &channel);
      if (channel != nullptr) g_object_unref(channel);
    });
    (*connection)->request([](GstElement* webrtcbin, GstPromise* promise) {
      g_signal_emit_by_name(webrtcbin, "create-offer", nullptr, promise);
    });
    (*connection)->close();
  });
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
