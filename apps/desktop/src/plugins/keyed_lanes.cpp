/*
 * Runs tasks one at a time per key: the first spawns a drain, and later ones queue in the map
 * until that drain takes them.
 */
#include "plugins/keyed_lanes.h"

#include <utility>

namespace tovrin_saphel_desktop_lib::plugins {

void KeyedLanes::run(PluginHost& host, std::string key, std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    auto [lane, idle] = state_->busy.try_emplace(key);
    if (!idle) {
      lane->second.push_back(std::move(task));
      return;
    }
  }
  host.spawn(
      [state = state_, key = std::move(key), task = std::move(task)]() mutable { drain(state, key, std::move(task)); });
}

void KeyedLanes::drain(const std::shared_ptr<State>& state, const std::string& key, std::function<void()> task) {
  for (;;) {
    task();
    // The lock is not held during task(). Testing for empty and erasing under one lock means a
    // concurrent run either queues in time or starts a new lane.
    std::lock_guard lock(state->mutex);
    auto lane = state->busy.find(key);
    if (lane->second.empty()) {
      state->busy.erase(lane);
      return;
    }
    task = std::move(lane->second.front());
    lane->second.pop_front();
  }
}

}  // namespace tovrin_saphel_desktop_lib::plugins
