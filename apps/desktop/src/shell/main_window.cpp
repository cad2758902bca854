/*
 * Builds the GTK window with its WebKit view and carries traffic between the page and the native
 * side. A page message goes through on_message to the router, and its answer returns through a
 * PendingReply on the main thread; events go the other way, collected by deliver_event and sent as
 * one batch by flush_events. The constructor wires everything up, and show_and_load then starts
 * the page. Closing runs through on_delete, which asks the page first and waits for its answer, a
 * timeout or the user's choice. closed_ and the shared self_ cell stop late callbacks from using a
 * window that is gone.
 */
#include "shell/main_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "hop_trace.h"
#include "shell/asset_scheme.h"
#include "shell/assets.h"
#include "shell/bootstrap.h"
#include "shell/host_services.h"
#include "shell/main_queue.h"
#include "shell/page_collector.h"
#include "shell/page_console.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
// Most calls refused for their key that one document may leave unanswered;
// beyond it the oldest is let go.
constexpr std::size_t kMaxWithheld = 256;

// One call's answer channel. Answers go back on the main thread, once.
struct PendingReply {
  // One reference of its own, because the answer may come long after on_message has returned.
  WebKitScriptMessageReply* reply;
  // Kept alive with the reply: send_answer needs it to build the result value.
  JSCContext* context;
  // Atomic because a command may answer from a worker thread; the first answer wins.
  std::atomic<bool> answered{false};

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  // The last owner may let go on any thread, so the references are released on the main one. The
  // task copies the two pointers because this object is gone when it runs.
  ~PendingReply() {
    auto* r = reply;
    auto* c = context;
    post_to_main([r, c] {
      webkit_script_message_reply_unref(r);
      g_object_unref(c);
    });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
};

void send_answer(PendingReply& pending, const CommandOutcome& outcome) {
  if (outcome.ok) {
    // Invalid UTF-8 is replaced instead of making dump throw, which would leave the call without
    // an answer. Control characters are escaped, so c_str() below is not cut short at a zero
    // character.
    std::string json = outcome.value.dump(-1, ' ', false, Json::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(pending.context, json.c_str()));
    webkit_script_message_reply_return_value(pending.reply, value.get());
  } else {
    webkit_script_message_reply_return_error_message(pending.reply, outcome.error.c_str());
  }
}

// The returned function may be copied and called from any thread. The exchange lets one call
// through and ignores the rest. The answer is posted even from the main thread, so it is not sent
// inside the command's own call, and the task keeps the channel alive until then.
Reply make_reply(const std::shared_ptr<PendingReply>& pending) {
  return [pending](CommandOutcome outcome) {
    if (pending->answered.exchange(true)) return;
    post_to_main([pending, outcome = std::move(outcome)] { send_answer(*pending, outcome); });
  };
}

std::string page_address(const WindowConfig& config) {
  std::string url = config.url;
  // "/index.html" and "index.html" both end as the origin plus "/index.html"; an empty url gives
  // the origin plus "/".
  if (url.starts_with("/")) url.erase(0, 1);
  return std::string(kAssetOrigin) + "/" + url;
}

// The context's compiled-in icon; without one, the page's favicon.
void set_window_icon(GtkWindow* window, const AppContext& context) {
  const WindowIcon& icon = context.icon;
  // Four bytes per pixel: a 32 by 32 icon must have exactly 4096 bytes. A wrong length would make
  // the pixbuf read outside the data, so such an icon counts as none.
  if (icon.width > 0 && icon.height > 0 && icon.rgba.size() == std::size_t(icon.width) * icon.height * 4) {
    // The pixbuf points into icon.rgba without copying it, so those bytes must stay in place as
    // long as the pixbuf is in use.
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                          icon.height, icon.width * 4, nullptr, nullptr));
    gtk_window_set_icon(window, pixbuf.get());
    return;
  }
  if (context.assets == nullptr) return;
  const AssetEntry* entry = find_asset(*context.assets, "/favicon.png");
  if (entry == nullptr) return;
  auto bytes = decompress_asset(*entry);
  if (!bytes) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (gdk_pixbuf_loader_write(loader.get(), bytes->data(), bytes->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    // The loader owns this pixbuf; the window takes its own reference before the loader is
    // released.
    if (GdkPixbuf* favicon = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(window, favicon);
  } else {
    // GdkPixbufLoader warns when it is released unclosed, so the failed path closes it too.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  }
}

// The page's background colour (its design tokens' background, black).
constexpr GdkRGBA kPageBackground{0.0, 0.0, 0.0, 1.0};

// The window under the view in the same colour, for the moments before the
// view has its size.
void paint_window_background(GtkWidget* window) {
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), "window { background-color: #000000; }", -1, nullptr);
  // Added to this widget's own style context, so the rule does not spread to other windows such as
  // the close dialog. The context keeps its own reference to the provider.
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The web process looks at its size every kWebMemoryPollSeconds. Above
// about 200 MB it drops its caches; above about 290 MB it also collects the
// page's whole heap and hands the allocator's free pages back, which is what
// brings it down again once apps close. It is never stopped for its size (no
// kill threshold): work kept only in the page would be lost.
constexpr guint kWebMemoryLimitMb = 1024;
constexpr double kWebMemoryConservative = 0.2;
constexpr double kWebMemoryStrict = 0.28;
constexpr double kWebMemoryPollSeconds = 10.0;

// The settings are a boxed type, not a GObject, so GObjectPtr cannot release them.
struct PressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const { webkit_memory_pressure_settings_free(settings); }
};

