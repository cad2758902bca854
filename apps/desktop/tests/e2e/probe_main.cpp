// A test-only build of the host: the real start-up, context, assets and
// plugins, plus a page script given on the command line that reports through
// its own message handler. Prints one line per finding and exits with the
// number of failed checks. Never shipped.
//
//   tovrin-saphel-probe <probe script.js> [<start script.js>]
//
// A probe may also post {type: "snapshot", path} to have the page's picture
// saved as PNG at that path, and {type: "mark", name} to have the time since
// the process started printed under that name.
//
// The start script, if given, runs at document start, before the page's own
// scripts (e.g. to point the page at a stand-in service). It embeds the
// page's test build, which takes such overrides.
//
// The page's requests for a collection of its garbage and the collections
// run since are printed as "page collection asked <n>" and "page collection
// ran <n>".
//
// SAPHEL_WEBRTC_LOOPBACK_ONLY=1 in the environment has the bridge gather on
// 127.0.0.1 only and use no STUN or TURN server; SAPHEL_PROBE_SECONDS gives a
// probe longer than its usual limit to report. Only this build reads them.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "lib.h"
#include "shell/app.h"
#include "shell/process_start.h"

namespace app = tovrin_saphel_desktop_lib;
using app::Json;

namespace {
const auto kStarted = std::chrono::steady_clock::now();
// A probe that has not reported by then is stopped. Only a hang comes near
// it: the tests driving the probe build give their runs limits of their own,
// which a busy machine may need most of.
constexpr guint kProbeLimitSeconds = 600;

struct Probe {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::vector<std::pair<std::string, Json>> calls;
  std::vector<std::chrono::steady_clock::time_point> call_times;
  int failures = 0;
  bool done = false;
  bool restarting = false;  // the page asked the host to start again
  int close_questions = 0;  // questions whether to close although the page asks to stay
  // The middle pixel of the view's first frame on the screen, as 0xRRGGBB (-1 until read).
  long first_frame = -1;

  void check(const std::string& name, bool ok, const std::string& detail = {}) {
    std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", name.c_str(), detail.empty() ? "" : " — ", detail.c_str());
    if (!ok) ++failures;
  }
};
Probe probe;

void finish() {
  if (probe.done) return;
  probe.done = true;
  if (probe.window != nullptr) gtk_window_close(probe.window);
}

// Round trips measured on the host's clock: when the page awaits each answer
// before sending the next call, the time between two arrivals of the same
// command is one full round trip (answer to the page, next call back).
void report_latency(const Json& commands) {
  for (const auto& c : commands) {
    const std::string cmd = c;
    std::vector<double> samples;
    for (std::size_t i = 1; i < probe.calls.size(); ++i) {
      if (probe.calls[i].first != cmd || probe.calls[i - 1].first != cmd) continue;
      samples.push_back(
          std::chrono::duration<double, std::milli>(probe.call_times[i] - probe.call_times[i - 1]).count());
    }
    if (samples.empty()) continue;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
      return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))];
    };
    std::printf("invoke %-36s median %7.3f ms   p99 %7.3f ms   (%zu calls)\n", cmd.c_str(), at(0.5), at(0.99),
                samples.size());
  }
}

