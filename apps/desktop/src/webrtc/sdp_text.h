#pragma once
// Session descriptions as text: checking and parsing what a peer sent, and
// reading the media ids of a description.
#include <gst/sdp/sdp.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tovrin_saphel_desktop_lib::webrtc {

struct SdpMessageFree {
  void operator()(GstSDPMessage* message) const {
    if (message != nullptr) gst_sdp_message_free(message);
  }
};
using SdpMessagePtr = std::unique_ptr<GstSDPMessage, SdpMessageFree>;

// Parses `text` as SDP. The stack's parser accepts nearly anything, so the
// text is first held to the grammar's outline: it starts with "v=0", every
// line is "<letter>=<value>", and it names an origin and a session name.
// Returns the message or why it is not SDP.
std::variant<SdpMessagePtr, std::string> parse_sdp(const std::string& text);

// The "mid" of each media section, in order ("" where a section has none).
std::vector<std::string> media_ids(const GstSDPMessage& message);

}  // namespace tovrin_saphel_desktop_lib::webrtc
