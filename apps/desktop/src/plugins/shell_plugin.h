#pragma once
// "shell": opens web, mail and telephone addresses with the system's default
// handler (never through a command line).
#include <functional>
#include <string>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class ShellPlugin final : public Plugin {
 public:
  // Opens `uri` and calls `done` with an empty text on success or the reason
  // of the failure. Called on the main thread.
  using Launcher = std::function<void(const std::string& uri, std::function<void(std::string)> done)>;

  ShellPlugin();  // launches through GIO's default handler for the address
  explicit ShellPlugin(Launcher launcher) : launcher_(std::move(launcher)) {}

  std::string_view name() const override { return "shell"; }
  std::string page_script() const override;
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;

  // True for the addresses "open" accepts:
  // ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+
  static bool may_open(const std::string& address);

 private:
  Launcher launcher_;
};

}  // namespace tovrin_saphel_desktop_lib::plugins