// The page's picture as the web view draws it (what the user sees of the
// page), saved as PNG where the probe asked; "snapshot <path> <w>x<h>" or
// "snapshot-failed <path> <reason>" tells the page's test when it is there.
void take_snapshot(const std::string& path) {
  if (probe.view == nullptr) {
    std::printf("snapshot-failed %s the window is closed\n", path.c_str());
    return;
  }
  auto* target = new std::string(path);
  webkit_web_view_get_snapshot(
      probe.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> file(static_cast<std::string*>(data));
        GError* error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (surface == nullptr) {
          std::printf("snapshot-failed %s %s\n", file->c_str(), error ? error->message : "no picture");
          if (error) g_error_free(error);
        } else {
          const auto status = cairo_surface_write_to_png(surface, file->c_str());
          std::printf("snapshot%s %s %dx%d\n", status == CAIRO_STATUS_SUCCESS ? "" : "-failed", file->c_str(),
                      cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
          cairo_surface_destroy(surface);
        }
        std::fflush(stdout);
      },
      target);
}

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  app::GCharPtr text(jsc_value_to_json(value, 0));
  Json message = Json::parse(text ? text.get() : "null", nullptr, false);
  if (!message.is_object()) return;
  const std::string type = message.value("type", "");
  if (type == "restarting") {
    // The page reports what it found so far and then has the host start again
    // (same arguments, so this probe runs once more in the new process).
    for (const auto& r : message["results"])
      probe.check(r.value("name", "?"), r.value("ok", false), r.value("detail", ""));
    probe.restarting = true;
    std::printf("restarting\n");
  } else if (type == "loaded") {
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted).count();
    std::printf("loaded %.1f ms after start\n", ms);
  } else if (type == "mark") {
    // A moment the page names, on the host's clock: "mark <name> <ms since the process started>".
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStarted).count();
    std::printf("mark %s %.1f\n", message.value("name", "?").c_str(), ms);
  } else if (type == "snapshot") {
    take_snapshot(message.value("path", ""));
  } else if (type == "line") {
    std::printf("%s\n", message.value("text", "").c_str());
  } else if (type == "done") {
    for (const auto& r : message["results"]) {
      probe.check(r.value("name", "?"), r.value("ok", false), r.value("detail", ""));
    }
    // What only the host side can see.
    probe.check("window title", std::string(gtk_window_get_title(probe.window)) == "TOVRIN;SAPHEL",
                gtk_window_get_title(probe.window));
    int w = 0, h = 0;
    gtk_window_get_size(probe.window, &w, &h);
    probe.check("window size 1400x900", w == 1400 && h == 900, std::to_string(w) + "x" + std::to_string(h));
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%06lx", probe.first_frame);
    probe.check("the window's first frame is the page's black, never a white flash", probe.first_frame == 0,
                probe.first_frame < 0 ? "not read" : colour);
    GdkPixbuf* icon = gtk_window_get_icon(probe.window);
    probe.check("window icon 32x32",
                icon != nullptr && gdk_pixbuf_get_width(icon) == 32 && gdk_pixbuf_get_height(icon) == 32);
    if (message.contains("expectShellOpen")) {
      const Json expected = {{"path", message["expectShellOpen"]}};
      bool seen = false;
      for (const auto& [cmd, args] : probe.calls) seen |= cmd == "plugin:shell|open" && args == expected;
      probe.check("_blank link reached plugin:shell|open", seen, expected.dump());
    }
    if (message.contains("latency")) report_latency(message["latency"]);
    finish();
  }
  std::fflush(stdout);
}

