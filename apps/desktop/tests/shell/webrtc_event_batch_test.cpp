// The bridge's events on their way to the page: gathered until the main
// thread turns, then handed to each listener of "webrtc-event" in one
// crossing, every event its own record, in order.
#include "webrtc_event_batch.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "../webrtc/event_log.h"
#include "lib.h"
#include "shell/event_hub.h"

namespace shell = tovrin_saphel_desktop_lib::shell;
using tovrin_saphel_desktop_lib::Json;
using tovrin_saphel_desktop_lib::WebRtcEventBatch;
using tovrin_saphel_desktop_lib::webrtc::WebRtcEventPayload;

namespace {
WebRtcEventPayload channel_text(const std::string& connection, const std::string& channel, const std::string& text) {
  return {connection, "data-channel-message", Json{{"channel", channel}, {"data", text}}};
}

// The field names are spelled out here and not taken from the batch, so a renamed or missing field
// in what the page receives fails the comparison.
Json record_of(const WebRtcEventPayload& e) {
  return Json{{"connection_id", e.connection_id}, {"event_type", e.event_type}, {"payload", e.payload}};
}

// Every message text of the delivered records, by "connection:channel", in the order delivered.
std::map<std::string, std::vector<std::string>> texts_by_channel(const std::vector<Json>& records) {
  std::map<std::string, std::vector<std::string>> out;
  // Other event types are skipped, but a message whose data is not a string would make get throw,
  // so this is only for runs that send text alone.
  for (const auto& e : records)
    if (e.at("event_type") == "data-channel-message")
      out[e.at("connection_id").get<std::string>() + ":" + e.at("payload").at("channel").get<std::string>()].push_back(
          e.at("payload").at("data").get<std::string>());
  return out;
}
}  // namespace

TEST(WebRtcEventBatch, KeepsEveryEventAsItsOwnRecordInOrderAcrossConnectionsAndChannels) {
  // Neighbouring messages of one channel would show any merging, and the switches between channels
  // and connections would show any regrouping.
  const std::vector<WebRtcEventPayload> events{
      channel_text("c1", "a", "1"),
      channel_text("c1", "a", "2"),
      channel_text("c1", "b", "3"),
      {"c1", "data-channel-open", Json{{"channel", "b"}}},
      channel_text("c2", "a", "4"),
      {"c2", "connection-state", Json{{"state", "connected"}}},
      {"c1", "data-channel-message", Json{{"channel", "a"}, {"data", 5}}},  // not text: kept as it came
      channel_text("c1", "a", "6"),
  };
  WebRtcEventBatch batch;
  std::vector<bool> first;
  // add answers true when the event starts a batch. The caller then has to arrange one take, and
  // the events that follow ride along with it.
  for (const auto& e : events) first.push_back(batch.add(e));
  EXPECT_EQ(first, std::vector<bool>({true, false, false, false, false, false, false, false}))
      << "only the first event asks for a take";
  std::vector<Json> expected;
  for (const auto& e : events) expected.push_back(record_of(e));
  EXPECT_EQ(batch.take(), expected);
  EXPECT_TRUE(batch.take().empty()) << "taken once";
  // Were this false, nobody would arrange a take for the events after the first batch and they
  // would stay behind.
  EXPECT_TRUE(batch.add(channel_text("c1", "a", "next"))) << "an event after a take starts a new batch";
  EXPECT_EQ(batch.take(), std::vector<Json>{record_of(channel_text("c1", "a", "next"))});
}

namespace {
// Events go in through sink_, wait for the main loop, and come out of the hub into records_. Only
// the test's own thread turns that loop, so records_ and crossings_ need no lock even when other
// threads call sink_.
class HostSink : public ::testing::Test {
 protected:
  HostSink() {
    hub_->set_deliver([this](std::int64_t, const Json& m) {
      ASSERT_EQ(m.at("event"), "webrtc-event");
      ++crossings_;
      for (const auto& record : m.at("payloads")) records_.push_back(record);
    });
    // A single listener is registered, so each delivery counts once in crossings_; a second would
    // receive the same batch again.
    hub_->listen("webrtc-event", 1);
  }
  // Runs the main loop until `done` or a long time has gone by.
  template <class Done>
  bool spin_until(Done done) {
    // The monotonic clock counts microseconds and ignores changes to the wall clock, so this is 30
    // seconds from now.
    const gint64 give_up = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!done()) {
      if (g_get_monotonic_time() > give_up) return false;
      // FALSE keeps the call from blocking when nothing is pending, so the deadline is still
      // looked at.
      g_main_context_iteration(nullptr, FALSE);
    }
    return true;
  }
  // Members are initialised in the order they are declared, and sink_ is built from hub_, so the
  // hub has to stay above it.
  std::shared_ptr<shell::EventHub> hub_ = std::make_shared<shell::EventHub>();
  tovrin_saphel_desktop_lib::webrtc::EventSink sink_ = tovrin_saphel_desktop_lib::webrtc_event_sink(hub_);
  std::vector<Json> records_;  // every record delivered, in order
  int crossings_ = 0;
};
}  // namespace

