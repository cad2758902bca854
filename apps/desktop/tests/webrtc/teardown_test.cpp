// Closing at awkward moments: while negotiating, during a send burst, and
// racing other commands on other threads. None may crash or hang; every
// answer is one the page can be given.
#include <gtest/gtest.h>

#include <future>
#include <random>

#include "event_log.h"

namespace saphel_webrtc_test {
namespace {

bool starts_with_any(const std::string& text, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (text.rfind(p, 0) == 0) return true;
  return false;
}

TEST(Teardown, ClosingWhileNegotiatingAtEveryStep) {
  EventLog log;
  auto state = make_webrtc_state(log.sink(), loopback_options());
  // Close after step n of the exchange, for every n.
  for (int stop_after = 0; stop_after < 5; ++stop_after) {
    ASSERT_TRUE(create_connection(*state, "a").ok);
    ASSERT_TRUE(create_connection(*state, "b").ok);
    int step = 0;
    auto next = [&] { return step++ < stop_after; };
    if (next()) ASSERT_TRUE(create_data_channel(*state, "a", "game").ok);
    CommandOutcome offer;
    if (next()) ASSERT_TRUE((offer = create_offer(*state, "a")).ok);
    if (next()) ASSERT_TRUE(set_remote_description(*state, "b", {"offer", offer.value.at("sdp")}).ok);
    CommandOutcome answer;
    if (next()) ASSERT_TRUE((answer = create_answer(*state, "b")).ok);
    if (next()) ASSERT_TRUE(set_remote_description(*state, "a", {"answer", answer.value.at("sdp")}).ok);
    EXPECT_TRUE(close_connection(*state, "a").ok) << stop_after;
    EXPECT_TRUE(close_connection(*state, "b").ok) << stop_after;
    EXPECT_EQ(send_data(*state, "a", "game", "x").error, "Data channel not found: a:game");
  }
}

TEST(Teardown, ClosingDuringASendBurstReturns) {
  EventLog log;
  auto state = make_webrtc_state(log.sink(), loopback_options());
  ASSERT_TRUE(create_connection(*state, "a").ok);
  ASSERT_TRUE(create_connection(*state, "b").ok);
  ASSERT_FALSE(negotiate(*state, "a", "b", "game").contains("error"));
  {
    CandidateRelay relay(*state, log, "a", "b");
    ASSERT_TRUE(log.wait_for([](const Events& e) { return opened(e, "a", "game") && opened(e, "b", "game"); }));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  const std::string block(16 * 1024, 'z');
  auto burst = std::async(std::launch::async, [&] {
    while (!stop) {
      auto outcome = send_data(*state, "a", "game", block);
      if (!outcome.ok) {
        EXPECT_TRUE(starts_with_any(outcome.error, {"Failed to send data: ", "Data channel not found: a:game"}))
            << outcome.error;
        break;
      }
      ++sent;
    }
  });
  // The burst is well under way (a few megabytes handed to the stack) when the connection closes.
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (sent < 256 && std::chrono::steady_clock::now() < give_up &&
         burst.wait_for(std::chrono::milliseconds(5)) == std::future_status::timeout) {
  }
  EXPECT_GE(sent.load(), 256) << "the burst did not get going";
  EXPECT_TRUE(close_connection(*state, "a").ok);
  stop = true;
  burst.get();
  EXPECT_TRUE(close_connection(*state, "b").ok);
}

// Several threads fire random commands at two connections while another
// keeps closing and re-creating them.
TEST(Teardown, CloseRacesEveryOtherCommand) {
  EventLog log;
  auto state = make_webrtc_state(log.sink(), loopback_options());
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  auto worker = [&](unsigned seed) {
    std::mt19937 random(seed);
    while (!stop) {
      const std::string id = random() % 2 ? "x" : "y";
      CommandOutcome outcome;
      switch (random() % 6) {
        case 0:
          outcome = create_data_channel(*state, id, "c" + std::to_string(random() % 3));
          break;
        case 1:
          outcome = create_offer(*state, id);
          break;
        case 2:
          outcome = create_answer(*state, id);
          break;
        case 3:
          outcome = send_data(*state, id, "c0", "hello");
          break;
        case 4:
          outcome = add_ice_candidate(*state, id, {"candidate:1 1 UDP 1 127.0.0.1 9 typ host", std::nullopt, 0});
          break;
        case 5:
          outcome =
              set_remote_description(*state, id, {"answer", "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n"});
          break;
      }
      ++answered;
      if (!outcome.ok)
        EXPECT_TRUE(starts_with_any(outcome.error, {"Connection not found", "Data channel not found: ", "Failed to "}))
            << outcome.error;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < 4; ++t) workers.emplace_back(worker, 1234 + t);
  for (int round = 0; round < 15; ++round) {
    for (const char* id : {"x", "y"}) {
      EXPECT_TRUE(create_connection(*state, id).ok);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const char* id : {"x", "y"}) EXPECT_TRUE(close_connection(*state, id).ok);
  }
  stop = true;
  for (auto& w : workers) w.join();
  EXPECT_GT(answered.load(), 0);
  close_all(*state);
}

TEST(Teardown, CloseAllEndsEveryConnectionAndTheStateCanGo) {
  EventLog log;
  auto state = make_webrtc_state(log.sink(), loopback_options());
  for (const char* id : {"p", "q", "r", "s"}) ASSERT_TRUE(create_connection(*state, id).ok);
  ASSERT_FALSE(negotiate(*state, "p", "q", "game").contains("error"));
  ASSERT_FALSE(negotiate(*state, "r", "s", "game").contains("error"));
  {
    CandidateRelay pq(*state, log, "p", "q"), rs(*state, log, "r", "s");
    ASSERT_TRUE(log.wait_for([](const Events& e) { return opened(e, "q", "game") && opened(e, "s", "game"); }));
  }
  ASSERT_TRUE(create_data_channel(*state, "s", "late").ok);
  close_all(*state);
  for (const char* id : {"p", "q", "r", "s"}) EXPECT_EQ(create_offer(*state, id).error, "Connection not found") << id;
  for (const char* id : {"p", "q", "r", "s"})
    EXPECT_EQ(send_data(*state, id, "game", "x").error, std::string("Data channel not found: ") + id + ":game");
  EXPECT_EQ(send_data(*state, "s", "late", "x").error, "Data channel not found: s:late");
  // Connections made after close_all work as before (a page reload).
  ASSERT_TRUE(create_connection(*state, "p").ok);
  EXPECT_TRUE(create_offer(*state, "p").ok);
  state.reset();  // closes what is left and stops the bridge thread
}

}  // namespace
}  // namespace saphel_webrtc_test