std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree> web_memory_pressure() {
  std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree> settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kWebMemoryLimitMb);
  // WebKit checks each threshold against the current value of the other and wants conservative
  // below strict. Setting the strict one first would compare 0.28 with the default conservative
  // value instead of 0.2.
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), kWebMemoryConservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), kWebMemoryStrict);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), kWebMemoryPollSeconds);
  return settings;
}

// Puts site data under the app's data folder in "webview" and the cache under the user's cache
// folder. As with the data folder, a relative XDG_CACHE_HOME is ignored in favour of ".cache" in
// the home folder.
GObjectPtr<WebKitWebContext> make_web_context(const AppContext& context, CommandRouter& router,
                                              std::string_view invoke_key, bool& has_collector) {
  std::filesystem::path data = app_data_dir_for(context.identity.identifier) / "webview";
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path cache =
      (cache_home != nullptr && *cache_home == '/') ? std::filesystem::path(cache_home) : user_home_dir() / ".cache";
  cache /= context.identity.identifier;
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  auto pressure = web_memory_pressure();
  // Data manager and memory settings are construct-only properties, so they must be passed here
  // and cannot be set on a finished context.
  GObjectPtr<WebKitWebContext> web(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager.get(),
                                      "memory-pressure-settings", pressure.get(), nullptr)));
  // Must come before the context starts its first web process; the view that needs one is created
  // later, by the constructor.
  webkit_web_context_set_sandbox_enabled(web.get(), TRUE);
  webkit_web_context_set_cache_model(web.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(web.get(), context, &router, invoke_key);
  // The result lands in has_collector_ and decides whether collect_page_garbage does anything.
  has_collector = load_page_collector(web.get());
  return web;
}
}  // namespace

