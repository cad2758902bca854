// A small program that restarts itself once through the process plugin, the
// way the application does: the event loop ends, then the program runs again
// with the same arguments. Each run appends to the record file (argv[1]).
#include <gio/gio.h>

#include <fstream>
#include <memory>
#include <string>

#include "plugins/process_plugin.h"
#include "temp_folder.h"

namespace {

using namespace tovrin_saphel_desktop_lib;

class LoopHost final : public PluginHost {
 public:
  void spawn(std::function<void()> task) override { run_on_main(std::move(task)); }
  void run_on_main(std::function<void()> task) override {
    using Task = std::function<void()>;
    auto pending = std::make_unique<Task>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          (*static_cast<Task*>(data))();
          return G_SOURCE_REMOVE;
        },
        pending.release(),  // GLib owns it until the source is gone
        [](gpointer data) { std::unique_ptr<Task>(static_cast<Task*>(data)); });
  }
  GtkWindow* main_window() override { return nullptr; }
  std::filesystem::path app_data_dir() const override { return {}; }
  std::filesystem::path home_dir() const override { return {}; }
};

void append(const std::string& file, const std::string& line) { std::ofstream(file, std::ios::app) << line << "\n"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string record = argv[1];
  std::string args;
  for (int i = 0; i < argc; ++i) args += std::string(i ? "|" : "") + argv[i];
  const bool second_run = !saphel_test::read_text(record).empty();
  append(record, "run " + args);
  if (second_run) return 0;

  static LoopHost host;
  static plugins::ProcessPlugin process;
  GApplication* app = g_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication* a, gpointer) {
                     g_application_hold(a);
                     process.invoke(host, PluginCall{"restart", Json::object()}, [](CommandOutcome o) {
                       append(std::getenv("SAPHEL_PROBE_RECORD"), o.ok ? "answered" : "failed " + o.error);
                     });
                   }),
                   nullptr);
  const int status = g_application_run(app, 0, nullptr);
  g_object_unref(app);
  append(record, "loop ended " + std::to_string(status));
  return 0;  // the restart happens on the way out
}
