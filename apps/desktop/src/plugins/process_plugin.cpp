#include "plugins/process_plugin.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/command_args.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace {

std::atomic<bool> g_requested{false};
std::vector<std::string> g_arguments;  // set once, before g_requested

// The arguments this process was started with, from the kernel's record.
std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void quit_event_loop() {
  if (GApplication* app = g_application_get_default()) {
    g_application_quit(app);
  } else if (gtk_main_level() > 0) {
    gtk_main_quit();
  } else {
    std::exit(0);  // no loop to end: leave through the normal exit path
  }
}

}  // namespace

bool restart_requested() { return g_requested.load(); }

void run_pending_restart() {
  if (!g_requested.exchange(false)) return;
  std::fflush(nullptr);
  std::vector<char*> argv;
  for (auto& a : g_arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  std::fprintf(stderr, "restart failed: cannot start the program again: %s\n", std::strerror(errno));
}

bool ProcessPlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  if (call.command != "restart") return false;
  answer_now(reply, [&] {
    const Args args(call.command, call.args);  // takes no arguments, but must be an object
    static std::once_flag once;
    std::call_once(once, [] {
      g_arguments = own_arguments();
      std::atexit(run_pending_restart);
      // Also when the process ends without waiting for work still running.
      std::at_quick_exit(run_pending_restart);
    });
    if (g_arguments.empty()) throw CommandError("cannot restart: the program's arguments are unknown");
    g_requested = true;
    host.run_on_main(quit_event_loop);
    return Json(nullptr);
  });
  return true;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
