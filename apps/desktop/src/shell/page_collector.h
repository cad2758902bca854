#pragma once
// The web process's collector module: found beside the host's executable,
// loaded into the web process, and asked to collect the page's garbage once
// the page has let an app's screen go. The page's heap is otherwise collected
// in full only as the page allocates, so a page at rest would keep a closed
// app's scenes and buffers for as long as it rests.
#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace tovrin_saphel_desktop_lib::shell {

// The page's call that asks for a collection: it takes no arguments, answers
// at once, and does nothing else.
inline constexpr char kCollectGarbageCommand[] = "collect_page_garbage";

// Has the web processes of `context` load the module from beside the running
// executable; false when it is not there. Without it the host says so once
// and runs on: closed apps' memory then goes back only as the page works on.
bool load_page_collector(WebKitWebContext* context);

// Asks the web process of `view` for a collection; `collected` runs once one
// has run since (never when the module is missing: that is said once).
void request_page_collection(WebKitWebView* view, std::function<void()> collected);

}  // namespace tovrin_saphel_desktop_lib::shell
