#pragma once
// Runs tasks on the asynchronous runtime so that tasks posted under one key
// run one after another, in the order they were posted, while tasks of
// different keys still run side by side.
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
  // What the lanes hold, shared with each lane's runner: a runner still
  // finishing its lane when the lanes go (a static at exit, while the
  // runtime's workers run what is left) never touches freed memory.
  struct Queues {
    std::mutex mutex;
    // A key is present while its lane has work queued or running.
    std::map<std::string, std::deque<std::function<void()>>> lanes;
  };
  static void drain(Queues& queues, const std::string& key);

  Spawn spawn_;
  std::shared_ptr<Queues> queues_ = std::make_shared<Queues>();
};

}  // namespace tovrin_saphel_desktop_lib::shell
