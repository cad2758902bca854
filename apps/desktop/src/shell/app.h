#pragma once
// The application builder: the invoke key and bootstrap, the plugins in
// registration order, the managed state, the setup callback and the command
// handler; then run() builds the window "main" and runs the event loop.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugin.h"
#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/event_hub.h"

typedef struct _WebKitWebView WebKitWebView;

namespace tovrin_saphel_desktop_lib::shell {

// How long the process waits, once its window has closed, for work the page
// started to finish; then it ends whatever still runs.
inline constexpr std::chrono::seconds kQuitGrace{10};

// Observers for builds that drive the host from outside (end-to-end tests,
// benchmarks). The shipped executable passes none.
struct Observers {
  // Every call that passed the key check, before it is routed.
  std::function<void(const std::string& cmd, const Json& args)> on_call;
  // The window and its web view, before the first page is loaded.
  std::function<void(GtkWindow*, WebKitWebView*)> on_window;
  // Answers, in place of the user, whether to close the window although the
  // page asks to stay (test builds); true closes it.
  std::function<bool()> on_close_question;
  // A collection of the page's garbage that the host asked for has run.
  std::function<void()> on_page_collected;
};

class Builder {
 public:
  Builder(std::string invoke_key, std::string bootstrap_script);

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    state_->manage<T>(std::move(value));
    return *this;
  }
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);
  // Runs whenever the page's document goes away (reload, window closed).
  Builder& on_page_unload(std::function<void()> hook);
  Builder& observers(Observers observers);

  // The hub that carries events to the page; usable before run().
  std::shared_ptr<EventHub> events() const { return events_; }

  // Builds the application and runs the event loop on the calling (main)
  // thread until the window closes, then lets running work finish within
  // kQuitGrace (past it, the process ends there with status 0). Returns the
  // error when the application could not be built.
  std::optional<std::string> run(AppContext context);

 private:
  std::string key_;
  std::string bootstrap_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::shared_ptr<ManagedState> state_ = std::make_shared<ManagedState>();
  SetupHook setup_;
  CommandHandler handler_;
  std::vector<std::function<void()>> unload_hooks_;
  Observers observers_;
  std::shared_ptr<EventHub> events_ = std::make_shared<EventHub>();
};

}  // namespace tovrin_saphel_desktop_lib::shell