TEST_F(HostSink, EventsThatCameBeforeTheMainThreadTurnedReachThePageInOneCrossing) {
  std::thread stack([this] {
    sink_({"c1", "ice-candidate", Json{{"candidate", "candidate:1"}, {"sdpMid", "0"}}});
    for (int i = 0; i < 300; ++i) {
      sink_(channel_text("c1", "game", "g" + std::to_string(i)));
      // Of 0 to 299, the multiples of 3 are 0 to 297, which makes 100 messages for c2.
      if (i % 3 == 0) sink_(channel_text("c2", "game", "h" + std::to_string(i)));
      if (i == 150) sink_({"c2", "data-channel-open", Json{{"channel", "late"}}});
    }
    sink_({"c2", "connection-state", Json{{"state", "closed"}}});
  });
  // Joining before the loop turns even once puts the entire burst in the queue ahead of the first
  // delivery.
  stack.join();
  EXPECT_TRUE(records_.empty()) << "nothing reaches the page off the main thread";
  ASSERT_TRUE(spin_until([&] { return !records_.empty(); }));
  // Extra turns give a second crossing the chance to appear; without them the count of 1 would
  // only show that the wait stopped at the first.
  for (int spins = 0; spins < 100; ++spins) g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(crossings_, 1);
  // One candidate, 300 messages for c1, 100 for c2, one channel opening and one state change: 403
  // records.
  ASSERT_EQ(records_.size(), 1u + 300u + 100u + 1u + 1u);
  EXPECT_EQ(records_.front().at("event_type"), "ice-candidate");
  EXPECT_EQ(records_[1], record_of(channel_text("c1", "game", "g0")));
  // Round 0 sends g0 and then h0, so the two connections stay interleaved as they were sent.
  EXPECT_EQ(records_[2], record_of(channel_text("c2", "game", "h0")));
  EXPECT_EQ(records_.back(),
            (Json{{"connection_id", "c2"}, {"event_type", "connection-state"}, {"payload", {{"state", "closed"}}}}));
  auto texts = texts_by_channel(records_);
  ASSERT_EQ(texts["c1:game"].size(), 300u);
  ASSERT_EQ(texts["c2:game"].size(), 100u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(texts["c1:game"][static_cast<std::size_t>(i)], "g" + std::to_string(i));
  // The sender used every third number, so position 99 holds h297.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(texts["c2:game"][static_cast<std::size_t>(i)], "h" + std::to_string(i * 3));
}

TEST_F(HostSink, ChannelsOfManyThreadsKeepTheirOrderAcrossCrossingsWhileThePageTakesThem) {
  constexpr int kEach = 2000;
  // Two of the channels share a connection. The threads interleave freely, so only the order
  // within each channel can be checked, not one across all 6000 records.
  const std::vector<std::pair<std::string, std::string>> channels{{"c1", "game"}, {"c1", "chat"}, {"c2", "game"}};
  std::vector<std::thread> stack;
  for (const auto& [connection, channel] : channels)
    stack.emplace_back([this, connection, channel] {
      for (int i = 0; i < kEach; ++i) sink_(channel_text(connection, channel, std::to_string(i)));
    });
  // The loop turns while the threads are still sending, so events arrive during takes and between
  // them. The result is asserted only after the joins, because leaving the test with a joinable
  // thread would end the process.
  const bool all = spin_until([&] { return records_.size() == channels.size() * kEach; });
  for (auto& t : stack) t.join();
  ASSERT_TRUE(all);
  auto texts = texts_by_channel(records_);
  for (const auto& [connection, channel] : channels) {
    const auto& got = texts[connection + ":" + channel];
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], std::to_string(i)) << channel;
  }
}