// The order matters: the web context, message handlers and scripts must be ready before the view
// is created from them. The signal handlers and the two callbacks at the end keep a plain pointer
// to this object, so it must not move.
MainWindow::MainWindow(Parts parts) : parts_(std::move(parts)) {
  const WindowConfig& config = parts_.config;
  web_context_ = make_web_context(parts_.context, parts_.router, parts_.invoke_key, has_collector_);

  content_.reset(webkit_user_content_manager_new());
  const std::string handler(kMessageHandlerName);
  // Connected before the name is registered, so no message can arrive without a receiver. The
  // handler name is the signal's detail, which keeps these messages apart from the console's.
  g_signal_connect(content_.get(), ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_message),
                   this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), handler.c_str(), nullptr);
  const std::string console(kConsoleHandlerName);
  g_signal_connect(content_.get(), ("script-message-received::" + console).c_str(), G_CALLBACK(on_console), this);
  webkit_user_content_manager_register_script_message_handler(content_.get(), console.c_str());

  // Our scripts run only in our own origin's top frame.
  const std::string allow = std::string(kAssetOrigin) + "/*";
  const gchar* const allow_list[] = {allow.c_str(), nullptr};
  auto add_script = [&](const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    // The content manager holds its own reference to the script.
    webkit_user_script_unref(script);
  };
  // Added first so that it runs ahead of the page scripts, which share its injection time.
  add_script(parts_.bootstrap);
  for (const auto& script : parts_.page_scripts) {
    if (!script.empty()) add_script(script);
  }

  // The view starts with a floating reference, which the window takes over in gtk_container_add
  // below.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                                       content_.get(), nullptr));
  // Until the page paints, the view shows its own background: the page's
  // colour rather than white, so the window never flashes at start.
  webkit_web_view_set_background_color(view_, &kPageBackground);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The web inspector only in debug builds.
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_terminated), this);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  // Geometry hints are set only if the config gives at least one limit, and the mask names just
  // the kinds that were given, so GTK ignores the zeros left in the other fields.
  if (config.min_width || config.min_height || config.max_width || config.max_height) {
    GdkGeometry geometry{};
    int hints = 0;
    if (config.min_width || config.min_height) {
      geometry.min_width = config.min_width.value_or(0);
      geometry.min_height = config.min_height.value_or(0);
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
      // A missing side becomes 32767, in effect no limit: a max_width of 800 alone gives 800 by
      // 32767. A zero here would be taken as a real maximum.
      geometry.max_width = config.max_width.value_or(G_MAXINT16);
      geometry.max_height = config.max_height.value_or(G_MAXINT16);
      hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
  gtk_window_set_position(window_, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  // Both coordinates are needed; one alone is ignored.
  if (config.x && config.y) gtk_window_move(window_, *config.x, *config.y);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_deletable(window_, config.closable);
  gtk_window_set_keep_above(window_, config.always_on_top);
  gtk_window_set_keep_below(window_, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar);
  gtk_window_set_accept_focus(window_, config.focus);
  set_window_icon(window_, parts_.context);
  paint_window_background(GTK_WIDGET(window_));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // "delete-event" is a request that on_delete can refuse; "destroy" reports that the window is
  // really going.
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  // Both callbacks hold a plain this, so the destructor withdraws them.
  parts_.events.set_deliver([this](std::int64_t handler, const Json& message) { deliver_event(handler, message); });
  parts_.router.set_window_commands([this](const std::string& cmd, const Reply& reply) {
    if (cmd != kCollectGarbageCommand) return false;
    collect_page_garbage();
    // Says that the request was taken, not that memory was freed: the collection reports
    // separately to on_page_collected, and without a collector nothing is run.
    reply(CommandOutcome::success());
    return true;
  });
}

// Nulling the shared cell comes first, so that a posted flush or a late page answer finds no
// window. What still holds a plain pointer, the timer and the two callbacks, is withdrawn before
// the members go.
MainWindow::~MainWindow() {
  *self_ = nullptr;
  if (page_silent_ != 0) g_source_remove(page_silent_);
  parts_.events.set_deliver(nullptr);
  parts_.router.set_window_commands(nullptr);
  release_withheld();
  if (!closed_ && window_ != nullptr) {
    closed_ = true;
    // on_destroy runs inside this call, so it must happen while the members are still alive.
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

// The observer gets the widgets before anything is shown or loaded. Maximized and fullscreen are
// requested before showing, so the window need not appear at its normal size first. The page loads
// even when the window stays hidden.
void MainWindow::show_and_load() {
  if (parts_.observers.on_window) parts_.observers.on_window(window_, view_);
  if (parts_.config.maximized) gtk_window_maximize(window_);
  if (parts_.config.fullscreen) gtk_window_fullscreen(window_);
  if (parts_.config.visible) gtk_widget_show_all(GTK_WIDGET(window_));
  if (parts_.config.focus) gtk_widget_grab_focus(GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, page_address(parts_.config).c_str());
}

// gtk_window_close sends the same delete-event as the title bar's button, so both paths meet in
// on_delete. Once set, close_without_asking_ stays set for later attempts too.
void MainWindow::request_close(bool ask_page) {
  if (closed_ || window_ == nullptr) return;
  if (!ask_page) close_without_asking_ = true;
  gtk_window_close(window_);
}

// Text that does not parse and calls the router refuses are withheld: their reply is kept without
// an answer. TRUE tells WebKit that the reply is taken care of, now or later.
gboolean MainWindow::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  GCharPtr text(jsc_value_to_json(value, 0));
  Json message = Json::parse(text ? text.get() : "null", nullptr, false);
  if (message.is_discarded()) {
    self->withhold(reply);
    return TRUE;
  }
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  if (!self->parts_.router.route(std::move(message), make_reply(pending))) {
    // Shuts the channel, so a copy of the Reply that is still held somewhere can no longer answer.
    pending->answered = true;
    self->withhold(reply);
  }
  return TRUE;
}

void MainWindow::on_console(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  GCharPtr text(jsc_value_to_json(webkit_javascript_result_get_js_value(result), 0));
  const Json message = Json::parse(text ? text.get() : "null", nullptr, false);
  if (auto line = page_console_line(self->parts_.invoke_key, message)) {
    // Written by length, so a percent sign in page text is not read as a format and a zero byte
    // does not end the line.
    std::fwrite(line->data(), 1, line->size(), stderr);
    std::fflush(stderr);
  }
}

// TRUE means the decision was made here. FALSE leaves it to WebKit's default, which covers
// navigation within the app's own address and the remaining decision types.
gboolean MainWindow::on_decide_policy(WebKitWebView*, gpointer decision, int type, gpointer) {
  auto* policy = WEBKIT_POLICY_DECISION(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second window: links that should open outside go through the shell plugin.
    webkit_policy_decision_ignore(policy);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !is_own_address(uri)) {
      std::fprintf(stderr, "[shell] refused navigation away from the app\n");
      webkit_policy_decision_ignore(policy);
      return TRUE;
    }
  }
  return FALSE;
}

void MainWindow::on_load_changed(WebKitWebView*, int event, gpointer data) {
  // The start of a load comes before the new document's scripts run. Cleaning up at a later stage
  // would drop listeners that document had just registered.
  if (event == WEBKIT_LOAD_STARTED) static_cast<MainWindow*>(data)->page_unloading();
}

void MainWindow::on_process_terminated(WebKitWebView* view, int reason, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // The document is lost whatever the reason, so its listeners and pending events go even when no
  // reload follows.
  self->page_unloading();
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // Reload once after a crash; a page that brings its process down again at
  // once is left as it is rather than looping.
  const gint64 now = g_get_monotonic_time();
  // Zero means no reload yet. After a reload at 100 s, a crash at 105 s is left alone, while one
  // at 111 s reloads again. The monotonic clock keeps this right when the system time is changed.
  const bool again_at_once = self->last_crash_reload_ != 0 && now - self->last_crash_reload_ < 10 * G_USEC_PER_SEC;
  std::fprintf(stderr, "[shell] the web process ended (%s)%s\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crashed",
               again_at_once ? "" : "; reloading the page");
  if (again_at_once) return;
  self->last_crash_reload_ = now;
  webkit_web_view_reload(view);
}

namespace {
// True when a handler of the page cancels a cancelable "beforeunload": the
// page holds work that closing would lose. Asked through a script rather than
// WebKit's own close sequence, which closes without asking whenever the page
// takes more than a moment to answer.
constexpr char kPageWantsToStay[] = "!window.dispatchEvent(new Event('beforeunload', {cancelable: true}))";
// A page that does not answer in this time is hung: the window closes.
constexpr guint kPageAnswerTimeoutMs = 3000;
}  // namespace

// FALSE lets GTK destroy the window; TRUE keeps it open while the page is asked. Further close
// requests during that time are swallowed, so one question is open at a time.
gboolean MainWindow::on_delete(GtkWidget*, gpointer, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (self->close_without_asking_ || self->view_ == nullptr) {
    self->page_unloading();
    return FALSE;  // let the window be destroyed
  }
  if (!self->asking_) self->ask_page_before_closing();
  return TRUE;
}

void MainWindow::ask_page_before_closing() {
  asking_ = true;
  // The answer may arrive after this object is gone, so the callback gets a weak reference on the
  // heap, which on_page_answer takes over and frees. The timer can use a plain this because the
  // destructor removes it.
  auto answer_to = std::make_unique<std::weak_ptr<MainWindow*>>(self_);
  webkit_web_view_evaluate_javascript(view_, kPageWantsToStay, -1, nullptr, nullptr, nullptr, on_page_answer,
                                      answer_to.release());
  page_silent_ = g_timeout_add(kPageAnswerTimeoutMs, on_page_silent, this);
}

void MainWindow::on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::weak_ptr<MainWindow*>> answer_to(static_cast<std::weak_ptr<MainWindow*>*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // Only a real boolean true keeps the window open. A script error or a lost web process gives no
  // value and counts as consent to close.
  const bool wants_to_stay = value != nullptr && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) g_error_free(error);
  auto self = answer_to->lock();
  if (self && *self != nullptr) (*self)->page_answered(wants_to_stay);
}

gboolean MainWindow::on_page_silent(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; otherwise the
  // destructor could remove it a second time. The zero also makes page_answered ignore an answer
  // that comes later.
  self->page_silent_ = 0;
  std::fprintf(stderr, "[shell] the page did not answer whether it may close; closing\n");
  self->close_now();
  return G_SOURCE_REMOVE;
}

// Reached at most once per question, since a nonzero page_silent_ marks the question as open.
// Stopping the timer here leaves the user unlimited time for the dialog below.
void MainWindow::page_answered(bool wants_to_stay) {
  if (!asking_ || page_silent_ == 0 || closed_) return;  // answered too late: already closed
  g_source_remove(page_silent_);
  page_silent_ = 0;
  if (!wants_to_stay) {
    close_now();
    return;
  }
  // An observer, when set, decides in place of the dialog. asking_ is cleared beforehand, so a
  // refusal leaves the next close request free to ask again.
  if (parts_.observers.on_close_question) {
    asking_ = false;
    if (parts_.observers.on_close_question()) close_now();
    return;
  }
  // The dialog does not block: the choice arrives in on_close_response. asking_ stays true until
  // then, so on_delete does not start a second question.
  question_ =
      gtk_message_dialog_new(window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Close the window?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question_),
                                           "Work that is kept only in memory will be lost.");
  gtk_dialog_add_buttons(GTK_DIALOG(question_), "Stay", GTK_RESPONSE_CANCEL, "Close", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question_), GTK_RESPONSE_CANCEL);
  g_signal_connect(question_, "response", G_CALLBACK(on_close_response), this);
  gtk_widget_show(question_);
}

