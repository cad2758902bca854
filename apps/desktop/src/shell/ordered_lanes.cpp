#include "shell/ordered_lanes.h"

namespace tovrin_saphel_desktop_lib::shell {

void OrderedLanes::post(const std::string& key, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    auto [lane, fresh] = lanes_.try_emplace(key);
    lane->second.push_back(std::move(task));
    if (!fresh) return;  // the lane's runner will reach it
  }
  spawn_([this, key] { drain(key); });
}

bool OrderedLanes::busy(const std::string& key) {
  std::lock_guard lock(mutex_);
  return lanes_.contains(key);
}

void OrderedLanes::drain(const std::string& key) {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      auto lane = lanes_.find(key);
      if (lane->second.empty()) {
        lanes_.erase(lane);
        return;
      }
      task = std::move(lane->second.front());
      lane->second.pop_front();
    }
    task();
  }
}

}  // namespace tovrin_saphel_desktop_lib::shell
