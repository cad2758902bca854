#pragma once
// What the shell hands the setup callback and the command handler: the
// managed state and the command handler's own asynchronous runtime.
#include <functional>
#include <memory>
#include <string>

#include "command_outcome.h"
#include "shell/async_runtime.h"
#include "shell/managed_state.h"

namespace tovrin_saphel_desktop_lib::shell {

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<ManagedState> state) : state_(std::move(state)) {}

  template <class T>
  std::shared_ptr<T> state() const {
    return state_->get<T>();
  }
  // Runs a command on the bridge's runtime, apart from the plugins' work.
  void spawn(std::function<void()> task) const { AsyncRuntime::bridge().spawn(std::move(task)); }

 private:
  std::shared_ptr<ManagedState> state_;
};

// One command call that is not a plugin command.
struct Invoke {
  std::string command;
  Json args;
  std::string window;  // the calling window's label
  Reply reply;         // call exactly once when the call was taken
  const AppHandle& app;
};

// Returns true when it took the call (and will answer it).
using CommandHandler = std::function<bool(Invoke&)>;
// Runs once after the plugins are initialised; false (with a text) fails start-up.
using SetupHook = std::function<bool(const AppHandle&, std::string& error)>;

}  // namespace tovrin_saphel_desktop_lib::shell
