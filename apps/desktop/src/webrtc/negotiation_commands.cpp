// webrtc_create_offer, webrtc_create_answer, webrtc_set_remote_description
// and webrtc_add_ice_candidate.
#include <gst/webrtc/webrtc.h>

#include <memory>

#include "webrtc/bridge_state.h"

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

struct DescriptionFree {
  void operator()(GstWebRTCSessionDescription* description) const {
    if (description != nullptr) gst_webrtc_session_description_free(description);
  }
};
using DescriptionPtr = std::unique_ptr<GstWebRTCSessionDescription, DescriptionFree>;

CommandOutcome not_found() { return CommandOutcome::failure("Connection not found"); }

std::string sdp_as_text(const GstSDPMessage* message) {
  GCharPtr text(gst_sdp_message_as_text(message));
  return text ? std::string(text.get()) : std::string();
}

// Creates an offer or an answer, makes it the local description and
// returns it as it was created.
CommandOutcome create_local_description(WebRTCState& state, const std::string& connection_id, bool offer) {
  auto connection = state.peer_connections.find(connection_id);
  if (!connection) return not_found();
  const char* kind = offer ? "offer" : "answer";
  const std::string create_failed = offer ? "Failed to create offer: " : "Failed to create answer: ";

  auto created = connection->request([&](GstElement* webrtcbin, GstPromise* promise) {
    g_signal_emit_by_name(webrtcbin, offer ? "create-offer" : "create-answer", nullptr, promise);
  });
  if (created.failure()) return CommandOutcome::failure(create_failed + *created.failure());
  GstWebRTCSessionDescription* raw = nullptr;
  if (created.structure() != nullptr)
    gst_structure_get(created.structure(), kind, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &raw, nullptr);
  DescriptionPtr description(raw);
  if (!description || description->sdp == nullptr)
    return CommandOutcome::failure(create_failed + "the stack returned no description");
  const std::string sdp = sdp_as_text(description->sdp);

  connection->set_local_media_ids(media_ids(*description->sdp));
  auto applied = connection->request([&](GstElement* webrtcbin, GstPromise* promise) {
    g_signal_emit_by_name(webrtcbin, "set-local-description", description.get(), promise);
  });
  if (applied.failure()) return CommandOutcome::failure("Failed to set local description: " + *applied.failure());
  connection->watch_transports();
  return CommandOutcome::success(Json{{"type", kind}, {"sdp", sdp}});
}

}  // namespace

CommandOutcome create_offer(WebRTCState& state, const std::string& connection_id) {
  return create_local_description(state, connection_id, true);
}

CommandOutcome create_answer(WebRTCState& state, const std::string& connection_id) {
  return create_local_description(state, connection_id, false);
}

CommandOutcome set_remote_description(WebRTCState& state, const std::string& connection_id,
                                      const SessionDescription& description) {
  auto connection = state.peer_connections.find(connection_id);
  if (!connection) return not_found();
  GstWebRTCSDPType type;
  if (description.type == "offer") {
    type = GST_WEBRTC_SDP_TYPE_OFFER;
  } else if (description.type == "answer") {
    type = GST_WEBRTC_SDP_TYPE_ANSWER;
  } else if (description.type == "pranswer") {
    type = GST_WEBRTC_SDP_TYPE_PRANSWER;
  } else {
    return CommandOutcome::failure("Invalid SDP type: " + description.type);
  }
  auto parsed = parse_sdp(description.sdp);
  if (auto* error = std::get_if<std::string>(&parsed)) return CommandOutcome::failure("Failed to parse SDP: " + *error);
  auto message = std::move(std::get<SdpMessagePtr>(parsed));
  auto mids = media_ids(*message);
  DescriptionPtr remote(gst_webrtc_session_description_new(type, message.release()));

  auto applied = connection->request([&](GstElement* webrtcbin, GstPromise* promise) {
    g_signal_emit_by_name(webrtcbin, "set-remote-description", remote.get(), promise);
  });
  if (applied.failure()) return CommandOutcome::failure("Failed to set remote description: " + *applied.failure());
  // Candidates that named their section only by its id can go in now.
  for (auto& [mline, candidate] : connection->set_remote_media_ids(std::move(mids))) {
    connection->with_webrtcbin([&, mline = mline](GstElement* webrtcbin) {
      g_signal_emit_by_name(webrtcbin, "add-ice-candidate", mline, candidate.c_str());
    });
  }
  connection->watch_transports();
  return CommandOutcome::success();
}

CommandOutcome add_ice_candidate(WebRTCState& state, const std::string& connection_id, const IceCandidate& candidate) {
  auto connection = state.peer_connections.find(connection_id);
  if (!connection) return not_found();
  std::string line = candidate.candidate;
  if (line.rfind("a=", 0) == 0) line.erase(0, 2);
  // The empty candidate marks the end of the peer's candidates; the ICE
  // agent needs no word of it.
  if (line.empty()) return CommandOutcome::success();
  if (line.rfind("candidate:", 0) != 0)
    return CommandOutcome::failure("Failed to add ICE candidate: not a candidate line: " + candidate.candidate);
  bool deferred = false;
  auto mline = connection->mline_for(candidate.sdpMid, candidate.sdpMLineIndex, line, deferred);
  if (auto* error = std::get_if<std::string>(&mline))
    return CommandOutcome::failure("Failed to add ICE candidate: " + *error);
  if (deferred) return CommandOutcome::success();
  const bool added = connection->with_webrtcbin([&](GstElement* webrtcbin) {
    g_signal_emit_by_name(webrtcbin, "add-ice-candidate", std::get<guint>(mline), line.c_str());
  });
  if (!added) return CommandOutcome::failure("Failed to add ICE candidate: the connection was closed");
  return CommandOutcome::success();
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
