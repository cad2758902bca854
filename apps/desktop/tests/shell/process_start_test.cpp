// The process's start: threads that allocate share the allocator's few
// arenas instead of each making one of its own, in the host and in the
// processes it starts.
#include "shell/process_start.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {

// The arenas the allocator has made so far, as it reports them.
int arenas() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  malloc_info(0, out);
  std::fclose(out);
  const std::string report(text, size);
  std::free(text);
  int count = 0;
  for (std::size_t at = report.find("<heap nr="); at != std::string::npos; at = report.find("<heap nr=", at + 1))
    ++count;
  return count;
}

// Eight threads that each allocate while all the others hold their blocks.
int arenas_after_busy_threads() {
  constexpr int kThreads = 8;
  std::barrier all_hold(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&all_hold] {
      std::vector<char*> blocks;
      for (int j = 0; j < 64; ++j) blocks.push_back(static_cast<char*>(std::malloc(4096)));
      all_hold.arrive_and_wait();
      for (char* block : blocks) std::free(block);
    });
  }
  for (auto& thread : threads) thread.join();
  return arenas();
}

TEST(ProcessStart, ThreadsShareTheLimitedArenas) {
  // In a process of its own, so no earlier test has made arenas yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("MALLOC_ARENA_MAX");
        shell::prepare_process();
        const int made = arenas_after_busy_threads();
        const char* children = std::getenv("MALLOC_ARENA_MAX");
        std::fprintf(stderr, "arenas: %d, for the processes it starts: %s\n", made, children ? children : "unset");
        std::exit(made <= shell::kAllocatorArenas && children && std::stoi(children) == shell::kAllocatorArenas ? 0
                                                                                                                : 1);
      },
      testing::ExitedWithCode(0), "arenas: ");
  // A limit the user set holds, for the processes it starts too.
  EXPECT_EXIT(
      {
        setenv("MALLOC_ARENA_MAX", "4", 1);
        shell::prepare_process();
        std::exit(std::string(std::getenv("MALLOC_ARENA_MAX")) == "4" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Without the limit the same threads make arenas of their own: the check above can fail.
  EXPECT_EXIT(
      {
        const int made = arenas_after_busy_threads();
        std::fprintf(stderr, "arenas: %d\n", made);
        std::exit(made > shell::kAllocatorArenas ? 0 : 1);
      },
      testing::ExitedWithCode(0), "arenas: ");
}

}  // namespace
