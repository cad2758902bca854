#pragma once
// A PluginHost for tests: a temporary home and data folder, work spawned on
// threads of its own (joined before the folders go), main-thread work run
// inline, and a call helper that waits for the single answer of a command.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin.h"
#include "temp_folder.h"

namespace saphel_test {

using tovrin_saphel_desktop_lib::CommandOutcome;
using tovrin_saphel_desktop_lib::Json;
using tovrin_saphel_desktop_lib::Plugin;
using tovrin_saphel_desktop_lib::PluginCall;
using tovrin_saphel_desktop_lib::PluginHost;

class FakePluginHost final : public PluginHost {
 public:
  FakePluginHost() : home_(root_.path() / "home"), data_(home_ / ".local" / "share" / "com.halvedrin.tovrinsaphel") {
    std::filesystem::create_directories(home_);
  }
  ~FakePluginHost() override { join(); }

  void spawn(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(task));
  }
  void run_on_main(std::function<void()> task) override { task(); }
  GtkWindow* main_window() override { return nullptr; }
  std::filesystem::path app_data_dir() const override { return data_; }
  std::filesystem::path home_dir() const override { return home_; }

  const std::filesystem::path& root() const { return root_.path(); }
  const std::filesystem::path& home() const { return home_; }

  // Calls `command` of `plugin` and waits for its answer. A command the plugin
  // does not know is answered as the shell answers it.
  CommandOutcome call(Plugin& plugin, const std::string& command, Json args = Json::object()) {
    auto promise = std::make_shared<std::promise<CommandOutcome>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto future = promise->get_future();
    bool known = plugin.invoke(*this, PluginCall{command, std::move(args)}, [promise, answers](CommandOutcome o) {
      if ((*answers)++ == 0) promise->set_value(std::move(o));
    });
    if (!known) return CommandOutcome::failure("Command " + command + " not found");
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      return CommandOutcome::failure("test: no answer within 30 s");
    }
    CommandOutcome outcome = future.get();
    join();
    if (*answers != 1) return CommandOutcome::failure("test: answered " + std::to_string(answers->load()) + " times");
    return outcome;
  }

  void join() {
    std::vector<std::thread> done;
    {
      std::lock_guard lock(mutex_);
      done.swap(threads_);
    }
    for (auto& t : done) t.join();
  }

 private:
  TempFolder root_;
  std::filesystem::path home_;
  std::filesystem::path data_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace saphel_test