// The question whether to close although the page asks to stay, answered in
// place of the user: the first "stay", and the window must still be open a
// moment later, when it is closed again; the second "close".
bool answer_close_question() {
  const bool close = ++probe.close_questions > 1;
  std::printf("close question %d answered %s\n", probe.close_questions, close ? "close" : "stay");
  std::fflush(stdout);
  if (!close) {
    g_timeout_add(
        500,
        +[](gpointer) -> gboolean {
          probe.check("the window stays open when the user stays", probe.window != nullptr);
          if (probe.window != nullptr) gtk_window_close(probe.window);
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
  return close;
}

// Reads back what the first drawing of the view put on the screen: the
// page has not painted yet, so this is what the window shows at start.
gboolean read_first_frame(gpointer) {
  if (probe.view == nullptr || probe.first_frame >= 0) return G_SOURCE_REMOVE;
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(probe.view));
  const int w = gtk_widget_get_allocated_width(GTK_WIDGET(probe.view));
  const int h = gtk_widget_get_allocated_height(GTK_WIDGET(probe.view));
  if (window == nullptr || w < 2 || h < 2) return G_SOURCE_REMOVE;
  app::GObjectPtr<GdkPixbuf> pixel(gdk_pixbuf_get_from_window(window, w / 2, h / 2, 1, 1));
  if (!pixel) return G_SOURCE_REMOVE;
  const guchar* p = gdk_pixbuf_get_pixels(pixel.get());
  probe.first_frame = (long{p[0]} << 16) | (long{p[1]} << 8) | long{p[2]};
  return G_SOURCE_REMOVE;
}

gboolean on_first_draw(GtkWidget*, cairo_t*, gpointer) {
  static bool seen = false;
  if (!seen) {
    seen = true;
    g_idle_add(read_first_frame, nullptr);
  }
  return FALSE;
}

// The time a probe has to report, in seconds: SAPHEL_PROBE_SECONDS, else the usual limit.
guint probe_seconds() {
  const char* text = std::getenv("SAPHEL_PROBE_SECONDS");
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return seconds > 0 && seconds <= 86400 ? static_cast<guint>(seconds) : kProbeLimitSeconds;
}

gboolean on_timeout(gpointer) {
  probe.check("probe finished in time", false);
  finish();
  return G_SOURCE_REMOVE;
}
}  // namespace

int main(int argc, char** argv) {
  app::shell::prepare_process();
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: tovrin-saphel-probe <probe script.js> [<start script.js>]\n");
    return 2;
  }
  auto read_script = [](const char* path) {
    std::ifstream in(path);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const std::string script = read_script(argv[1]);
  const std::string start_script = argc == 3 ? read_script(argv[2]) : std::string();
  if (script.empty() || (argc == 3 && start_script.empty())) {
    std::fprintf(stderr, "cannot read %s\n", script.empty() ? argv[1] : argv[2]);
    return 2;
  }

  app::shell::Observers observers;
  observers.on_call = [](const std::string& cmd, const Json& args) {
    probe.calls.emplace_back(cmd, args);
    probe.call_times.push_back(std::chrono::steady_clock::now());
  };
  observers.on_close_question = answer_close_question;
  // The page's requests for a collection of its garbage, and the collections
  // the web process reported since, one line each: a test counts them.
  int collections_asked = 0;
  int collections_run = 0;
  observers.on_call = [on_call = observers.on_call, &collections_asked](const std::string& cmd, const Json& args) {
    on_call(cmd, args);
    if (cmd != "collect_page_garbage") return;
    std::printf("page collection asked %d\n", ++collections_asked);
    std::fflush(stdout);
  };
  observers.on_page_collected = [&collections_run] {
    std::printf("page collection ran %d\n", ++collections_run);
    std::fflush(stdout);
  };
  observers.on_window = [&script, &start_script](GtkWindow* window, WebKitWebView* view) {
    probe.window = window;
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&probe.window));
    probe.view = view;
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&probe.view));
    g_signal_connect_after(view, "draw", G_CALLBACK(on_first_draw), nullptr);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(content, "script-message-received::saphelProbe", G_CALLBACK(on_report), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "saphelProbe");
    if (!start_script.empty()) {
      WebKitUserScript* start = webkit_user_script_new(start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, start);
      webkit_user_script_unref(start);
    }
    WebKitUserScript* user = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user);
    webkit_user_script_unref(user);
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view), TRUE);
    // With WEBKIT_INSPECTOR_HTTP_SERVER set, a benchmark can read the page's heap through the inspector.
    if (std::getenv("SAPHEL_PROBE_INSPECTABLE") != nullptr)
      webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
    g_timeout_add_seconds(probe_seconds(), on_timeout, nullptr);
  };
  app::webrtc::BridgeOptions bridge;
  const char* loopback = std::getenv("SAPHEL_WEBRTC_LOOPBACK_ONLY");
  bridge.loopback_only = loopback != nullptr && std::string(loopback) == "1";
  app::start_application_observed(observers, bridge);
  if (!probe.done && !probe.restarting) probe.check("probe reported its results", false);
  std::printf("%d failed\n", probe.failures);
  return probe.failures == 0 ? 0 : 1;
}
