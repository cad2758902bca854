// Two bridge connections of one state, negotiated through the command
// bodies over loopback, the way two players' hosts would be.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <regex>

#include "event_log.h"

namespace saphel_webrtc_test {
namespace {

// Each case runs with the events handed over on the bridge's event thread
// and on the stack's own threads (as the host has them).
class LoopbackPair : public ::testing::TestWithParam<bool> {
 protected:
  // Brings up a connected pair with "game" open on both sides, since a send before that is
  // refused. Candidates found during the negotiation are not lost although the relay starts after
  // it: the relay reads the log from its first event.
  void SetUp() override {
    BridgeOptions options = loopback_options();
    options.events_on_stack_threads = GetParam();
    state = make_webrtc_state(log.sink(), options);
    ASSERT_TRUE(create_connection(*state, "alpha").ok);
    ASSERT_TRUE(create_connection(*state, "beta").ok);
    // alpha creates the channel, so beta only ever receives it from its peer. Tests that send from
    // beta rely on this.
    offer = negotiate(*state, "alpha", "beta", "game");
    ASSERT_FALSE(offer.contains("error")) << offer.dump();
    relay = std::make_unique<CandidateRelay>(*state, log, "alpha", "beta");
    ASSERT_TRUE(log.wait_for([](const Events& e) { return opened(e, "alpha", "game") && opened(e, "beta", "game"); }))
        << "the channel did not open on both sides";
  }
  // Stops the relay first, because its thread calls into the state until it is joined. This also
  // runs after a failed SetUp, when either pointer may still be null.
  void TearDown() override {
    relay.reset();
    if (state) close_all(*state);
  }

