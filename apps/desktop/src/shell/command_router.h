#pragma once
// Routing one call from the page: the invoke-key check, the capability check
// of plugin commands, the plugins, the event module, then the command handler.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugin.h"
#include "shell/app_handle.h"
#include "shell/event_hub.h"

namespace tovrin_saphel_desktop_lib::shell {

class CommandRouter {
 public:
  CommandRouter(std::string invoke_key, std::vector<std::unique_ptr<Plugin>>& plugins, EventHub& events,
                CommandHandler handler, PluginHost& host, const AppHandle& app);

  // `message` is the page's {cmd, key, args}. Returns false when the call
  // must get no answer at all (missing or wrong key, malformed message); then
  // `reply` is never called. Otherwise `reply` is called exactly once.
  bool route(Json message, Reply reply);

  // Calls the window answers itself: `commands` returns true when it took
  // the call (and answers it). Set while the window lives.
  using WindowCommands = std::function<bool(const std::string& cmd, const Reply& reply)>;
  void set_window_commands(WindowCommands commands) { window_commands_ = std::move(commands); }

  // Sees every call that passed the key check (end-to-end builds only).
  void set_observer(std::function<void(const std::string&, const Json&)> observer) { observer_ = std::move(observer); }

  // Compares in time independent of where the texts differ.
  static bool key_matches(std::string_view expected, std::string_view given);

 private:
  void route_plugin(const std::string& cmd, const Json& args, const Reply& reply);

  std::string key_;
  std::vector<std::unique_ptr<Plugin>>& plugins_;
  EventHub& events_;
  CommandHandler handler_;
  PluginHost& host_;
  const AppHandle& app_;
  std::function<void(const std::string&, const Json&)> observer_;
  WindowCommands window_commands_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
