/*
 * Turns the stack's numeric states into the strings the bridge reports, with one switch for each
 * kind of state. The functions share no data, so they can be called in any order and from any
 * thread.
 */
#include "webrtc/state_names.h"

#include <gst/webrtc/webrtc.h>

namespace tovrin_saphel_desktop_lib::webrtc {

// The parameter is a plain int, so the compiler does not warn when an enumerator has no case; such
// a state falls through to default.
std::string ice_connection_state_name(int state) {
  switch (state) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_NEW:
      return "New";
    case GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING:
      return "Checking";
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED:
      return "Connected";
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED:
      return "Completed";
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED:
      return "Disconnected";
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED:
      return "Failed";
    case GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED:
      return "Closed";
    default:
      return "Unspecified";
  }
}

// Lower case here, unlike the two ICE functions, and the fallback word differs as well, so the
// spellings are not interchangeable.
std::string peer_connection_state_name(int state) {
  switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_NEW:
      return "new";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
      return "connecting";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
      return "connected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
      return "disconnected";
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
      return "failed";
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
      return "closed";
    default:
      return "unknown";
  }
}

std::string ice_gathering_state_name(int state) {
  switch (state) {
    case GST_WEBRTC_ICE_GATHERING_STATE_NEW:
      return "New";
    case GST_WEBRTC_ICE_GATHERING_STATE_GATHERING:
      return "Gathering";
    case GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE:
      return "Complete";
    default:
      return "Unspecified";
  }
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
