/*
 * Runs posted tasks one after another, in order, on a single thread with its own GLib main
 * context. Posting fills a queue under a mutex and schedules one idle source that empties it;
 * destruction drops what is still queued and joins the thread.
 */
#include "webrtc/event_dispatcher.h"

#include <future>

namespace tovrin_saphel_desktop_lib::webrtc {

EventDispatcher::EventDispatcher() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  std::promise<void> running;
  auto started = running.get_future();
  thread_ = std::thread([this, &running] {
    g_main_context_push_thread_default(context_);
    running.set_value();
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  started.wait();
}

EventDispatcher::~EventDispatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  // Quitting from inside the loop also works when the loop has not begun to run; a direct quit
  // that early would be lost.
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, &EventDispatcher::quit, this, nullptr);
  g_source_attach(source, context_);
  g_source_unref(source);
  if (thread_.joinable()) thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void EventDispatcher::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(std::move(task));
  // Three posts before the drain runs share one source and leave as one batch.
  if (drain_scheduled_) return;
  drain_scheduled_ = true;
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, &EventDispatcher::drain, this, nullptr);
  g_source_attach(source, context_);
  g_source_unref(source);
}

bool EventDispatcher::on_dispatcher_thread() const { return std::this_thread::get_id() == thread_.get_id(); }

gboolean EventDispatcher::drain(gpointer data) {
  auto* self = static_cast<EventDispatcher*>(data);
  std::deque<std::function<void()>> batch;
  {
    // Swapping the queue out lets tasks run without the mutex, so a task may post again; the
    // cleared flag makes that post schedule a new drain.
    std::lock_guard lock(self->mutex_);
    batch.swap(self->queue_);
    self->drain_scheduled_ = false;
  }
  for (auto& task : batch) task();
  return G_SOURCE_REMOVE;
}

gboolean EventDispatcher::quit(gpointer data) {
  g_main_loop_quit(static_cast<EventDispatcher*>(data)->loop_);
  return G_SOURCE_REMOVE;
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
