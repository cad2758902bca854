#pragma once
// What a plugin is to the shell, and what the shell offers a plugin.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "command_outcome.h"

typedef struct _GtkWindow GtkWindow;

namespace tovrin_saphel_desktop_lib {

class PluginHost {
 public:
  virtual ~PluginHost() = default;
  // Runs work on the shared asynchronous runtime (a pool of worker threads).
  virtual void spawn(std::function<void()> task) = 0;
  // Runs work on the main (GTK) thread, after the current dispatch returns.
  virtual void run_on_main(std::function<void()> task) = 0;
  // The window "main"; null while there is none (unit tests).
  virtual GtkWindow* main_window() = 0;
  // The application's own data folder ($XDG_DATA_HOME/<identifier>).
  virtual std::filesystem::path app_data_dir() const = 0;
  // The user's home folder, as the file scope sees it.
  virtual std::filesystem::path home_dir() const = 0;
};

struct PluginCall {
  std::string command;  // the part after "|" in "plugin:<name>|<command>"
  Json args;            // the call's argument object
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  // The identifier, as in "plugin:<name>|...".
  virtual std::string_view name() const = 0;
  // Script the page runs at document start (empty for none).
  virtual std::string page_script() const { return {}; }
  // Called once, in registration order, when the application is built.
  virtual void initialize(PluginHost&) {}
  // Called on the main thread after the invoke key and the capability were
  // checked. Returns false when the plugin has no such command (the shell then
  // rejects the call with "Command {name} not found"); otherwise `reply` is
  // called exactly once, from any thread.
  virtual bool invoke(PluginHost& host, const PluginCall& call, Reply reply) = 0;
};

}  // namespace tovrin_saphel_desktop_lib
