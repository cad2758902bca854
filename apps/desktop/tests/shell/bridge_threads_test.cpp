// A stuck connection never delays a save: with more bridge calls waiting on
// a WebRTC stack that does not answer than the plugins have workers, files
// and the store are still written at once, through the same routing as the
// page's calls. The bridge's calls run on threads of their own.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "../plugins/temp_folder.h"
#include "lib.h"
#include "plugins/plugins.h"
#include "shell/async_runtime.h"
#include "shell/command_router.h"
#include "shell/host_services.h"
#include "test_key.h"
#include "webrtc/bridge_state.h"

namespace app = tovrin_saphel_desktop_lib;
namespace shell = app::shell;
using app::CommandOutcome;
using app::Json;
using namespace std::chrono_literals;

namespace {
using shell_tests::kKey;
// How long a call that should be answered may take before the test gives up
// on it: only a hang comes near this, even on a busy machine.
constexpr auto kNoAnswer = 60s;

// Holds webrtcbin's operation thread inside a signal until opened: every
// later request of that connection waits behind it, as behind a stack that
// has stopped answering.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool entered = false;

  static void hold(GObject*, GParamSpec*, gpointer data) {
    auto* gate = static_cast<Gate*>(data);
    std::unique_lock lock(gate->mutex);
    gate->entered = true;
    gate->changed.notify_all();
    gate->changed.wait(lock, [gate] { return gate->open; });
  }
  bool wait_entered(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return entered; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

class BridgeThreads : public ::testing::Test {
 protected:
  BridgeThreads() {
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
    app::webrtc::BridgeOptions options;
    options.loopback_only = true;
    options.stack_reply_limit = 60s;  // far longer than the test: blocked means blocked
    bridge_ = app::webrtc::make_webrtc_state([](const app::webrtc::WebRtcEventPayload&) {}, options);
    state_->manage(bridge_);
    for (auto& plugin : plugins_) plugin->initialize(host_);
  }
  ~BridgeThreads() override {
    gate_.release();
    app::webrtc::close_all(*bridge_);
    shell::AsyncRuntime::bridge().wait_idle(30s);
    shell::AsyncRuntime::shared().wait_idle(30s);
  }

  std::future<CommandOutcome> send(const std::string& cmd, const Json& args) {
    auto promise = std::make_shared<std::promise<CommandOutcome>>();
    auto future = promise->get_future();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    router_.route(Json{{"cmd", cmd}, {"key", kKey}, {"args", args}}, [promise, answered](CommandOutcome o) {
      if (!answered->exchange(true)) promise->set_value(std::move(o));
    });
    return future;
  }

  saphel_test::TempFolder home_;
  Gate gate_;
  std::shared_ptr<app::webrtc::WebRTCState> bridge_;
  std::vector<std::unique_ptr<app::Plugin>> plugins_ = app::plugins::make_plugins();
  shell::HostServices host_{"com.halvedrin.tovrinsaphel"};
  shell::EventHub events_;
  std::shared_ptr<shell::ManagedState> state_ = std::make_shared<shell::ManagedState>();
  shell::AppHandle handle_{state_};
  shell::CommandRouter router_{kKey, plugins_, events_, app::app_invoke_handler, host_, handle_};
};

TEST_F(BridgeThreads, SavesCompleteWhileBridgeCallsAreBlocked) {
  ASSERT_TRUE(send("webrtc_create_connection", {{"connectionId", "stuck"}}).get().ok);
  auto connection = bridge_->peer_connections.find("stuck");
  ASSERT_TRUE(connection);
  ASSERT_TRUE(connection->with_webrtcbin(
      [this](GstElement* bin) { g_signal_connect(bin, "notify::signaling-state", G_CALLBACK(Gate::hold), &gate_); }));

  // The offer's local description never completes; every call after it
  // queues behind it on the connection. More of them than the plugins'
  // runtime has workers.
  std::vector<std::future<CommandOutcome>> blocked;
  blocked.push_back(send("webrtc_create_offer", {{"connectionId", "stuck"}}));
  ASSERT_TRUE(gate_.wait_entered(20s)) << "the offer never reached the stack";
  const std::size_t extra = shell::AsyncRuntime::shared().workers() + 2;
  for (std::size_t i = 0; i < extra; ++i) {
    if (i % 2 == 0) {
      blocked.push_back(send("webrtc_create_offer", {{"connectionId", "stuck"}}));
    } else {
      blocked.push_back(send("webrtc_create_answer", {{"connectionId", "stuck"}}));
    }
  }

  // Saves: files and the store, while all of those wait. The bridge calls
  // stay held to the end, so a save that queued behind them would never be
  // answered: the limits below only keep a failing run from hanging.
  std::vector<std::future<CommandOutcome>> saves;
  for (int i = 0; i < 3; ++i) {
    const std::string path = (home_.path() / ("save-" + std::to_string(i) + ".json")).string();
    saves.push_back(
        send("plugin:fs|write_text_file", {{"path", path}, {"contents", "{\"n\": " + std::to_string(i) + "}"}}));
  }
  for (auto& save : saves) {
    ASSERT_EQ(save.wait_for(kNoAnswer), std::future_status::ready) << "a file save waited behind the bridge";
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(saves[i].get().ok);
    EXPECT_EQ(saphel_test::read_text(home_.path() / ("save-" + std::to_string(i) + ".json")),
              "{\"n\": " + std::to_string(i) + "}");
  }
  // The store: load, set, save, each answered in turn.
  auto step = [&](const std::string& cmd, const Json& args) {
    auto answer = send("plugin:store|" + cmd, args);
    EXPECT_EQ(answer.wait_for(kNoAnswer), std::future_status::ready) << "store " << cmd << " waited behind the bridge";
    return answer.wait_for(0ms) == std::future_status::ready ? answer.get() : CommandOutcome::failure("no answer");
  };
  const CommandOutcome rid = step("load", {{"path", "settings.json"}});
  ASSERT_TRUE(rid.ok) << rid.error;
  EXPECT_TRUE(step("set", {{"rid", rid.value}, {"key", "theme"}, {"value", "dark"}}).ok);
  EXPECT_TRUE(step("save", {{"rid", rid.value}}).ok);
  EXPECT_EQ(Json::parse(saphel_test::read_text(home_.path() / "data" / "com.halvedrin.tovrinsaphel" / "settings.json")),
            Json({{"theme", "dark"}}));
  for (auto& call : blocked) {
    if (call.wait_for(0ms) == std::future_status::ready) {
      const auto o = call.get();
      ADD_FAILURE() << "a bridge call was not held: " << (o.ok ? o.value.dump() : o.error);
    }
  }

  // Once the stack answers again, every held call is answered.
  gate_.release();
  for (auto& call : blocked) EXPECT_EQ(call.wait_for(30s), std::future_status::ready);
}

}  // namespace