  // The order of these members matters: in reverse, the relay thread ends first, then the state is
  // released, then the log that both of them use.
  EventLog log;
  std::shared_ptr<WebRTCState> state;
  std::unique_ptr<CandidateRelay> relay;
  Json offer;
};

TEST_P(LoopbackPair, ReportsCandidatesUnderTheOffersMediaIdAndStatesInOrder) {
  std::smatch mid;
  // The match results hold iterators into this string, so it needs a name and must live as long as
  // they are read.
  const std::string sdp = offer.at("sdp");
  ASSERT_TRUE(std::regex_search(sdp, mid, std::regex("a=mid:([^\\r\\n]+)")));
  // An open channel does not prove that the "connected" events have been recorded, so both are
  // awaited before the log is copied.
  ASSERT_TRUE(log.wait_for([](const Events& e) {
    return !of(e, "alpha", "connection-state").empty() &&
           of(e, "alpha", "connection-state").back().payload.at("state") == "connected" &&
           !of(e, "beta", "connection-state").empty() &&
           of(e, "beta", "connection-state").back().payload.at("state") == "connected";
  }));
  const Events events = log.snapshot();
  for (const std::string id : {"alpha", "beta"}) {
    const Events candidates = of(events, id, "ice-candidate");
    ASSERT_FALSE(candidates.empty()) << id;
    for (const auto& c : candidates) {
      // The answer takes over the media id of the offer, so the id found in alpha's offer holds
      // for beta's candidates too. A data-only offer has one media section, hence index 0 below.
      EXPECT_EQ(c.payload.at("sdpMid"), mid[1].str()) << c.payload.dump();
      EXPECT_EQ(c.payload.at("sdpMLineIndex"), 0);
      EXPECT_EQ(c.payload.at("candidate").get<std::string>().rfind("candidate:", 0), 0u) << c.payload.dump();
      EXPECT_NE(c.payload.at("candidate").get<std::string>().find("127.0.0.1"), std::string::npos) << "loopback only";
    }
    std::vector<std::string> peer_states, ice_states;
    for (const auto& e : of(events, id, "connection-state")) peer_states.push_back(e.payload.at("state"));
    for (const auto& e : of(events, id, "ice-connection-state")) ice_states.push_back(e.payload.at("state"));
    // Compared whole: an initial "new" must not be reported as an event, nor any state twice.
    EXPECT_EQ(peer_states, (std::vector<std::string>{"connecting", "connected"})) << id;
    // The ICE states are checked only at both ends, because the number of steps between them may
    // vary and "Completed" may or may not follow "Connected".
    ASSERT_GE(ice_states.size(), 2u) << id;
    EXPECT_EQ(ice_states.front(), "Checking") << id;
    EXPECT_TRUE(ice_states.back() == "Connected" || ice_states.back() == "Completed") << id;
  }
  // Each candidate the relay has passed on so far was accepted by the other side.
  EXPECT_TRUE(relay->failures().empty());
}

TEST_P(LoopbackPair, TextsArriveExactlyBothWaysIncludingTheRemotelyOpenedChannel) {
  // Covers multi-byte characters, an empty text, quotes inside JSON, and a long text that stays
  // under the 65536 byte limit.
  const std::vector<std::string> texts = {"héllo ✓ 🎲", "", "{\"type\":\"chat\",\"text\":\"ʕ•ᴥ•ʔ\"}",
                                          std::string(60000, 'x')};
  for (const auto& text : texts) ASSERT_TRUE(send_data(*state, "alpha", "game", text).ok);
  // A text message cannot carry NUL: refused, not cut short.
  EXPECT_EQ(send_data(*state, "alpha", "game", std::string("a\0b", 3)).error.rfind("Failed to send data: ", 0), 0u);
  // beta did not create "game": the remote peer opened it, and beta sends on it.
  auto back = send_data(*state, "beta", "game", "back ✓");
  ASSERT_TRUE(back.ok) << back.error;
  // Waits for the counts only. A text that arrives altered then fails in the comparison below
  // instead of using up the whole wait.
  ASSERT_TRUE(log.wait_for([&](const Events& e) {
    return messages(e, "beta", "game").size() == texts.size() && messages(e, "alpha", "game").size() == 1;
  })) << Json(messages(log.snapshot(), "beta", "game")).dump().substr(0, 300)
      << " / " << Json(messages(log.snapshot(), "alpha", "game")).dump();
  const Events events = log.snapshot();
  EXPECT_EQ(messages(events, "beta", "game"), texts);
  EXPECT_EQ(messages(events, "alpha", "game"), std::vector<std::string>{"back ✓"});
}

TEST_P(LoopbackPair, InvalidUtf8ArrivesWithReplacementCharacters) {
  // The literals are split because a hex escape takes in all hex digits after it, and "b" is one.
  // The lone FF and the cut-off E2 82 each become one U+FFFD, which is EF BF BD in UTF-8, so five
  // bytes go out and eight arrive.
  ASSERT_TRUE(send_data(*state, "alpha", "game",
                        "a\xFF"
                        "b\xE2\x82")
                  .ok);
  ASSERT_TRUE(log.wait_for([](const Events& e) { return messages(e, "beta", "game").size() == 1; }));
  EXPECT_EQ(messages(log.snapshot(), "beta", "game").front(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// A message is limited to 64 KiB (what a browser peer assumes when the
// description names no limit): larger ones are refused, never dropped.
TEST_P(LoopbackPair, MessagesUpTo64KiBArriveLargerOnesAreRefused) {
  // The sizes sit on both sides of 64 * 1024 = 65536, which itself still fits.
  const std::vector<std::pair<std::size_t, bool>> cases = {
      {65535, true}, {65536, true}, {65537, false}, {300000, false}};
  std::vector<std::size_t> expected;
  for (const auto& [size, fits] : cases) {
    const auto sent = send_data(*state, "alpha", "game", std::string(size, 'b'));
    EXPECT_EQ(sent.ok, fits) << size;
    if (fits)
      expected.push_back(size);
    else
      EXPECT_EQ(sent.error.rfind("Failed to send data: ", 0), 0u) << size << ": " << sent.error;
  }
  // Serves as an end mark. The channel keeps order, so once this text arrives, whatever was sent
  // before it has arrived too, and a refused message that had gone out after all would show up in
  // the sizes.
  ASSERT_TRUE(send_data(*state, "alpha", "game", "after").ok);
  // The length of "after", making the expected list 65535, 65536, 5.
  expected.push_back(5);
  ASSERT_TRUE(log.wait_for([](const Events& e) {
    const auto m = messages(e, "beta", "game");
    return !m.empty() && m.back() == "after";
  }));
  std::vector<std::size_t> sizes;
  for (const auto& m : messages(log.snapshot(), "beta", "game")) sizes.push_back(m.size());
  EXPECT_EQ(sizes, expected);
}

TEST_P(LoopbackPair, AThousandSendsArriveInOrder) {
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(send_data(*state, "alpha", "game", "m" + std::to_string(i)).ok) << i;
  // Waits for at least 1000, so that a duplicate fails in the exact count below and not as a
  // timeout. That count also has to hold before the loop indexes the list.
  ASSERT_TRUE(log.wait_for([](const Events& e) { return messages(e, "beta", "game").size() >= 1000; }));
  const auto got = messages(log.snapshot(), "beta", "game");
  ASSERT_EQ(got.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(got[i], "m" + std::to_string(i));
}

TEST_P(LoopbackPair, SendsFromManyThreadsKeepEachSendersOrderAndLoseNothing) {
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::future<bool>> senders;
  // The sender number is captured by value because the loop changes it while the threads run.
  for (int t = 0; t < kThreads; ++t)
    senders.push_back(std::async(std::launch::async, [&, t] {
      for (int i = 0; i < kEach; ++i)
        if (!send_data(*state, "alpha", "game", std::to_string(t) + ":" + std::to_string(i)).ok) return false;
      return true;
    }));
  for (auto& s : senders) ASSERT_TRUE(s.get());
  ASSERT_TRUE(log.wait_for([](const Events& e) { return messages(e, "beta", "game").size() >= kThreads * kEach; }));
  std::vector<int> next(kThreads, 0);
  for (const auto& m : messages(log.snapshot(), "beta", "game")) {
    // For "2:17" the sender is 2 and the number 17, which must equal next[2] before it moves on to
    // 18. Senders may interleave freely, but a gap, repeat or swap within one of them shows.
    const int t = std::stoi(m.substr(0, m.find(':')));
    EXPECT_EQ(std::stoi(m.substr(m.find(':') + 1)), next[t]++) << m;
  }
  // Catches texts missing from a sender's tail, which the loop above cannot notice.
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

// The host sends a lone text at once from its main thread when nothing else
// of the channel is under way, and through the channel's queue otherwise:
// the two ways mixed keep each sender's order and lose nothing.
TEST_P(LoopbackPair, SendsAtOnceBesideQueuedSendsKeepEachSendersOrder) {
  constexpr int kEach = 400;
  auto queued = std::async(std::launch::async, [&] {
    for (int i = 0; i < kEach; ++i)
      if (!send_data(*state, "alpha", "game", "q:" + std::to_string(i)).ok) return false;
    return true;
  });
  for (int i = 0; i < kEach; ++i) {
    const std::string text = "o:" + std::to_string(i);
    // An empty result means that nothing was sent, so the same text then goes through send_data. A
    // refusal is a filled result and fails the test without a second try. Each text is settled
    // before the next begins, which keeps the "o" order across both ways.
    auto outcome = send_data_at_once(*state, "alpha", "game", text);
    ASSERT_TRUE(outcome ? outcome->ok : send_data(*state, "alpha", "game", text).ok) << text;
  }
  // Waits for the queued sender to finish, so that the next send finds the channel idle.
  ASSERT_TRUE(queued.get());
  // With nothing else under way, a send goes at once.
  auto last = send_data_at_once(*state, "alpha", "game", "o:" + std::to_string(kEach));
  ASSERT_TRUE(last.has_value() && last->ok);
  // 2 * 400 + 1 = 801 texts, counting the last one sent alone.
  ASSERT_TRUE(log.wait_for([](const Events& e) { return messages(e, "beta", "game").size() >= 2 * kEach + 1; }));
  std::map<char, int> next;
  // The first character names the sender and the number starts at index 2. Counters begin at 0
  // when a sender is first seen.
  for (const auto& m : messages(log.snapshot(), "beta", "game")) EXPECT_EQ(std::stoi(m.substr(2)), next[m[0]]++) << m;
  EXPECT_EQ(next, (std::map<char, int>{{'o', kEach + 1}, {'q', kEach}}));
}

TEST_P(LoopbackPair, ChannelsOpenedAfterNegotiationOpenOnBothSides) {
  // Opened by beta, the answering side, and without a new offer: the connection negotiated in
  // SetUp carries further channels.
  ASSERT_TRUE(create_data_channel(*state, "beta", "chat").ok);
  ASSERT_TRUE(log.wait_for([](const Events& e) { return opened(e, "alpha", "chat") && opened(e, "beta", "chat"); }));
  ASSERT_TRUE(send_data(*state, "alpha", "chat", "over chat").ok);
  ASSERT_TRUE(log.wait_for([](const Events& e) { return messages(e, "beta", "chat").size() == 1; }));
  EXPECT_EQ(messages(log.snapshot(), "beta", "chat").front(), "over chat");
  // The text must be filed under its own label and not under the first channel's.
  EXPECT_TRUE(messages(log.snapshot(), "beta", "game").empty());
}

TEST_P(LoopbackPair, ClosingRemovesTheConnectionsChannelsAndStopsItsEvents) {
  // A second channel shows that closing removes all channels stored for the id, not just the
  // first.
  ASSERT_TRUE(create_data_channel(*state, "alpha", "second").ok);
  ASSERT_TRUE(log.wait_for([](const Events& e) { return opened(e, "beta", "second"); }));
  ASSERT_TRUE(close_connection(*state, "alpha").ok);
  for (const std::string label : {"game", "second"}) {
    auto sent = send_data(*state, "alpha", label, "after close");
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.error, "Data channel not found: alpha:" + label);
  }
  EXPECT_EQ(create_offer(*state, "alpha").error, "Connection not found");
  // Counted after the close has returned, as the figure that must not grow. Each comparison adds 0
  // or 1.
  const std::size_t alpha_events = [&] {
    std::size_t n = 0;
    for (const auto& e : log.snapshot()) n += e.connection_id == "alpha";
    return n;
  }();
  // beta still lives; what it sends now reaches nobody on alpha's side.
  send_data(*state, "beta", "game", "into the void");
  EXPECT_TRUE(close_connection(*state, "alpha").ok) << "a second close changes nothing";
  ASSERT_TRUE(close_connection(*state, "beta").ok);
  EXPECT_EQ(send_data(*state, "beta", "game", "x").error, "Data channel not found: beta:game");
  // Events reach the page in the order they happened: once an event of a
  // connection made after these closes has arrived, whatever alpha still
  // had on its way has been dealt with.
  ASSERT_TRUE(create_connection(*state, "gamma").ok);
  // Without a channel the offer would have no media section to gather candidates for, and the wait
  // below needs one from gamma.
  ASSERT_TRUE(create_data_channel(*state, "gamma", "game").ok);
  ASSERT_TRUE(create_offer(*state, "gamma").ok);
  ASSERT_TRUE(log.wait_for([](const Events& e) { return !of(e, "gamma", "ice-candidate").empty(); }));
  std::size_t later = 0;
  for (const auto& e : log.snapshot()) later += e.connection_id == "alpha";
  EXPECT_EQ(later, alpha_events) << "no event of a closed connection reaches the page";
  EXPECT_TRUE(close_connection(*state, "gamma").ok);
}

// Runs each case twice, with false for the bridge's event thread and true for the stack's own
// threads.
INSTANTIATE_TEST_SUITE_P(EventThreads, LoopbackPair, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Becomes the last part of the test's name, in place of a bare index.
                           return info.param ? "OnStackThreads" : "OnBridgeThread";
                         });

}  // namespace
}  // namespace saphel_webrtc_test
