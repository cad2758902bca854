#include "shell/app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "shell/async_runtime.h"
#include "shell/command_router.h"
#include "shell/host_services.h"
#include "shell/main_window.h"

namespace tovrin_saphel_desktop_lib::shell {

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

  MainWindow window(
      {*config, context, bootstrap_, std::move(page_scripts), router, *events_, unload_hooks_, observers_});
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

  // Work the page started (a file being saved, the vault) finishes before
  // the services and plugins it uses go away; a stuck task is not waited for
  // without end.
  if (!AsyncRuntime::shared().wait_idle(std::chrono::seconds(10))) {
    std::fprintf(stderr, "[shell] some work was still running when the window closed\n");
  }
  g_source_remove(term);
  g_source_remove(interrupt);
  host.set_main_window(nullptr);
  return std::nullopt;
}

}  // namespace tovrin_saphel_desktop_lib::shell
