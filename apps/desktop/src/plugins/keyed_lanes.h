#pragma once
// Work on the host's pool that keeps the page's order per key (a file, the
// vault's one entry): tasks of the same key run one after another, in the
// order they were handed in; tasks of other keys run alongside. Two quick
// writes of one file thus end with the later one, whichever thread gets to
// it first.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class KeyedLanes {
 public:
  void run(PluginHost& host, std::string key, std::function<void()> task);

 private:
  struct State {
    std::mutex mutex;
    // Keys with a task running; each holds the tasks waiting behind it.
    std::map<std::string, std::deque<std::function<void()>>> busy;
  };
  static void drain(const std::shared_ptr<State>& state, const std::string& key, std::function<void()> task);

  // Shared with the running tasks, which may outlive the plugin at shutdown.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tovrin_saphel_desktop_lib::plugins
