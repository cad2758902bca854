// The asynchronous runtime and the main-thread queue.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/async_runtime.h"
#include "shell/main_queue.h"

namespace shell = tovrin_saphel_desktop_lib::shell;

TEST(AsyncRuntime, RunsTasksConcurrently) {
  shell::AsyncRuntime runtime(2);
  // Each task waits for the other: this only finishes when both run at once.
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  std::atomic<int> finished{0};
  for (int i = 0; i < 2; ++i) {
    runtime.spawn([&] {
      std::unique_lock lock(m);
      ++arrived;
      cv.notify_all();
      if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 2; })) ++finished;
    });
  }
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 2; }));
  lock.unlock();
  while (finished.load() < 2) std::this_thread::yield();
}

TEST(AsyncRuntime, RunsEveryQueuedTaskBeforeItEnds) {
  std::atomic<int> ran{0};
  {
    shell::AsyncRuntime runtime(3);
    for (int i = 0; i < 500; ++i) runtime.spawn([&] { ++ran; });
    runtime.spawn([] { throw std::runtime_error("a failing task does not take a worker down"); });
    for (int i = 0; i < 500; ++i) runtime.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 1000);
}

TEST(AsyncRuntime, WaitsUntilTheWorkHandedInIsDone) {
  shell::AsyncRuntime runtime(2);
  std::atomic<int> done{0};
  for (int i = 0; i < 6; ++i) {
    runtime.spawn([&runtime, &done] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Work handed in by a task counts as well.
      runtime.spawn([&done] { ++done; });
      ++done;
    });
  }
  EXPECT_TRUE(runtime.wait_idle(std::chrono::seconds(30)));
  EXPECT_EQ(done, 12);

  // A task that does not end is not waited for without end.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  runtime.spawn([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
  });
  EXPECT_FALSE(runtime.wait_idle(std::chrono::milliseconds(100)));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(runtime.wait_idle(std::chrono::seconds(30)));
}

TEST(MainQueue, RunsPostsInOrderOnTheMainLoop) {
  std::vector<int> seen;
  const std::thread::id main_id = std::this_thread::get_id();
  bool all_on_main = true;
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) {
      shell::post_to_main([&, i] {
        all_on_main &= std::this_thread::get_id() == main_id;
        seen.push_back(i);
      });
    }
  });
  producer.join();
  // Nothing runs inside post_to_main itself.
  EXPECT_TRUE(seen.empty());
  for (int spins = 0; seen.size() < 1000 && spins < 100000; ++spins) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(all_on_main);
}

// What a main-thread task asks to run after its batch runs once the batch is
// done, in the same turn of the main loop, before anything posted meanwhile;
// asked from outside a batch, it is posted as any task.
TEST(MainQueue, AfterBatchTasksRunAtTheEndOfTheirBatchInTheSameTurn) {
  std::vector<std::string> seen;
  shell::post_to_main([&] {
    seen.push_back("first");
    shell::post_to_main([&] { seen.push_back("posted meanwhile"); });
    shell::post_to_main_after_batch([&] {
      seen.push_back("after the batch");
      shell::post_to_main_after_batch([&] { seen.push_back("after that"); });
    });
  });
  shell::post_to_main([&] { seen.push_back("second"); });
  shell::post_to_main_after_batch([&] { seen.push_back("from outside a batch"); });
  for (int spins = 0; seen.size() < 2 && spins < 100000; ++spins) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"first", "second", "from outside a batch", "after the batch", "after that"}));
  for (int spins = 0; seen.size() < 6 && spins < 100000; ++spins) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(seen.back(), "posted meanwhile");
}
