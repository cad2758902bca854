#pragma once
// The asynchronous runtimes: fixed pools of worker threads, each created on
// first use. Plugin work (files, the store, the keyring) runs on the shared
// runtime; the bridge's commands, which may wait on the network for many
// seconds, run on a runtime of their own, so that a stuck connection never
// delays a save.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovrin_saphel_desktop_lib::shell {

class AsyncRuntime {
 public:
  // `name` names the worker threads (at most 15 characters).
  explicit AsyncRuntime(std::size_t workers, const char* name = "async-runtime");
  ~AsyncRuntime();  // finishes queued tasks, then joins the workers
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // The process-wide runtime of plugin work; its workers start with the first call.
  static AsyncRuntime& shared();
  // The bridge commands' own runtime; its workers start with the first call.
  static AsyncRuntime& bridge();

  void spawn(std::function<void()> task);
  std::size_t workers() const { return threads_.size(); }

  // Waits until every task handed in so far has finished (a task may hand in
  // more), but no longer than `limit`. True when the runtime fell idle. The
  // application calls it when its window has closed, before the plugins and
  // the services their tasks use go away, so that a file still being saved
  // is written whole.
  bool wait_idle(std::chrono::milliseconds limit);
  // True when no task is queued or running.
  bool idle();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
