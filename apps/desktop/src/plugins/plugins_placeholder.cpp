// Placeholder plugins until their commands land: registered in order, each
// answering every command with a clear "not available yet" error.
#include <string>

#include "plugins/page_scripts.h"
#include "plugins/plugins.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace {
class PlaceholderPlugin final : public Plugin {
 public:
  explicit PlaceholderPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  std::string page_script() const override {
    if (name_ == "shell") return std::string(link_click_script());
    if (name_ == "dialog") return std::string(alert_confirm_script());
    return {};
  }
  bool invoke(PluginHost&, const PluginCall& call, Reply reply) override {
    reply(CommandOutcome::failure("plugin " + name_ + " cannot run " + call.command + " yet"));
    return true;
  }

 private:
  std::string name_;
};
}  // namespace

std::vector<std::unique_ptr<Plugin>> make_plugins() {
  std::vector<std::unique_ptr<Plugin>> list;
  for (const char* name : {"shell", "fs", "dialog", "store", "http", "updater", "process"}) {
    list.push_back(std::make_unique<PlaceholderPlugin>(name));
  }
  return list;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
