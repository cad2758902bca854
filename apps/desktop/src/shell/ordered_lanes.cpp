/*
 * A lane is a map entry holding a queue: post appends to it and spawns a runner only when it has
 * just created the entry, and drain erases the entry under the same lock that finds the queue
 * empty.
 */
#include "shell/ordered_lanes.h"

namespace tovrin_saphel_desktop_lib::shell {

void OrderedLanes::post(const std::string& key, std::function<void()> task) {
  {
    std::lock_guard lock(queues_->mutex);
    auto [lane, fresh] = queues_->lanes.try_emplace(key);
    lane->second.push_back(std::move(task));
    if (!fresh) return;  // the lane's runner will reach it
  }
  spawn_([queues = queues_, key] { drain(*queues, key); });
}

bool OrderedLanes::busy(const std::string& key) {
  std::lock_guard lock(queues_->mutex);
  return queues_->lanes.contains(key);
}

void OrderedLanes::drain(Queues& queues, const std::string& key) {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(queues.mutex);
      auto lane = queues.lanes.find(key);
      if (lane->second.empty()) {
        queues.lanes.erase(lane);
        return;
      }
      task = std::move(lane->second.front());
      lane->second.pop_front();
    }
    // Runs without the lock, so a task may post to its own lane; the entry is still there, so that
    // post starts no second runner.
    task();
  }
}

}  // namespace tovrin_saphel_desktop_lib::shell
