#pragma once
// The bridge's diagnostic lines on standard error.
#include <string_view>

namespace tovrin_saphel_desktop_lib::webrtc {

inline constexpr std::string_view kLogTag = "[webrtc]";

// Writes "[webrtc] " + text as one whole line, never interleaved with
// another diagnostic line of the bridge.
void log_line(std::string_view text);

}  // namespace tovrin_saphel_desktop_lib::webrtc
