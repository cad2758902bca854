#pragma once
// The bridge's own thread: a GLib main loop on a main context of its own,
// which runs posted tasks one at a time in the order they were posted. The
// stack's callbacks arrive on many threads; they post here, so the event
// sink sees every connection's events in order and from one thread, and the
// bridge never depends on the host's default main context being iterated.
#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tovrin_saphel_desktop_lib::webrtc {

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Queues `task`; never runs it inside the call. Tasks posted after
  // shutdown began are dropped.
  void post(std::function<void()> task);

  // True on the dispatcher's own thread.
  bool on_dispatcher_thread() const;

 private:
  static gboolean drain(gpointer self);
  static gboolean quit(gpointer self);

  GMainContext* context_;
  GMainLoop* loop_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool drain_scheduled_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
