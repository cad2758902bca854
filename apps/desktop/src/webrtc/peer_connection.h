#pragma once
// One native peer connection: a pipeline of its own holding one webrtcbin,
// its callbacks, and the requests the commands make of it.
#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>

#include "webrtc/connection_events.h"
#include "webrtc/connection_link.h"
#include "webrtc/promise_wait.h"
#include "webrtc/sdp_text.h"

namespace tovrin_saphel_desktop_lib::webrtc {

class PeerConnection {
 public:
  // Builds and starts the connection, or says why it could not.
  static std::variant<std::shared_ptr<PeerConnection>, std::string> create(const WebRtcEngine& engine,
                                                                           std::shared_ptr<ConnectionLink> link);
  ~PeerConnection();
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  const std::shared_ptr<ConnectionLink>& link() const { return link_; }

  // Hands a new promise to webrtcbin through `emit` and waits for the
  // answer (refused at once when the connection is closed).
  PromiseReply request(const std::function<void(GstElement*, GstPromise*)>& emit);

  // Runs `call` on the live webrtcbin; false when the connection is closed.
  bool with_webrtcbin(const std::function<void(GstElement*)>& call);

  // Remembers the media ids of the description about to become local (the
  // candidates gathered for it name their section by them).
  void set_local_media_ids(std::vector<std::string> ids);
  // Remembers the media ids of the description about to become remote and
  // returns the candidates that waited for them, with their m-line index.
  std::vector<std::pair<guint, std::string>> set_remote_media_ids(std::vector<std::string> ids);
  // The m-line index for a remote candidate. When only a media id is given
  // and no remote description is known yet, the candidate is kept for
  // set_remote_media_ids and nullopt comes back with `deferred` set.
  std::variant<guint, std::string> mline_for(const std::optional<std::string>& mid,
                                             const std::optional<std::uint16_t>& index, const std::string& candidate,
                                             bool& deferred);

  // Starts watching the transports once webrtcbin has made them.
  void watch_transports();

  // Stops the connection and everything in it. Idempotent; returns the
  // stack's error when the pipeline would not stop.
  std::optional<std::string> close();

  struct Token {
    explicit Token() = default;
  };
  PeerConnection(Token, std::shared_ptr<ConnectionLink> link);

 private:
  std::shared_ptr<ConnectionLink> link_;
  GObjectPtr<GstElement> pipeline_;
  GstElement* webrtcbin_ = nullptr;  // owned by the pipeline
  std::vector<gulong> handlers_;
  PendingWaits waits_;

  // Held shared while a call goes into webrtcbin, exclusively to mark it closed.
  std::shared_mutex lifecycle_;
  bool closed_ = false;
  std::optional<std::string> close_error_;

  std::mutex negotiation_mutex_;
  std::optional<std::vector<std::string>> remote_mids_;
  std::vector<std::pair<std::string, std::string>> deferred_candidates_;  // mid, candidate
  std::unique_ptr<TransportWatch> transports_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
