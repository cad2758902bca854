// Tasks of one key keep their order on a pool of several workers; tasks of
// different keys still run side by side.
#include "shell/ordered_lanes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/async_runtime.h"

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {
// Lanes on a pool of workers. The workers are joined first when it goes, so
// no task and no lane bookkeeping outlives the lanes; what the tasks use is
// declared before it, so it outlives them too.
struct LanesOnWorkers {
  explicit LanesOnWorkers(std::size_t workers) : runtime(workers) {}
  shell::OrderedLanes lanes{[this](std::function<void()> t) { runtime.spawn(std::move(t)); }};
  shell::AsyncRuntime runtime;
};
}  // namespace

TEST(OrderedLanes, KeepsEachKeysOrderOnManyWorkers) {
  std::mutex m;
  std::map<std::string, std::vector<int>> seen;
  std::atomic<int> done{0};
  LanesOnWorkers pool(8);
  auto& lanes = pool.lanes;
  const std::vector<std::string> keys = {"a:data", "b:data", "a:other"};
  constexpr int kPerKey = 500;
  for (int i = 0; i < kPerKey; ++i) {
    for (const auto& key : keys) {
      lanes.post(key, [&, key, i] {
        // Uneven work, so that an unordered pool would overtake.
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard lock(m);
        seen[key].push_back(i);
        ++done;
      });
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (done.load() < kPerKey * static_cast<int>(keys.size()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard lock(m);
  for (const auto& key : keys) {
    ASSERT_EQ(seen[key].size(), static_cast<size_t>(kPerKey)) << key;
    for (int i = 0; i < kPerKey; ++i) ASSERT_EQ(seen[key][i], i) << key;
  }
}

TEST(OrderedLanes, DifferentKeysRunSideBySide) {
  // Each task waits for the other: this only finishes when both run at once.
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  std::atomic<int> met{0};
  LanesOnWorkers pool(2);
  auto& lanes = pool.lanes;
  for (const char* key : {"a:data", "b:data"}) {
    lanes.post(key, [&] {
      std::unique_lock lock(m);
      ++arrived;
      cv.notify_all();
      if (cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 2; })) ++met;
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (met.load() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(met.load(), 2);
}

TEST(OrderedLanes, AKeyIsBusyFromItsPostUntilItsLastTaskHasRun) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> ran{0};
  LanesOnWorkers pool(2);
  auto& lanes = pool.lanes;
  EXPECT_FALSE(lanes.busy("a:data"));
  lanes.post("a:data", [&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
    ++ran;
  });
  lanes.post("a:data", [&] { ++ran; });
  EXPECT_TRUE(lanes.busy("a:data"));
  EXPECT_FALSE(lanes.busy("b:data"));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(pool.runtime.wait_idle(std::chrono::seconds(15)));
  EXPECT_EQ(ran.load(), 2);
  EXPECT_FALSE(lanes.busy("a:data"));
}

// The bridge's send lanes are a static: at exit they go before the runtime's
// workers are joined, while a worker may still be running a lane's tasks.
// The lane's runner finishes on what it shares with the lanes, not on the
// lanes themselves.
TEST(OrderedLanes, ARunnerFinishesItsLaneAfterTheLanesWent) {
  shell::AsyncRuntime runtime(2);
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> ran{0};
  {
    auto lanes = std::make_unique<shell::OrderedLanes>([&](std::function<void()> t) { runtime.spawn(std::move(t)); });
    lanes->post("a:data", [&] {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return release; });
      ++ran;
    });
    lanes->post("a:data", [&] { ++ran; });
    // Freed memory that the runner would otherwise read and write.
    lanes.reset();
    std::vector<std::unique_ptr<std::string>> reuse;
    for (int i = 0; i < 64; ++i) reuse.push_back(std::make_unique<std::string>(256, 'x'));
    {
      std::lock_guard lock(m);
      release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(runtime.wait_idle(std::chrono::seconds(15)));
  }
  EXPECT_EQ(ran.load(), 2);
}
