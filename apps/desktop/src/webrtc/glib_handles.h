#pragma once
// Owning handles for the GLib and GStreamer objects the bridge keeps (the
// shared GLib ones plus a promise handle), and a
// helper that hands a shared context to a signal handler for as long as the
// handler stays connected.
#include <glib-object.h>
#include <gst/gst.h>

#include <memory>
#include <string>
#include <utility>

#include "gobject_ptr.h"

namespace tovrin_saphel_desktop_lib::webrtc {

using tovrin_saphel_desktop_lib::GCharPtr;
using tovrin_saphel_desktop_lib::GErrorPtr;
using tovrin_saphel_desktop_lib::GObjectPtr;

// Takes a new reference on a borrowed object.
template <typename T>
GObjectPtr<T> ref_object(T* object) {
  return GObjectPtr<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct GstPromiseUnref {
  void operator()(GstPromise* promise) const {
    if (promise != nullptr) gst_promise_unref(promise);
  }
};
using GstPromisePtr = std::unique_ptr<GstPromise, GstPromiseUnref>;

inline std::string error_text(const GError* error, const char* fallback) {
  return error != nullptr && error->message != nullptr ? std::string(error->message) : std::string(fallback);
}

// ThreadSanitizer cannot see the locks inside GLib and GStreamer (they are
// not instrumented and use futexes), so it cannot see that a context handed
// to a signal or a promise on one thread is used and then dropped on others
// strictly one after another. These marks tell it; they cost nothing in a
// normal build.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void handoff_acquire(void* address) { __tsan_acquire(address); }
inline void handoff_release(void* address) { __tsan_release(address); }
#else
inline void handoff_acquire(void*) {}
inline void handoff_release(void*) {}
#endif

// Marks one use of a handed-off context, from entry to return.
class HandoffScope {
 public:
  explicit HandoffScope(void* address) : address_(address) { handoff_acquire(address_); }
  ~HandoffScope() { handoff_release(address_); }
  HandoffScope(const HandoffScope&) = delete;
  HandoffScope& operator=(const HandoffScope&) = delete;

 private:
  void* address_;
};

// Hands `context` to GLib as user data: a heap copy of the shared handle,
// released by `drop_context` (its destroy notify).
template <typename Context>
gpointer hand_off(std::shared_ptr<Context> context) {
  auto holder = std::make_unique<std::shared_ptr<Context>>(std::move(context));
  gpointer data = holder.release();
  handoff_release(data);
  return data;
}

template <typename Context>
void drop_context(gpointer data) {
  handoff_acquire(data);
  std::unique_ptr<std::shared_ptr<Context>> owned(static_cast<std::shared_ptr<Context>*>(data));
}

// Connects `callback` to `signal` of `instance` with a copy of `context` as
// its user data. GLib owns that copy and drops it when the handler is
// disconnected or the instance is finalised, so the context lives exactly as
// long as the handler can run.
template <typename Context>
gulong connect_with_context(gpointer instance, const char* signal, GCallback callback,
                            std::shared_ptr<Context> context) {
  return g_signal_connect_data(
      instance, signal, callback, hand_off(std::move(context)),
      [](gpointer data, GClosure*) { drop_context<Context>(data); }, GConnectFlags{});
}

// The context inside a callback; pair it with a HandoffScope on user_data.
template <typename Context>
Context& context_of(gpointer user_data) {
  return **static_cast<std::shared_ptr<Context>*>(user_data);
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
