#include "shell/main_queue.h"

#include <glib.h>

#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>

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

gboolean drain(gpointer) {
  auto& q = queue();
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mutex);
    batch.swap(q.tasks);
    q.scheduled = false;
  }
  for (auto& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "[shell] main-thread task failed: %s\n", e.what());
    }
  }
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

}  // namespace tovrin_saphel_desktop_lib::shell
