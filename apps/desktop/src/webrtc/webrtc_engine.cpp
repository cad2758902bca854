#include "webrtc/webrtc_engine.h"

#include <agent.h>
#include <gio/gio.h>

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

bool element_available(const char* factory_name) {
  GstElementFactory* factory = gst_element_factory_find(factory_name);
  if (factory == nullptr) return false;
  gst_object_unref(factory);
  return true;
}

}  // namespace

WebRtcEngine::WebRtcEngine(const BridgeOptions& options) : options_(options) {
  if (options_.loopback_only) return;
  IceServerSettings settings = built_in_ice_settings();
  settings.turn_credential = options_.turn_credential;
  ice_ = to_webrtcbin_config(settings);
}

std::optional<std::string> WebRtcEngine::load() const {
  std::call_once(loaded_, [this] {
    GError* raw = nullptr;
    const bool initialised = gst_init_check(nullptr, nullptr, &raw);
    GErrorPtr error(raw);
    // webrtcbin, its ICE transport (libnice), DTLS and SCTP must all load.
    if (!initialised || !element_available("webrtcbin") || !element_available("nicesrc") ||
        !element_available("dtlsenc") || !element_available("sctpenc"))
      load_error_ = "Failed to register interceptors";
  });
  return load_error_;
}

GstElement* WebRtcEngine::make_webrtcbin(const char* name) const {
  if (load()) return nullptr;
  GstElement* bin = gst_element_factory_make("webrtcbin", name);
  if (bin == nullptr) return nullptr;
  configure_agent(bin);
  if (options_.loopback_only) return bin;
  if (ice_.stun_server) g_object_set(bin, "stun-server", ice_.stun_server->c_str(), nullptr);
  for (const auto& turn : ice_.turn_servers) {
    gboolean added = FALSE;
    g_signal_emit_by_name(bin, "add-turn-server", turn.c_str(), &added);
  }
  return bin;
}

void WebRtcEngine::configure_agent(GstElement* bin) const {
  GstObject* ice_raw = nullptr;
  g_object_get(bin, "ice-agent", &ice_raw, nullptr);
  GObjectPtr<GstObject> ice(ice_raw);
  if (!ice || g_object_class_find_property(G_OBJECT_GET_CLASS(ice.get()), "agent") == nullptr) return;
  NiceAgent* agent_raw = nullptr;
  g_object_get(ice.get(), "agent", &agent_raw, nullptr);
  GObjectPtr<NiceAgent> agent(agent_raw);
  if (!agent) return;
  // Keepalives that expect an answer: a peer that is gone turns the
  // connection "failed" instead of leaving it "connected" for ever.
  g_object_set(agent.get(), "keepalive-conncheck", TRUE, nullptr);
  // Connectivity checks paced 5 ms apart (the least the ICE rules allow)
  // rather than libnice's 20: a connection opens in about half the time.
  g_object_set(agent.get(), "stun-pacing-timer", 5u, nullptr);
  if (!options_.loopback_only) return;
  g_object_set(ice.get(), "ice-tcp", FALSE, nullptr);
  g_object_set(agent.get(), "upnp", FALSE, "ice-tcp", FALSE, nullptr);
  NiceAddress address;
  nice_address_init(&address);
  if (nice_address_set_from_string(&address, "127.0.0.1")) nice_agent_add_local_address(agent.get(), &address);
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
