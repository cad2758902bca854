#pragma once
// The factory every bridge connection comes from: GStreamer set up once, on
// first use (nothing of it is loaded before the first connection), the
// webrtcbin and ICE elements present, and the connection settings that all
// connections share.
#include <gst/gst.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "webrtc/bridge_options.h"
#include "webrtc/glib_handles.h"
#include "webrtc/ice_config.h"
#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib::webrtc {

class WebRtcEngine {
 public:
  // Loads nothing: GStreamer is set up by the first load().
  explicit WebRtcEngine(const BridgeOptions& options);

  const BridgeOptions& options() const { return options_; }

  // Sets GStreamer up and checks that webrtcbin and the elements under it
  // can be made, once; later calls give the same answer. Returns "Failed to
  // register interceptors" when they cannot.
  std::optional<std::string> load() const;

  // A new webrtcbin configured with the ICE servers (or loopback only), or
  // null when the element cannot be made (or the stack cannot be loaded).
  GstElement* make_webrtcbin(const char* name) const;

 private:
  // Settings of the ICE agent: keepalive checks, and loopback only when asked.
  void configure_agent(GstElement* webrtcbin) const;

  BridgeOptions options_;
  IceServerConfig ice_;
  mutable std::once_flag loaded_;
  mutable std::optional<std::string> load_error_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
