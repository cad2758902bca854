// Loaded by the web process (never by the host itself): collects the page's
// garbage when the host asks, after the page has let an app's screen go.
//
// The page's heap is collected in full only as the page allocates, and a page
// at rest allocates little: the scenes, meshes and buffers of an app that was
// just closed would stay until the next busy moment. JavaScriptCore's public
// JSGarbageCollect only reports the heap as abandoned, which on this engine
// frees nothing of a page at rest, so the module runs the engine's exported
// synchronous full collection when the engine has it, found at run time, and
// falls back to the report otherwise. It then lets the engine release its
// caches and hands the allocators' free pages back.
//
// Requests that arrive together are answered by one collection, run once the
// web process has nothing more urgent to do. Only the host can send these
// messages; the page cannot reach this module.
#include <JavaScriptCore/JSBase.h>
#include <dlfcn.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <vector>

#include "page_memory/collector_messages.h"

namespace {

namespace pm = tovrin_saphel_page_memory;

using FullCollection = void (*)(JSContextRef);

// The engine's synchronous full collection, or null when it does not export one.
FullCollection full_collection() {
  static const auto found =
      reinterpret_cast<FullCollection>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
  return found;
}

// The engine's own release of memory under pressure, as its memory monitor
// runs it above its strict threshold: the page's caches (decoded images,
// fonts, styles, compiled code), another full collection, the engine's
// allocator's free pages and the system allocator's (malloc_trim). Found at
// run time as the memory monitor's singleton and its release; null when the
// engine does not export them.
using PressureHandlerSingleton = void* (*)();
using PressureHandlerRelease = void (*)(void* handler, bool critical, bool synchronous);

struct PressureRelease {
  PressureHandlerSingleton singleton = nullptr;
  PressureHandlerRelease release = nullptr;
};

PressureRelease pressure_release() {
  static const PressureRelease found{
      reinterpret_cast<PressureHandlerSingleton>(dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv")),
      reinterpret_cast<PressureHandlerRelease>(
          dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE")),
  };
  return found;
}

// After a collection, hands back what the closed screen left in native
// memory: the engine's caches and every allocator's free pages. Without this
// the web process keeps them until its memory monitor next finds it above
// its strict threshold, which a session below it never reaches.
void release_native_memory() {
  const PressureRelease engine = pressure_release();
  if (engine.singleton != nullptr && engine.release != nullptr) {
    engine.release(engine.singleton(), /*critical=*/true, /*synchronous=*/true);
  }
  // The engine's release trims the system allocator too; a build without it still gets the trim.
  malloc_trim(0);
}

struct Pending {
  WebKitWebPage* page = nullptr;  // the page whose heap is collected (a weak pointer)
  std::vector<WebKitUserMessage*> requests;
  guint source = 0;
};
Pending pending;

void answer_all(const char* reply) {
  for (WebKitUserMessage* request : pending.requests) {
    webkit_user_message_send_reply(request, webkit_user_message_new(reply, nullptr));
    g_object_unref(request);
  }
  pending.requests.clear();
}

gboolean collect(gpointer) {
  pending.source = 0;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = pending.page != nullptr ? webkit_web_page_get_main_frame(pending.page) : nullptr;
  JSGlobalContextRef global = frame != nullptr ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (global == nullptr) {
    answer_all(pm::kNoPageReply);
  } else if (FullCollection run = full_collection()) {
    run(global);
    release_native_memory();
    answer_all(pm::kCollectedReply);
  } else {
    JSGarbageCollect(global);
    release_native_memory();
    answer_all(pm::kReportedReply);
  }
  return G_SOURCE_REMOVE;
}

gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), pm::kCollectMessage) != 0) return FALSE;
  if (pending.page != page) {
    auto* slot = reinterpret_cast<gpointer*>(&pending.page);
    if (pending.page != nullptr) g_object_remove_weak_pointer(G_OBJECT(pending.page), slot);
    pending.page = page;
    g_object_add_weak_pointer(G_OBJECT(page), slot);
  }
  pending.requests.push_back(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  if (pending.source == 0) pending.source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, collect, nullptr, nullptr);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