// Two pairs of the real bridge, the host's way (events on the stack's threads,
// gathered for the main thread): a burst on two channels of one connection
// while the other pair's receiving side closes in the middle of its own.
TEST(HostSinkOverTheBridge, AConnectionClosingInTheMiddleLeavesTheOtherChannelsCompleteAndInOrder) {
  using namespace saphel_webrtc_test;
  auto hub = std::make_shared<shell::EventHub>();
  std::vector<Json> records;
  hub->set_deliver([&](std::int64_t, const Json& m) {
    for (const auto& record : m.at("payloads")) records.push_back(record);
  });
  hub->listen("webrtc-event", 1);
  auto host_sink = tovrin_saphel_desktop_lib::webrtc_event_sink(hub);
  EventLog log;  // the candidates, for the relays
  auto log_sink = log.sink();
  BridgeOptions options = loopback_options();
  options.events_on_stack_threads = true;
  // The callback holds both sinks by reference, so they are declared before the state and
  // destroyed after it. Every event goes to both: the log serves the relays and the waits, the
  // host sink feeds the hub.
  auto state = make_webrtc_state(
      [&](const WebRtcEventPayload& e) {
        log_sink(e);
        host_sink(e);
      },
      options);
  for (const char* id : {"alpha", "beta", "gamma", "delta"}) ASSERT_TRUE(create_connection(*state, id).ok);
  ASSERT_FALSE(negotiate(*state, "alpha", "beta", "game").contains("error"));
  ASSERT_FALSE(negotiate(*state, "gamma", "delta", "game").contains("error"));
  CandidateRelay first(*state, log, "alpha", "beta");
  CandidateRelay second(*state, log, "gamma", "delta");
  // The sends below expect success, so both game channels have to be open at the receiving side
  // first, and the chat channel likewise after it.
  ASSERT_TRUE(log.wait_for(
      [](const saphel_webrtc_test::Events& e) { return opened(e, "beta", "game") && opened(e, "delta", "game"); }));
  ASSERT_TRUE(create_data_channel(*state, "alpha", "chat").ok);
  ASSERT_TRUE(log.wait_for([](const saphel_webrtc_test::Events& e) { return opened(e, "beta", "chat"); }));

  constexpr int kEach = 300;
  // Sending has its own thread so that this one can turn the main loop and deliver while the
  // bursts are still running.
  std::thread page([&] {
    for (int i = 0; i < kEach; ++i) {
      const std::string text = std::to_string(i);
      EXPECT_TRUE(send_data(*state, "alpha", "game", "g" + text).ok);
      EXPECT_TRUE(send_data(*state, "alpha", "chat", "c" + text).ok);
      if (i < kEach / 2) EXPECT_TRUE(send_data(*state, "gamma", "game", "d" + text).ok);
      // Gamma sends numbers 0 to 149, and delta closes in round 150 on the same thread. No send to
      // the closed side is attempted, but messages may still be on their way when it closes.
      if (i == kEach / 2) EXPECT_TRUE(close_connection(*state, "delta").ok);
    }
  });
  const gint64 give_up = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
  auto texts = texts_by_channel(records);
  // Looking up a channel that has no message yet adds an empty list, so its size reads 0 and the
  // loop goes on.
  while (texts["beta:game"].size() < kEach || texts["beta:chat"].size() < kEach) {
    ASSERT_LT(g_get_monotonic_time(), give_up) << "the bursts did not all arrive";
    const std::size_t before = records.size();
    g_main_context_iteration(nullptr, FALSE);
    // Regrouping copies every text, so it is done only after a turn that delivered something.
    if (records.size() != before) texts = texts_by_channel(records);
  }
  page.join();
  for (int i = 0; i < kEach; ++i) {
    ASSERT_EQ(texts["beta:game"][static_cast<std::size_t>(i)], "g" + std::to_string(i));
    ASSERT_EQ(texts["beta:chat"][static_cast<std::size_t>(i)], "c" + std::to_string(i));
  }
  // What reached delta before it closed came in order, with nothing after a gap.
  const auto& closed = texts["delta:game"];
  // Any number up to the 150 sent is accepted, including none, since the close may overtake
  // messages.
  ASSERT_LE(closed.size(), static_cast<std::size_t>(kEach / 2));
  // Each text has to carry its own position: if d7 were lost and d8 delivered, position 7 would
  // hold d8 and fail.
  for (std::size_t i = 0; i < closed.size(); ++i) EXPECT_EQ(closed[i], "d" + std::to_string(i));
  close_all(*state);
}