void MainWindow::on_close_response(GtkWidget* dialog, int response, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Cleared before close_now, which would otherwise destroy the same dialog again.
  self->question_ = nullptr;
  self->asking_ = false;
  gtk_widget_destroy(dialog);
  // Dismissing the dialog gives another response code than ACCEPT and so counts as staying.
  if (response == GTK_RESPONSE_ACCEPT) self->close_now();
}

void MainWindow::close_now() {
  asking_ = false;
  if (closed_ || window_ == nullptr) return;
  if (question_ != nullptr) {
    gtk_widget_destroy(question_);
    question_ = nullptr;
  }
  // Destroying the window directly sends no delete-event, so the clean-up that on_delete does on
  // its own path has to happen here.
  page_unloading();
  gtk_widget_destroy(GTK_WIDGET(window_));
}

void MainWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // view_ keeps its old value, so closed_ is what tells the other methods not to touch the view
  // any more. New methods that use view_ need the same check.
  self->closed_ = true;
  self->window_ = nullptr;
  gtk_main_quit();
}

// Runs at the start of each load, the first included, again for the reload after a crash, and on
// closing. Unload hooks must therefore cope with being called when there is nothing to clean up.
void MainWindow::page_unloading() {
  // Events still waiting were meant for the document that goes: the next one
  // numbers its callbacks anew.
  pending_events_.clear();
  parts_.events.clear();
  release_withheld();
  for (const auto& hook : parts_.unload_hooks) hook();
}

