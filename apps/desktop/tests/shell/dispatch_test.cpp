// Routing of page calls: key check, capability, plugins, the event module and
// the bridge command handler with its argument texts.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "lib.h"
#include "shell/command_router.h"
#include "test_key.h"
#include "webrtc/webrtc.h"

namespace app = tovrin_saphel_desktop_lib;
namespace shell = app::shell;
using app::CommandOutcome;
using app::Json;

namespace {
using shell_tests::kKey;

// Runs each task at once on the calling thread, so nothing posted through this host is still
// pending when the call returns.
class NullHost final : public app::PluginHost {
 public:
  void spawn(std::function<void()> task) override { task(); }
  void run_on_main(std::function<void()> task) override { task(); }
  GtkWindow* main_window() override { return nullptr; }
  std::filesystem::path app_data_dir() const override { return "/nonexistent"; }
  std::filesystem::path home_dir() const override { return "/nonexistent"; }
};

// Answers "open"; knows no other command.
class FakeShellPlugin final : public app::Plugin {
 public:
  // The router matches this against the part between "plugin:" and "|": "plugin:shell|open"
  // arrives here as the command "open".
  std::string_view name() const override { return "shell"; }
  bool invoke(app::PluginHost&, const app::PluginCall& call, app::Reply reply) override {
    // Recorded before the command is looked at, so `seen` also shows calls that the plugin turns
    // down.
    seen.push_back(call.command + " " + call.args.dump());
    // A plugin that returns false must leave `reply` unused; a true return goes with exactly one
    // reply.
    if (call.command != "open") return false;
    reply(CommandOutcome::success("opened"));
    return true;
  }
  std::vector<std::string> seen;
};

// `answered` is what the router returned. `outcome` stays empty when the call was refused, and
// also when a call that was taken got no reply in time.
struct Answer {
  bool answered = false;
  std::optional<CommandOutcome> outcome;
};

// Each test gets a router with one fake plugin, an event hub and a managed WebRTC state. The
// constructor body fills plugins_ and state_ after router_ and handle_ were built from them, which
// works because the router refers to the list itself and the handle shares the state.
class Router : public ::testing::Test {
 protected:
  Router() {
    auto plugin = std::make_unique<FakeShellPlugin>();
    // The plain pointer is taken before ownership moves into plugins_; it stays good as long as
    // the fixture lives.
    shell_ = plugin.get();
    plugins_.push_back(std::move(plugin));
    // Bridge commands need this state and are rejected without it, as the last test shows. The
    // events it would send are dropped.
    state_->manage(app::webrtc::make_webrtc_state([](const app::webrtc::WebRtcEventPayload&) {}));
  }

