#pragma once
// The shared asynchronous runtime: a fixed pool of worker threads, created on
// first use, on which every asynchronous command runs (bridge and plugins).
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
  explicit AsyncRuntime(std::size_t workers);
  ~AsyncRuntime();  // finishes queued tasks, then joins the workers
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  // The process-wide runtime; its workers start with the first call.
  static AsyncRuntime& shared();

  void spawn(std::function<void()> task);
  std::size_t workers() const { return threads_.size(); }

  // Waits until every task handed in so far has finished (a task may hand in
  // more), but no longer than `limit`. True when the runtime fell idle. The
  // application calls it when its window has closed, before the plugins and
  // the services their tasks use go away, so that a file still being saved
  // is written whole.
  bool wait_idle(std::chrono::milliseconds limit);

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
