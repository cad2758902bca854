/*
 * Checks a session description's text line by line, hands it to GStreamer's SDP parser, and reads
 * the media ids out of a parsed message. The outline check runs first, so the parser sees only
 * text that passed it, and a refusal comes back as a sentence in the string side of the variant.
 */
#include "webrtc/sdp_text.h"

#include <cctype>
#include <sstream>

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

std::string check_outline(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::size_t number = 0;
  bool has_origin = false, has_name = false;
  while (std::getline(lines, line)) {
    // getline leaves the carriage return of a CRLF ending in place; with it, "v=0\r" would not
    // equal "v=0".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number;
    if (line.empty()) continue;
    if (number == 1 && line != "v=0") return "the description does not start with \"v=0\"";
    // The size test comes first so that line[1] exists, and the cast keeps islower from getting a
    // negative char.
    if (line.size() < 2 || line[1] != '=' || !std::islower(static_cast<unsigned char>(line[0])))
      return "line " + std::to_string(number) + " is not a \"<type>=<value>\" line";
    has_origin = has_origin || line[0] == 'o';
    has_name = has_name || line[0] == 's';
  }
  if (number == 0) return "the description is empty";
  if (!has_origin) return "the description has no origin line";
  if (!has_name) return "the description has no session name line";
  return {};
}

}  // namespace

std::variant<SdpMessagePtr, std::string> parse_sdp(const std::string& text) {
  if (std::string problem = check_outline(text); !problem.empty()) return problem;
  GstSDPMessage* raw = nullptr;
  if (gst_sdp_message_new(&raw) != GST_SDP_OK) return std::string("out of memory");
  // Owned from here on, so a failed parse below frees the message too.
  SdpMessagePtr message(raw);
  if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.data()), static_cast<guint>(text.size()),
                                   message.get()) != GST_SDP_OK)
    return std::string("the description could not be parsed");
  return message;
}

std::vector<std::string> media_ids(const GstSDPMessage& message) {
  std::vector<std::string> ids;
  const guint count = gst_sdp_message_medias_len(&message);
  for (guint i = 0; i < count; ++i) {
    const GstSDPMedia* media = gst_sdp_message_get_media(&message, i);
    const gchar* mid = gst_sdp_media_get_attribute_val(media, "mid");
    // A section without a mid keeps its place, so entry i belongs to media section i.
    ids.emplace_back(mid != nullptr ? mid : "");
  }
  return ids;
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
