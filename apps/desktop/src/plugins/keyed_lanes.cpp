#include "plugins/keyed_lanes.h"

#include <utility>

namespace tovrin_saphel_desktop_lib::plugins {

void KeyedLanes::run(PluginHost& host, std::string key, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    auto [lane, idle] = busy_.try_emplace(key);
    if (!idle) {
      lane->second.push_back(std::move(task));
      return;
    }
  }
  host.spawn([this, key = std::move(key), task = std::move(task)]() mutable { drain(key, std::move(task)); });
}

void KeyedLanes::drain(const std::string& key, std::function<void()> task) {
  for (;;) {
    task();
    std::lock_guard lock(mutex_);
    auto lane = busy_.find(key);
    if (lane->second.empty()) {
      busy_.erase(lane);
      return;
    }
    task = std::move(lane->second.front());
    lane->second.pop_front();
  }
}

}  // namespace tovrin_saphel_desktop_lib::plugins
