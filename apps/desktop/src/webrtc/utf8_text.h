#pragma once
// Reads received bytes as UTF-8 text.
#include <string>
#include <string_view>

namespace tovrin_saphel_desktop_lib::webrtc {

// Returns `bytes` as valid UTF-8: every well-formed sequence is kept and
// every maximal ill-formed subpart is replaced by one U+FFFD, the way
// browsers decode text.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace tovrin_saphel_desktop_lib::webrtc
