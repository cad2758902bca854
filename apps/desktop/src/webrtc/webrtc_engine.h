#pragma once
// The factory every bridge connection comes from: GStreamer set up once,
// the webrtcbin and ICE elements present, and the connection settings that
// all connections share.
#include <gst/gst.h>

#include <chrono>
#include <memory>

#include "webrtc/glib_handles.h"
#include "webrtc/ice_config.h"
#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib::webrtc {

struct BridgeOptions {
  // Connections use no STUN or TURN server and gather host candidates on
  // 127.0.0.1 only (tests and benchmarks on one machine).
  bool loopback_only = false;
  // How long a command waits for the stack to answer one request.
  std::chrono::milliseconds stack_reply_limit{15000};
  // How long closing a connection waits for its open channels to finish
  // closing (all of them together).
  std::chrono::milliseconds channel_close_limit{1000};
  // How long a connection whose channels were open lingers after closing
  // them, so that the peer receives the last SCTP answers.
  std::chrono::milliseconds close_linger{150};

  // The defaults, with loopback_only taken from the environment variable
  // SAPHEL_WEBRTC_LOOPBACK_ONLY ("1" selects it).
  static BridgeOptions from_environment();
};

// Like make_webrtc_state(sink), with explicit options.
std::shared_ptr<WebRTCState> make_webrtc_state(EventSink sink, const BridgeOptions& options);

class WebRtcEngine {
 public:
  // Throws std::runtime_error("Failed to register interceptors") when
  // GStreamer or its WebRTC elements cannot be loaded.
  explicit WebRtcEngine(const BridgeOptions& options);

  const BridgeOptions& options() const { return options_; }

  // A new webrtcbin configured with the ICE servers (or loopback only), or
  // null when the element cannot be made.
  GstElement* make_webrtcbin(const char* name) const;

 private:
  // Settings of the ICE agent: keepalive checks, and loopback only when asked.
  void configure_agent(GstElement* webrtcbin) const;

  BridgeOptions options_;
  IceServerConfig ice_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
