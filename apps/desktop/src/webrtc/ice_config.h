#pragma once
// The ICE servers of every bridge connection, in the form webrtcbin takes.
#include <optional>
#include <string>
#include <vector>

namespace tovrin_saphel_desktop_lib::webrtc {

// The servers as the build settings list them ("stun:host:port",
// "turn:host:port?transport=udp").
struct IceServerSettings {
  std::vector<std::string> stun_urls;
  std::vector<std::string> turn_urls;
  std::string turn_username;
  std::string turn_credential;  // empty: no TURN relay is used
};

// What webrtcbin is given: at most one STUN server ("stun://host:port") and
// any number of TURN servers ("turn://user:password@host:port?transport=udp",
// user and password escaped).
struct IceServerConfig {
  std::optional<std::string> stun_server;
  std::vector<std::string> turn_servers;
};

// webrtcbin supports a single STUN server: the first listed is used, later
// ones are skipped. URLs of an unknown scheme are skipped.
IceServerConfig to_webrtcbin_config(const IceServerSettings& settings);

// The servers compiled in from the build settings and the build's
// SAPHEL_TURN_CREDENTIAL.
IceServerSettings built_in_ice_settings();

}  // namespace tovrin_saphel_desktop_lib::webrtc
