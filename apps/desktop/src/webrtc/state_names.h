#pragma once
// The names under which the bridge reports the stack's states.
#include <string>

namespace tovrin_saphel_desktop_lib::webrtc {

// "New", "Checking", "Connected", "Completed", "Disconnected", "Failed",
// "Closed"; anything else "Unspecified".
std::string ice_connection_state_name(int state);
// "new", "connecting", "connected", "disconnected", "failed", "closed";
// anything else "unknown" (the browser's spelling of the peer state).
std::string peer_connection_state_name(int state);
// "New", "Gathering", "Complete"; anything else "Unspecified".
std::string ice_gathering_state_name(int state);

}  // namespace tovrin_saphel_desktop_lib::webrtc
