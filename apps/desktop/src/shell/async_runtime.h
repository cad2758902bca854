#pragma once
// The shared asynchronous runtime: a fixed pool of worker threads, created on
// first use, on which every asynchronous command runs (bridge and plugins).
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

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
