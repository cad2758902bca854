#pragma once
// What the shell offers its plugins: the runtime, the main thread, the window
// and the user's folders.
#include <string>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::shell {

// ${XDG_DATA_HOME:-$HOME/.local/share}/<identifier>
std::filesystem::path app_data_dir_for(const std::string& identifier);
// $HOME, or the account's home folder when HOME is unset.
std::filesystem::path user_home_dir();

class HostServices final : public PluginHost {
 public:
  explicit HostServices(std::string identifier) : identifier_(std::move(identifier)) {}

  void spawn(std::function<void()> task) override;
  void run_on_main(std::function<void()> task) override;
  GtkWindow* main_window() override { return window_; }
  std::filesystem::path app_data_dir() const override { return app_data_dir_for(identifier_); }
  std::filesystem::path home_dir() const override { return user_home_dir(); }

  void set_main_window(GtkWindow* window) { window_ = window; }

 private:
  std::string identifier_;
  GtkWindow* window_ = nullptr;
};

}  // namespace tovrin_saphel_desktop_lib::shell
