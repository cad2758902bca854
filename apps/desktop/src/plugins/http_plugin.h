#pragma once
// "http": registered, but its scope allows no address, so every request fails.
// The page reaches the network through the web view's own fetch and WebSocket.
#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class HttpPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "http"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;
};

}  // namespace tovrin_saphel_desktop_lib::plugins