  // Routes one message and waits for its answer (bridge commands answer
  // from the runtime's threads).
  Answer call(const Json& message) {
    std::promise<CommandOutcome> promise;
    auto future = promise.get_future();
    // Shared so that the callback can be copied, and so that an answer arriving after the wait
    // below has given up still finds a live promise. A second answer to the same call would make
    // set_value throw.
    auto shared = std::make_shared<std::promise<CommandOutcome>>(std::move(promise));
    Answer a;
    a.answered = router_.route(message, [shared](CommandOutcome o) { shared->set_value(std::move(o)); });
    if (a.answered) {
      // The limit turns a lost answer into an empty outcome instead of a test that hangs.
      if (future.wait_for(std::chrono::seconds(10)) == std::future_status::ready) a.outcome = future.get();
    } else {
      // A wait of zero only looks: a refused call must not have used its reply by the time route
      // returns.
      EXPECT_NE(future.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
          << "a refused call was answered";
    }
    return a;
  }
  // Adds the right key, so tests that use this form get past the key check; those about the key
  // itself build the whole message.
  Answer call(const std::string& cmd, const Json& args = Json::object()) {
    return call(Json{{"cmd", cmd}, {"key", kKey}, {"args", args}});
  }
  // The placeholder stands for a success as well as for no outcome, so comparing it with an
  // expected error text fails in both cases.
  static std::string error_of(const Answer& a) { return a.outcome && !a.outcome->ok ? a.outcome->error : "<no error>"; }

  std::vector<std::unique_ptr<app::Plugin>> plugins_;
  FakeShellPlugin* shell_ = nullptr;
  shell::EventHub events_;
  NullHost host_;
  std::shared_ptr<shell::ManagedState> state_ = std::make_shared<shell::ManagedState>();
  shell::AppHandle handle_{state_};
  // Declared last because it is built from the members above, and members are built in the order
  // of declaration and destroyed in reverse.
  shell::CommandRouter router_{kKey, plugins_, events_, app::app_invoke_handler, host_, handle_};
};
}  // namespace

TEST_F(Router, CallsWithoutTheKeyGetNoAnswer) {
  // The keys tried are a missing one, other texts, the right key with a letter added, a number and
  // null. The last two messages are not an object and an object with the right key but no command.
  const Json messages[] = {
      {{"cmd", "webrtc_is_available"}, {"args", Json::object()}},
      {{"cmd", "webrtc_is_available"}, {"key", "0123456789abcdefghiJ"}},
      {{"cmd", "webrtc_is_available"}, {"key", "0123456789abcdefghi"}},
      {{"cmd", "webrtc_is_available"}, {"key", std::string(kKey) + "k"}},
      {{"cmd", "webrtc_is_available"}, {"key", 12}},
      {{"cmd", "webrtc_is_available"}, {"key", nullptr}},
      Json("webrtc_is_available"),
      {{"key", kKey}},
  };
  for (const auto& m : messages) EXPECT_FALSE(call(m).answered) << m.dump();
  EXPECT_TRUE(shell_->seen.empty());
}

TEST_F(Router, ErrorTextsOfRefusedCommands) {
  struct Case {
    std::string cmd;
    Json args;
    std::string error;
  };
  // Names must match exactly: a capital letter or a trailing blank makes another command, and the
  // blank is kept in the text, hence the two spaces. For plugin calls the capability is checked
  // first, so an unknown command of an existing plugin gets the ACL text, not "not found".
  // Arguments given as an array count as lacking every key.
  const Case cases[] = {
      {"WebRTC_is_available", {}, "Command WebRTC_is_available not found"},
      {"webrtc_is_available ", {}, "Command webrtc_is_available  not found"},
      {"webrtc_create_offers", {}, "Command webrtc_create_offers not found"},
      {"plugin:fs|lstat", {}, "Command plugin:fs|lstat not allowed by ACL"},
      {"plugin:process|exit", {}, "Command plugin:process|exit not allowed by ACL"},
      {"plugin:shell|nosuch", {}, "Command plugin:shell|nosuch not allowed by ACL"},
      {"plugin:event|nosuch", {}, "Command plugin:event|nosuch not allowed by ACL"},
      // Allowed by the capability but served by no plugin here.
      {"plugin:fs|read_file", {{"path", "x"}}, "Command plugin:fs|read_file not found"},
      {"webrtc_send_data",
       {{"connectionId", "c"}, {"channel", "data"}},
       "invalid args `data` for command `webrtc_send_data`: command webrtc_send_data missing required key data"},
      {"webrtc_create_data_channel",
       {{"connectionId", "c"}},
       "invalid args `label` for command `webrtc_create_data_channel`: command webrtc_create_data_channel missing "
       "required key label"},
      {"webrtc_close_connection", Json::array(),
       "invalid args `connectionId` for command `webrtc_close_connection`: command webrtc_close_connection missing "
       "required key connectionId"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(call(c.cmd, c.args)), c.error) << c.cmd;
}

TEST_F(Router, WindowCommandsTakeOnlyCallsWithTheKeyAndLeaveTheRestAsTheyWere) {
  int taken = 0;
  // The hook returns false for names it does not know, and those calls go on to the usual routing,
  // as the two calls further down check.
  router_.set_window_commands([&taken](const std::string& cmd, const app::Reply& reply) {
    if (cmd != "collect_page_garbage") return false;
    ++taken;
    reply(CommandOutcome::success());
    return true;
  });
  // The key is checked before the hook is asked, so the counter stays at 0.
  EXPECT_FALSE(call(Json{{"cmd", "collect_page_garbage"}, {"key", "0123456789abcdefghiJ"}}).answered);
  EXPECT_EQ(taken, 0);
  // The explicit string picks the overload that adds the key; a bare literal would convert equally
  // well to Json and be ambiguous.
  const Answer collected = call(std::string("collect_page_garbage"));
  EXPECT_TRUE(collected.outcome && collected.outcome->ok && collected.outcome->value.is_null());
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(error_of(call(std::string("plugin:fs|lstat"))), "Command plugin:fs|lstat not allowed by ACL");
  const Answer available = call(std::string("webrtc_is_available"));
  EXPECT_TRUE(available.outcome && available.outcome->value == true);
  // Null removes the hook, after which the same name is unknown again and the counter no longer
  // moves.
  router_.set_window_commands(nullptr);
  EXPECT_EQ(error_of(call(std::string("collect_page_garbage"))), "Command collect_page_garbage not found");
  EXPECT_EQ(taken, 1);
}

TEST_F(Router, WrongTypesGiveTheDecoderMessage) {
  struct Case {
    std::string cmd;
    Json args;
    std::string prefix;
  };
  // Only the start of each text is fixed, since the rest is the decoder's own reason. The cases
  // include a number for a text, a list with a number in it, a description without its sdp, a
  // negative line index and a bare text where an object is due.
  const Case cases[] = {
      {"webrtc_create_offer", {{"connectionId", 5}}, "invalid args `connectionId` for command `webrtc_create_offer`: "},
      {"webrtc_send_data",
       {{"connectionId", "c"}, {"channel", "d"}, {"data", 5}},
       "invalid args `data` for command `webrtc_send_data`: "},
      {"webrtc_send_data",
       {{"connectionId", "c"}, {"channel", "d"}, {"data", "x"}, {"following", "y"}},
       "invalid args `following` for command `webrtc_send_data`: "},
      {"webrtc_send_data",
       {{"connectionId", "c"}, {"channel", "d"}, {"data", "x"}, {"following", {"y", 2}}},
       "invalid args `following` for command `webrtc_send_data`: "},
      {"webrtc_set_remote_description",
       {{"connectionId", "c"}, {"description", {{"type", "offer"}}}},
       "invalid args `description` for command `webrtc_set_remote_description`: "},
      {"webrtc_add_ice_candidate",
       {{"connectionId", "c"}, {"candidate", {{"candidate", "candidate:1"}, {"sdpMLineIndex", -1}}}},
       "invalid args `candidate` for command `webrtc_add_ice_candidate`: "},
      {"webrtc_add_ice_candidate",
       {{"connectionId", "c"}, {"candidate", "candidate:1"}},
       "invalid args `candidate` for command `webrtc_add_ice_candidate`: "},
  };
  for (const auto& c : cases) {
    const std::string error = error_of(call(c.cmd, c.args));
    EXPECT_TRUE(error.starts_with(c.prefix)) << error;
    EXPECT_GT(error.size(), c.prefix.size()) << "the reason is missing: " << error;
  }
  // The reason has to name the type that was expected, not merely be present.
  EXPECT_NE(error_of(call("webrtc_create_offer", {{"connectionId", 5}})).find("string"), std::string::npos);
}

TEST_F(Router, WellFormedArgumentsReachTheBody) {
  // Whatever the bridge answers, it is not an argument error.
  const std::pair<std::string, Json> calls[] = {
      {"webrtc_close_connection", {{"connectionId", "nobody"}}},
      {"webrtc_add_ice_candidate",
       {{"connectionId", "nobody"}, {"candidate", {{"candidate", "candidate:1"}, {"sdpMid", nullptr}}}}},
      {"webrtc_set_remote_description",
       {{"connectionId", "nobody"}, {"description", {{"type", "answer"}, {"sdp", "v=0"}}}}},
      {"webrtc_send_data", {{"connectionId", "nobody"}, {"channel", "data"}, {"data", "a"}}},
      {"webrtc_send_data", {{"connectionId", "nobody"}, {"channel", "data"}, {"data", "a"}, {"following", {"b"}}}},
  };
  // Here `following` is the list ["b"], which is accepted, while the test above has the text "y"
  // and the list ["y", 2] refused. A null sdpMid is accepted too.
  for (const auto& [cmd, args] : calls) {
    Answer a = call(cmd, args);
    ASSERT_TRUE(a.outcome.has_value()) << cmd;
    EXPECT_FALSE(a.outcome->error.starts_with("invalid args")) << a.outcome->error;
  }
}

TEST_F(Router, IsAvailableAnswersTrueWhateverTheArguments) {
  // The command reads no arguments, so null and an array are as good as an object.
  for (const Json& args : {Json::object(), Json{{"x", 1}}, Json(nullptr), Json::array({1, 2})}) {
    Answer a = call("webrtc_is_available", args);
    ASSERT_TRUE(a.outcome && a.outcome->ok);
    EXPECT_EQ(a.outcome->value, Json(true));
  }
}

TEST_F(Router, PluginCommandsReachTheNamedPlugin) {
  Answer a = call("plugin:shell|open", {{"path", "https://example.com"}});
  ASSERT_TRUE(a.outcome && a.outcome->ok);
  EXPECT_EQ(a.outcome->value, Json("opened"));
  ASSERT_EQ(shell_->seen.size(), 1u);
  // The plugin sees the command without its prefix and the arguments unchanged.
  EXPECT_EQ(shell_->seen[0], R"(open {"path":"https://example.com"})");
}

TEST_F(Router, EventModuleListensAndEmits) {
  std::vector<std::pair<std::int64_t, Json>> delivered;
  // The router was given this same hub, so what page calls emit ends up in this callback. It runs
  // inside the emit call, which is why `delivered` can be read right after it.
  events_.set_deliver([&](std::int64_t handler, const Json& m) { delivered.emplace_back(handler, m); });
  Answer listen = call("plugin:event|listen", {{"event", "webrtc-event"}, {"handler", 7}});
  ASSERT_TRUE(listen.outcome && listen.outcome->ok);
  Answer emit = call("plugin:event|emit", {{"event", "webrtc-event"}, {"payload", {{"a", 1}}}});
  ASSERT_TRUE(emit.outcome && emit.outcome->ok);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].first, 7);
  // The id in the message is the one that listen answered with, while the handler number travels
  // beside the message.
  EXPECT_EQ(delivered[0].second,
            (Json{{"event", "webrtc-event"}, {"id", listen.outcome->value}, {"payload", {{"a", 1}}}}));
}

TEST(InvokeHandler, WithoutManagedStateTheCallIsRejected) {
  auto state = std::make_shared<shell::ManagedState>();
  shell::AppHandle handle(state);
  std::optional<CommandOutcome> got;
  shell::Invoke call{
      "webrtc_create_offer", {{"connectionId", "c"}}, "main", [&](CommandOutcome o) { got = o; }, handle};
  // True means that the command was known and took the call, not that it succeeded: the failure
  // comes through the reply, before the handler returns.
  EXPECT_TRUE(app::app_invoke_handler(call));
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->ok);
}