namespace {
// For the hop trace: every text a message carries (the page's pings among them).
void mark_texts(const char* hop, const Json& j) {
  if (j.is_string()) hop_trace::mark(hop, j.get_ref<const std::string&>());
  if (j.is_structured())
    for (const auto& part : j) mark_texts(hop, part);
}
}  // namespace

void MainWindow::deliver_event(std::int64_t handler, const Json& message) {
  if (view_ == nullptr || closed_) return;
  // Turned into text at once, since the message is only borrowed for this call. Replacing invalid
  // UTF-8 avoids an exception and meets the rule that a GVariant string must be UTF-8.
  pending_events_.emplace_back(handler, message.dump(-1, ' ', false, Json::error_handler_t::replace));
  // The events that arrive with this one go with it: the flush runs once the
  // main loop's batch that brought them is done, in that same turn.
  if (pending_events_.size() == 1)
    post_to_main_after_batch([self = self_] {
      // Scheduled only by the event that finds the queue empty: three events in one batch cause
      // one flush and one call into the page.
      if (*self != nullptr) (*self)->flush_events();
    });
}

void MainWindow::flush_events() {
  std::vector<std::pair<std::int64_t, std::string>> events;
  // Swapped out first, so an event that arrives from here on starts a batch of its own. The list
  // may be empty if the page unloaded after the flush was scheduled.
  events.swap(pending_events_);
  if (events.empty() || view_ == nullptr || closed_) return;
  // One JSON text, [[callback id, message], ...], read by the bootstrap's
  // batch dispatcher: handed over as data, never spliced into script.
  std::string batch = "[";
  for (const auto& [handler, json] : events) {
    // A size above 1 means an entry already follows the opening bracket. Handler 7 with message
    // {"id":1} and handler 9 with {"id":2} give [[7,{"id":1}],[9,{"id":2}]].
    if (batch.size() > 1) batch += ',';
    batch += '[' + std::to_string(handler) + ',' + json + ']';
  }
  batch += ']';
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "batch", "s", batch.c_str());
  // Only the constant dispatcher name goes into the script text. A document without the dispatcher
  // drops the batch quietly.
  const std::string body = "const dispatch = window." + std::string(kBatchDispatcherName) +
                           "; if (typeof dispatch === \"function\") dispatch(batch);";
  // g_variant_dict_end returns a floating variant, which the call takes over, so nothing is freed
  // here. No callback is given, so an error thrown in the page is not reported back.
  webkit_web_view_call_async_javascript_function(view_, body.c_str(), -1, g_variant_dict_end(&args), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
  if (hop_trace::recorder() != nullptr) {
    // Parsed back from text, a cost paid only while a recorder is present.
    for (const auto& event : events) mark_texts("7 handed to page", Json::parse(event.second, nullptr, false));
  }
}

void MainWindow::collect_page_garbage() {
  if (!has_collector_ || view_ == nullptr || closed_) return;
  request_page_collection(view_, parts_.observers.on_page_collected);
}

// Takes a reference of its own, as WebKit's lasts only for the signal. The size is checked after
// adding, so the 257th withheld call lets go of the first.
void MainWindow::withhold(WebKitScriptMessageReply* reply) {
  withheld_.push_back(webkit_script_message_reply_ref(reply));
  if (withheld_.size() > kMaxWithheld) {
    webkit_script_message_reply_unref(withheld_.front());
    withheld_.pop_front();
  }
}

// Called when a document goes and from the destructor; clearing the list prevents a second release
// of the same references.
void MainWindow::release_withheld() {
  for (auto* reply : withheld_) webkit_script_message_reply_unref(reply);
  withheld_.clear();
}

}  // namespace tovrin_saphel_desktop_lib::shell
