#include "shell/async_runtime.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace tovrin_saphel_desktop_lib::shell {

AsyncRuntime::AsyncRuntime(std::size_t workers, const char* name) {
  workers = std::max<std::size_t>(workers, 1);
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) {
    threads_.emplace_back([this, name] {
      pthread_setname_np(pthread_self(), name);
      work();
    });
  }
}

AsyncRuntime::~AsyncRuntime() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

AsyncRuntime& AsyncRuntime::shared() {
  // A keyring call may wait for its prompt: keep enough workers that a few
  // slow calls never starve the rest.
  static AsyncRuntime runtime(std::max(4u, std::thread::hardware_concurrency()), "async-runtime");
  return runtime;
}

AsyncRuntime& AsyncRuntime::bridge() {
  // Bridge bodies may block on the WebRTC stack for up to its reply limit.
  static AsyncRuntime runtime(std::max(4u, std::thread::hardware_concurrency()), "bridge-runtime");
  return runtime;
}

void AsyncRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void AsyncRuntime::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "[runtime] a task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "[runtime] a task failed\n");
    }
    task = nullptr;  // what it holds goes before the runtime counts it done
    std::lock_guard lock(mutex_);
    if (--running_ == 0 && queue_.empty()) idle_.notify_all();
  }
}

bool AsyncRuntime::idle() {
  std::lock_guard lock(mutex_);
  return running_ == 0 && queue_.empty();
}

bool AsyncRuntime::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return running_ == 0 && queue_.empty(); });
}

}  // namespace tovrin_saphel_desktop_lib::shell
