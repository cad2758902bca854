#pragma once
// The window "main": a GTK window holding the web view, the invoke channel
// from the page, events to the page and the navigation rules.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "shell/app.h"
#include "shell/app_context.h"
#include "shell/command_router.h"
#include "shell/event_hub.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;
typedef struct _WebKitJavascriptResult WebKitJavascriptResult;
typedef struct _GtkWidget GtkWidget;
typedef struct _GAsyncResult GAsyncResult;

namespace tovrin_saphel_desktop_lib::shell {

class MainWindow {
 public:
  struct Parts {
    const WindowConfig& config;
    const AppContext& context;
    const std::string& bootstrap;
    const std::string& invoke_key;
    std::vector<std::string> page_scripts;  // after the bootstrap, in plugin order
    CommandRouter& router;
    EventHub& events;
    const std::vector<std::function<void()>>& unload_hooks;
    const Observers& observers;
  };
  explicit MainWindow(Parts parts);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  // Shows the window and loads its page; the event loop ends when it closes.
  void show_and_load();
  // Asks the window to close, as the window manager's close button does: a
  // page that asks to stay (a handler cancels "beforeunload") makes the
  // window ask the user first. With `ask_page` false it closes at once.
  void request_close(bool ask_page = true);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static void on_console(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
  static gboolean on_decide_policy(WebKitWebView*, gpointer decision, int type, gpointer);
  static void on_load_changed(WebKitWebView*, int event, gpointer);
  static gboolean on_delete(GtkWidget*, gpointer, gpointer);
  static void on_destroy(GtkWidget*, gpointer);
  static void on_page_answer(GObject*, GAsyncResult*, gpointer);
  static gboolean on_page_silent(gpointer);
  static void on_close_response(GtkWidget* dialog, int response, gpointer);
  static void on_process_terminated(WebKitWebView*, int reason, gpointer);

  void deliver_event(std::int64_t handler, const Json& message);
  void flush_events();
  void page_unloading();
  void ask_page_before_closing();
  void page_answered(bool wants_to_stay);
  void close_now();
  // Asks the web process to collect the page's garbage (the page let a screen go).
  void collect_page_garbage();
  void withhold(WebKitScriptMessageReply* reply);
  void release_withheld();

  Parts parts_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitUserContentManager> content_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool closed_ = false;
  bool has_collector_ = false;  // the web process loads the collector module
  bool close_without_asking_ = false;
  bool asking_ = false;            // the page or the user is being asked whether to close
  guint page_silent_ = 0;          // the source that stops waiting for the page's answer
  GtkWidget* question_ = nullptr;  // the user's question, while it is shown
  // Lets an answer that arrives after the window has gone find nothing.
  std::shared_ptr<MainWindow*> self_ = std::make_shared<MainWindow*>(this);
  gint64 last_crash_reload_ = 0;  // monotonic time of the last reload after a crash
  // Calls refused for their key get no answer: their replies are kept until
  // the document goes away (a dropped reply would answer `undefined`).
  std::deque<WebKitScriptMessageReply*> withheld_;
  // Events for the page (callback id, message as JSON text) that arrived in
  // this turn of the main loop: they reach the page in one script call, in
  // order, instead of one call each.
  std::vector<std::pair<std::int64_t, std::string>> pending_events_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
