#include "shell/main_queue.h"

#include <glib.h>

#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace tovrin_saphel_desktop_lib::shell {

namespace {
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool scheduled = false;
};

MainQueue& queue() {
  static MainQueue q;
  return q;
}

// Set while the main thread runs a batch: the tasks to run after it.
thread_local std::vector<std::function<void()>>* after_batch = nullptr;

void run(std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[shell] main-thread task failed: %s\n", e.what());
  }
}

gboolean drain(gpointer) {
  auto& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.tasks);
    q.scheduled = false;
  }
  // A task may run a nested main loop, which drains batches of its own.
  std::vector<std::function<void()>> after;
  auto* outer = std::exchange(after_batch, &after);
  for (auto& task : batch) run(task);
  // A task run here may ask for one more: it runs in this batch too.
  for (std::size_t i = 0; i < after.size(); ++i) {
    auto task = std::move(after[i]);  // the list may grow while it runs
    run(task);
  }
  after_batch = outer;
  return G_SOURCE_REMOVE;
}
}  // namespace

void post_to_main(std::function<void()> task) {
  auto& q = queue();
  bool schedule = false;
  {
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
    if (!q.scheduled) {
      q.scheduled = true;
      schedule = true;
    }
  }
  if (schedule) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, drain, nullptr, nullptr);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  }
}

void post_to_main_after_batch(std::function<void()> task) {
  if (after_batch != nullptr) {
    after_batch->push_back(std::move(task));
    return;
  }
  post_to_main(std::move(task));
}

}  // namespace tovrin_saphel_desktop_lib::shell
