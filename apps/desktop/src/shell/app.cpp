#include "shell/app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "shell/async_runtime.h"
#include "shell/command_router.h"
#include "shell/host_services.h"
#include "shell/main_window.h"
#include "shell/renderer_choice.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
// Waits for both runtimes to fall idle, running the main thread's work
// meanwhile (answers, and plugin steps that run there), until `deadline`.
bool finish_running_work(std::chrono::steady_clock::time_point deadline) {
  bool told = false;
  for (;;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (AsyncRuntime::shared().idle() && AsyncRuntime::bridge().idle()) return true;
    if (!told) {
      std::fprintf(stderr, "[shell] the window closed with work still running; waiting up to %lld s for it\n",
                   static_cast<long long>(kQuitGrace.count()));
      told = true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    AsyncRuntime::shared().wait_idle(std::chrono::milliseconds(20));
  }
}
}  // namespace

Builder::Builder(std::string invoke_key, std::string bootstrap_script)
    : key_(std::move(invoke_key)), bootstrap_(std::move(bootstrap_script)) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::on_page_unload(std::function<void()> hook) {
  unload_hooks_.push_back(std::move(hook));
  return *this;
}

Builder& Builder::observers(Observers observers) {
  observers_ = std::move(observers);
  return *this;
}

std::optional<std::string> Builder::run(AppContext context) {
  g_set_prgname(context.identity.identifier.c_str());
  g_set_application_name(context.identity.product_name.c_str());
  choose_renderer();
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display";

  const WindowConfig* config = nullptr;
  for (const auto& w : context.windows) {
    if (w.label == "main") config = &w;
  }
  if (config == nullptr) return "the context has no window \"main\"";

  HostServices host(context.identity.identifier);
  AppHandle handle(state_);
  for (auto& plugin : plugins_) plugin->initialize(host);
  std::string error;
  if (setup_ && !setup_(handle, error)) return "the setup callback failed: " + error;

  CommandRouter router(key_, plugins_, *events_, handler_, host, handle);
  router.set_observer(observers_.on_call);
  std::vector<std::string> page_scripts;
  for (const auto& plugin : plugins_) page_scripts.push_back(plugin->page_script());

  {
    MainWindow window(
        {*config, context, bootstrap_, key_, std::move(page_scripts), router, *events_, unload_hooks_, observers_});
    host.set_main_window(window.gtk_window());

    // A polite end on SIGTERM or SIGINT: close the window as its button does,
    // so the page's storage is flushed and the bridge closed, but without
    // waiting for the page to ask the user anything.
    auto close_window = +[](gpointer data) -> gboolean {
      static_cast<MainWindow*>(data)->request_close(false);
      return G_SOURCE_CONTINUE;
    };
    guint term = g_unix_signal_add(SIGTERM, close_window, &window);
    guint interrupt = g_unix_signal_add(SIGINT, close_window, &window);

    window.show_and_load();
    gtk_main();
    g_source_remove(term);
    g_source_remove(interrupt);
    host.set_main_window(nullptr);
  }  // the web view and its processes go here

  // Work the page started (a file being saved, the vault, a bridge call)
  // finishes before the services and plugins it uses go away, within the
  // grace period. Work that is still running then (a keyring prompt nobody
  // answers, say) is abandoned: the process ends at once, before anything
  // that work uses is taken down under it (handlers registered with
  // at_quick_exit still run).
  if (!finish_running_work(std::chrono::steady_clock::now() + kQuitGrace)) {
    std::fprintf(stderr, "[shell] work still running %lld s after the window closed was abandoned\n",
                 static_cast<long long>(kQuitGrace.count()));
    std::fflush(nullptr);
    std::quick_exit(0);
  }
  return std::nullopt;
}

}  // namespace tovrin_saphel_desktop_lib::shell
