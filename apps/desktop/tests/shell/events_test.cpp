/*
 * Checks the event hub without a page: a callback stands in for the delivery into the page, and
 * the tests look at which handler number gets which message. Listening with a handler number gives
 * back an id, which later messages carry and which unlistening needs. A direct emit delivers
 * before it returns, whereas an event from another thread waits until the default GLib main
 * context is iterated, so those tests turn the loop by hand. The last test feeds the hub from a
 * second thread through the sink that the WebRTC bridge uses.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "lib.h"
#include "shell/event_hub.h"

namespace shell = tovrin_saphel_desktop_lib::shell;
using tovrin_saphel_desktop_lib::CommandOutcome;
using tovrin_saphel_desktop_lib::Json;

namespace {
struct Delivery {
  std::int64_t handler;
  Json message;
};

class Events : public ::testing::Test {
 protected:
  Events() {
    hub_.set_deliver([this](std::int64_t h, const Json& m) { out_.push_back({h, m}); });
  }
  // Runs one command of the event module and returns its answer. The reply has to come before
  // invoke returns, because it writes to a local; the fallback keeps a missing answer from reading
  // an empty optional.
  CommandOutcome run(std::string_view command, const Json& args) {
    std::optional<CommandOutcome> got;
    EXPECT_TRUE(hub_.invoke(command, args, [&](CommandOutcome o) { got = std::move(o); }));
    EXPECT_TRUE(got.has_value());
    return got.value_or(CommandOutcome::failure("no answer"));
  }
  shell::EventHub hub_;
  std::vector<Delivery> out_;
};
}  // namespace

TEST_F(Events, EmitReachesEveryListenerOfThatEventInOrder) {
  auto a = hub_.listen("webrtc-event", 1);
  auto b = hub_.listen("webrtc-event", 2);
  // Handler 3 listens to another name and must stay silent, so two deliveries are expected and not
  // three.
  hub_.listen("other", 3);
  hub_.emit("webrtc-event", {{"n", 1}});
  ASSERT_EQ(out_.size(), 2u);
  EXPECT_EQ(out_[0].handler, 1);
  EXPECT_EQ(out_[0].message, (Json{{"event", "webrtc-event"}, {"id", a}, {"payload", {{"n", 1}}}}));
  EXPECT_EQ(out_[1].handler, 2);
  EXPECT_EQ(out_[1].message["id"], b);
}

TEST_F(Events, SeveralPayloadsCrossToEachListenerOnceInOrder) {
  auto a = hub_.listen("webrtc-event", 1);
  auto b = hub_.listen("webrtc-event", 2);
  hub_.listen("other", 3);
  // Several payloads travel as one message with a "payloads" list, where a single emit uses
  // "payload"; the page has to tell the two apart by the key.
  hub_.emit_all("webrtc-event", {Json{{"n", 1}}, Json("two"), Json{{"n", 3}}});
  ASSERT_EQ(out_.size(), 2u) << "one message per listener";
  const Json payloads = Json::array({Json{{"n", 1}}, "two", Json{{"n", 3}}});
  EXPECT_EQ(out_[0].handler, 1);
  EXPECT_EQ(out_[0].message, (Json{{"event", "webrtc-event"}, {"id", a}, {"payloads", payloads}}));
  EXPECT_EQ(out_[1].handler, 2);
  EXPECT_EQ(out_[1].message, (Json{{"event", "webrtc-event"}, {"id", b}, {"payloads", payloads}}));
  hub_.emit_all("webrtc-event", {});
  EXPECT_EQ(out_.size(), 2u) << "nothing to deliver crosses nothing";
}

TEST_F(Events, AListenerUnlistenedDuringADeliveryGetsOnlyWhatWasAlreadyDue) {
  hub_.listen("e", 1);
  auto second = hub_.listen("e", 2);
  // The first listener's script unlistens the second while the payloads go out.
  hub_.set_deliver([&](std::int64_t h, const Json& m) {
    out_.push_back({h, m});
    // Changes the list of listeners from inside a delivery, so the hub must not be walking that
    // list unguarded while it calls out.
    if (h == 1) hub_.unlisten("e", second);
  });
  // The listeners are settled when the emit starts: handler 2 still gets [1, 2] although it has
  // just been removed, and [3] goes to handler 1 alone, which makes 2 + 1 = 3 deliveries.
  hub_.emit_all("e", {Json(1), Json(2)});
  hub_.emit_all("e", {Json(3)});
  ASSERT_EQ(out_.size(), 3u);
  EXPECT_EQ(out_[0].message["payloads"], Json::array({1, 2}));
  EXPECT_EQ(out_[1].handler, 2);
  EXPECT_EQ(out_[1].message["payloads"], Json::array({1, 2}));
  EXPECT_EQ(out_[2].handler, 1);
  EXPECT_EQ(out_[2].message["payloads"], Json::array({3}));
}

TEST_F(Events, UnlistenAndClearStopDeliveries) {
  auto a = hub_.listen("e", 1);
  hub_.listen("e", 2);
  hub_.unlisten("other-name", a);  // the name must match too
  hub_.unlisten("e", a);
  hub_.emit("e", 1);
  ASSERT_EQ(out_.size(), 1u);
  EXPECT_EQ(out_[0].handler, 2);
  // Clearing drops the remaining listener, so the next emit leaves the count at 1.
  hub_.clear();
  hub_.emit("e", 2);
  EXPECT_EQ(out_.size(), 1u);
}

TEST_F(Events, CommandsOfTheEventModule) {
  CommandOutcome listen = run("listen", {{"event", "tick"}, {"handler", 9}});
  ASSERT_TRUE(listen.ok);
  EXPECT_TRUE(run("emit", {{"event", "tick"}, {"payload", "x"}}).ok);
  EXPECT_TRUE(run("emit_to", {{"target", "main"}, {"event", "tick"}}).ok);
  EXPECT_TRUE(run("emit_to", {{"target", {{"kind", "WebviewWindow"}, {"label", "main"}}}, {"event", "tick"}}).ok);
  // A target can be a plain label or an object with a label. An emit to a label other than "main"
  // succeeds but reaches nobody, so one emit and three emit_to calls give 3 deliveries.
  EXPECT_TRUE(run("emit_to", {{"target", "settings"}, {"event", "tick"}}).ok);
  ASSERT_EQ(out_.size(), 3u);
  EXPECT_EQ(out_[0].message["payload"], "x");
  // An event sent without a payload is delivered with null in its place.
  EXPECT_EQ(out_[1].message["payload"], nullptr);
  EXPECT_TRUE(run("unlisten", {{"event", "tick"}, {"eventId", listen.value}}).ok);
  run("emit", {{"event", "tick"}});
  EXPECT_EQ(out_.size(), 3u);
}

TEST_F(Events, BadArgumentsAreRefused) {
  struct Case {
    std::string command;
    Json args;
    std::string prefix;
  };
  // An event name must be present, not empty and free of blanks, and a handler must be a number,
  // not a text that looks like one.
  const Case cases[] = {
      {"listen",
       {{"handler", 1}},
       "invalid args `event` for command `listen`: command listen missing required key event"},
      {"listen", {{"event", "a b"}, {"handler", 1}}, "invalid args `event` for command `listen`: "},
      {"listen", {{"event", ""}, {"handler", 1}}, "invalid args `event` for command `listen`: "},
      {"listen", {{"event", "ok"}, {"handler", "1"}}, "invalid args `handler` for command `listen`: "},
      {"unlisten", {{"event", "ok"}}, "invalid args `eventId` for command `unlisten`: "},
      {"emit", {{"payload", 1}}, "invalid args `event` for command `emit`: "},
      {"emit_to", {{"event", "x"}}, "invalid args `target` for command `emit_to`: "},
  };
  for (const auto& c : cases) {
    CommandOutcome o = run(c.command, c.args);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.starts_with(c.prefix)) << o.error;
  }
  // A refused listen must leave no listener behind.
  EXPECT_EQ(hub_.listener_count(), 0u);
  std::optional<CommandOutcome> none;
  // An unknown command returns false and leaves the reply unused, so the caller can answer in its
  // own way.
  EXPECT_FALSE(hub_.invoke("listen_all", {}, [&](CommandOutcome o) { none = o; }));
  EXPECT_FALSE(none.has_value());
}

TEST_F(Events, EventsFromOtherThreadsArriveOnTheMainLoopInOrder) {
  hub_.listen("webrtc-event", 5);
  std::thread bridge([this] {
    for (int i = 0; i < 200; ++i) hub_.emit_from_any_thread("webrtc-event", {{"seq", i}});
  });
  // After the join all 200 events have been posted, yet none may have been delivered: delivery
  // belongs to the main loop, which has not run.
  bridge.join();
  EXPECT_TRUE(out_.empty());
  // FALSE keeps an iteration from blocking when nothing is pending, and the limit on turns ends
  // the loop if an event is lost.
  for (int spins = 0; out_.size() < 200 && spins < 100000; ++spins) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(out_.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(out_[static_cast<std::size_t>(i)].message["payload"]["seq"], i);
}

TEST(EventsLifetime, EventsPostedToAHubThatIsGoneAreDropped) {
  int delivered = 0;
  {
    shell::EventHub hub;
    hub.set_deliver([&](std::int64_t, const Json&) { ++delivered; });
    hub.listen("e", 1);
    // The event is still queued when the hub is destroyed at the end of the block. The callback
    // counts into a variable outside the block, so a late delivery would show up.
    hub.emit_from_any_thread("e", 1);
  }
  // Gives the queued event its chance to run; it must then find that its hub is gone and do
  // nothing.
  for (int spins = 0; spins < 100; ++spins) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(delivered, 0);
}

TEST(WebRtcEvents, BridgeEventsReachTheListenersOfWebrtcEventInOrder) {
  auto hub = std::make_shared<shell::EventHub>();
  std::vector<Json> seen;
  hub->set_deliver([&](std::int64_t, const Json& m) {
    EXPECT_EQ(m.at("event"), "webrtc-event");
    // How many events share one message is left open: the payloads are joined into one list, and
    // only their order is checked.
    for (const auto& payload : m.at("payloads")) seen.push_back(payload);
  });
  hub->listen("webrtc-event", 1);
  auto sink = tovrin_saphel_desktop_lib::webrtc_event_sink(hub);
  std::thread stack([&] {
    sink({"conn-1", "ice-candidate", {{"candidate", "candidate:1"}, {"sdpMid", "0"}}});
    sink({"conn-1", "data-channel-message", {{"channel", "data"}, {"data", "hello"}}});
    // The payload of a bridge event may be a plain text as well as an object.
    sink({"conn-2", "connection-state-change", "connected"});
  });
  stack.join();
  for (int spins = 0; seen.size() < 3 && spins < 100000; ++spins) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (Json{{"connection_id", "conn-1"},
                           {"event_type", "ice-candidate"},
                           {"payload", {{"candidate", "candidate:1"}, {"sdpMid", "0"}}}}));
  // Compares the written text, so the names and order of the keys are pinned as the page receives
  // them.
  EXPECT_EQ(
      seen[0].dump(),
      R"({"connection_id":"conn-1","event_type":"ice-candidate","payload":{"candidate":"candidate:1","sdpMid":"0"}})")
      << "the record's keys in their order";
  EXPECT_EQ(seen[1], (Json{{"connection_id", "conn-1"},
                           {"event_type", "data-channel-message"},
                           {"payload", {{"channel", "data"}, {"data", "hello"}}}}));
  EXPECT_EQ(seen[2]["connection_id"], "conn-2");
  EXPECT_EQ(seen[2]["payload"], "connected");
}
