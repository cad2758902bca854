#include "webrtc/ice_config.h"

#include <glib.h>

#include <string_view>

#include "webrtc/glib_handles.h"
#include "webrtc_ice_settings.h"  // generated from the build settings

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

std::optional<std::string> strip_scheme(std::string_view url, std::string_view scheme) {
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

std::string escape_userinfo(const std::string& text) {
  GCharPtr escaped(g_uri_escape_string(text.c_str(), nullptr, FALSE));
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace

IceServerConfig to_webrtcbin_config(const IceServerSettings& settings) {
  IceServerConfig config;
  for (const auto& url : settings.stun_urls) {
    if (auto rest = strip_scheme(url, "stun:")) {
      config.stun_server = "stun://" + *rest;
      break;
    }
  }
  if (settings.turn_credential.empty()) return config;
  const std::string userinfo =
      escape_userinfo(settings.turn_username) + ":" + escape_userinfo(settings.turn_credential) + "@";
  for (const auto& url : settings.turn_urls) {
    if (auto rest = strip_scheme(url, "turns:")) {
      config.turn_servers.push_back("turns://" + userinfo + *rest);
    } else if (auto plain = strip_scheme(url, "turn:")) {
      config.turn_servers.push_back("turn://" + userinfo + *plain);
    }
  }
  return config;
}

IceServerSettings built_in_ice_settings() {
  IceServerSettings settings;
  for (const char* url : kBuiltInStunUrls)
    if (url != nullptr) settings.stun_urls.emplace_back(url);
  for (const char* url : kBuiltInTurnUrls)
    if (url != nullptr) settings.turn_urls.emplace_back(url);
  settings.turn_username = kBuiltInTurnUsername;
  settings.turn_credential = kBuiltInTurnCredential;
  return settings;
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
