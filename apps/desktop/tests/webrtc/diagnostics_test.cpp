// The bridge's standard-error lines: one line each, behind the bracketed
// tag, in the three kinds a connection's life produces; and the events that
// reach the page are only the five kinds the page knows.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "event_log.h"

namespace saphel_webrtc_test {
namespace {

// Runs one full negotiation between two connections, then checks the captured lines and the
// recorded events in both directions: nothing outside the known kinds, and certain lines that must
// be present.
TEST(Diagnostics, OneTaggedLinePerStateChangeAndOnlyTheFiveEventKinds) {
  EventLog log;
  // Starts before the state exists, so that lines from its whole life are caught. The log is
  // declared outside the block because its events are read after the state is closed.
  testing::internal::CaptureStderr();
  {
    auto state = make_webrtc_state(log.sink(), loopback_options());
    ASSERT_TRUE(create_connection(*state, "left").ok);
    ASSERT_TRUE(create_connection(*state, "right").ok);
    ASSERT_FALSE(negotiate(*state, "left", "right", "game").contains("error"));
    CandidateRelay relay(*state, log, "left", "right");
    // The log keeps earlier states as well, so only the last one of each side counts.
    ASSERT_TRUE(log.wait_for([](const Events& e) {
      const auto l = of(e, "left", "connection-state"), r = of(e, "right", "connection-state");
      return !l.empty() && l.back().payload.at("state") == "connected" && !r.empty() &&
             r.back().payload.at("state") == "connected";
    }));
    close_all(*state);
  }
  const std::string output = testing::internal::GetCapturedStderr();

  // The ICE connection line names no connection, while the other two end in "for left" or "for
  // right".
  const std::regex kinds[] = {
      std::regex(
          R"(\[webrtc\] Peer connection state: (new|connecting|connected|disconnected|failed|closed|unknown) for (left|right))"),
      std::regex(
          R"(\[webrtc\] ICE connection state: (New|Checking|Connected|Completed|Disconnected|Failed|Closed|Unspecified))"),
      std::regex(R"(\[webrtc\] ICE gathering state: (New|Gathering|Complete|Unspecified) for (left|right))"),
  };
  std::istringstream lines(output);
  std::string line;
  std::set<std::string> seen;
  while (std::getline(lines, line)) {
    if (line.rfind("[webrtc]", 0) != 0) continue;  // not ours (the stack may warn too)
    bool known = false;
    // The whole line has to match, so two messages run together or extra text at the end would
    // count as unknown.
    for (const auto& kind : kinds) known = known || std::regex_match(line, kind);
    EXPECT_TRUE(known) << line;
    seen.insert(line);
  }
  for (const char* expected :
       {"[webrtc] Peer connection state: connected for left", "[webrtc] Peer connection state: connected for right",
        "[webrtc] ICE connection state: Checking", "[webrtc] ICE gathering state: Complete for left",
        "[webrtc] ICE gathering state: Gathering for right"})
    EXPECT_TRUE(seen.count(expected)) << expected << "\n" << output;

  const std::set<std::string> known_events = {"ice-candidate", "ice-connection-state", "connection-state",
                                              "data-channel-open", "data-channel-message"};
  for (const auto& e : log.snapshot()) {
    EXPECT_TRUE(known_events.count(e.event_type)) << e.event_type;
    // The empty end-of-candidates mark must not reach the page as an event.
    if (e.event_type == "ice-candidate") EXPECT_FALSE(e.payload.at("candidate").get<std::string>().empty());
  }
}

}  // namespace
}  // namespace saphel_webrtc_test
