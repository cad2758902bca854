/*
 * Serialises tasks that name the same file while other files proceed in parallel. An entry in
 * busy_ marks a running lane, and its deque holds the tasks behind the current one.
 */
#include "plugins/path_lanes.h"

#include <filesystem>
#include <utility>

namespace tovrin_saphel_desktop_lib::plugins {

void PathLanes::run(PluginHost& host, const std::string& path, std::function<void()> task) {
  // "a/./b" and "a/b" are one file; the scope check still sees the path as sent.
  std::string key = std::filesystem::path(path).lexically_normal().string();
  {
    // The lock ends before spawn, so the pool is never entered with it held.
    std::lock_guard lock(mutex_);
    auto [lane, idle] = busy_.try_emplace(key);
    if (!idle) {
      lane->second.push_back(std::move(task));
      return;
    }
  }
  host.spawn([this, key = std::move(key), task = std::move(task)]() mutable { drain(key, std::move(task)); });
}

void PathLanes::drain(const std::string& key, std::function<void()> task) {
  for (;;) {
    task();
    std::lock_guard lock(mutex_);
    auto lane = busy_.find(key);
    // An emptied lane is erased, so the next run for this key inserts afresh and spawns again.
    if (lane->second.empty()) {
      busy_.erase(lane);
      return;
    }
    task = std::move(lane->second.front());
    lane->second.pop_front();
  }
}

}  // namespace tovrin_saphel_desktop_lib::plugins
