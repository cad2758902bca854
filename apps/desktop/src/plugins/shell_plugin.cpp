/*
 * Hands an address from the page to the desktop's default application. invoke checks the arguments
 * and may_open first, and a refused call is answered at once without reaching the launcher. An
 * accepted one goes to launcher_, whose callback sends the reply once the outcome is known.
 */
#include "plugins/shell_plugin.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <memory>

#include "plugins/command_args.h"
#include "plugins/glib_handles.h"
#include "plugins/page_scripts.h"
#include "plugins/plugin_config.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace {

struct GRegexUnref {
  void operator()(GRegex* r) const { g_regex_unref(r); }
};

// GIO picks the default application for the address's scheme and starts it
// directly; nothing goes through a shell.
void launch_with_gio(const std::string& uri, std::function<void(std::string)> done) {
  GObjectPtr<GAppLaunchContext> context;
  if (GdkDisplay* display = gdk_display_get_default()) {
    context.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  // The callback must outlive this function, so it moves to the heap; release() below gives it to
  // GIO as a plain pointer, and the completion handler takes it back and frees it.
  auto pending = std::make_unique<std::function<void(std::string)>>(std::move(done));
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), context.get(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::string)>> done(static_cast<std::function<void(std::string)>*>(data));
        GError* raw = nullptr;
        g_app_info_launch_default_for_uri_finish(result, &raw);
        GErrorPtr error(raw);
        (*done)(error ? std::string(error->message) : std::string());
      },
      pending.release());
}

}  // namespace

ShellPlugin::ShellPlugin() : launcher_(launch_with_gio) {}

std::string ShellPlugin::page_script() const { return std::string(link_click_script()); }

bool ShellPlugin::may_open(const std::string& address) {
  static const std::unique_ptr<GRegex, GRegexUnref> pattern(g_regex_new(
      R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)", G_REGEX_OPTIMIZE, static_cast<GRegexMatchFlags>(0), nullptr));
  // c_str() ends at the first NUL, so the regex would judge only the part before it.
  if (address.find('\0') != std::string::npos) return false;
  return g_regex_match(pattern.get(), address.c_str(), static_cast<GRegexMatchFlags>(0), nullptr);
}

bool ShellPlugin::invoke(PluginHost&, const PluginCall& call, Reply reply) {
  if (call.command != "open") return false;
  std::string address;
  try {
    const Args args(call.command, call.args);
    address = args.string("path");
    if (args.optional_string("with")) {
      throw CommandError("opening with a named program is not allowed");
    }
    if (!config::kShellOpen || !may_open(address)) {
      throw CommandError("not allowed to open " + address + ": only http, https, mailto and tel addresses open");
    }
  } catch (const CommandError& e) {
    reply(CommandOutcome::failure(e.what()));
    return true;
  }
  // The reply may come after invoke has returned, so the callback owns reply and its own copy of
  // the address.
  launcher_(address, [reply = std::move(reply), address](std::string error) {
    if (error.empty())
      reply(CommandOutcome::success());
    else
      reply(CommandOutcome::failure("cannot open " + address + ": " + error));
  });
  return true;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
