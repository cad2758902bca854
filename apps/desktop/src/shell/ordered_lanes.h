#pragma once
// Runs tasks on the asynchronous runtime so that tasks posted under one key
// run one after another, in the order they were posted, while tasks of
// different keys still run side by side.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace tovrin_saphel_desktop_lib::shell {

class OrderedLanes {
 public:
  using Spawn = std::function<void(std::function<void()>)>;

  explicit OrderedLanes(Spawn spawn) : spawn_(std::move(spawn)) {}

  void post(const std::string& key, std::function<void()> task);
  // Whether tasks of `key` are queued or running: while not, a task of that
  // key may run at once on the caller's thread without passing any.
  bool busy(const std::string& key);

 private:
  void drain(const std::string& key);

  Spawn spawn_;
  std::mutex mutex_;
  // A key is present while its lane has work queued or running.
  std::map<std::string, std::deque<std::function<void()>>> lanes_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
