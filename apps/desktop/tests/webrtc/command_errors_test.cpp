// Every failure text the commands give the page, and the cases that must
// succeed although they look odd.
#include <gtest/gtest.h>

#include "event_log.h"

namespace saphel_webrtc_test {
namespace {

constexpr const char* kOfferSkeleton = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";

// Gives each test a state of its own with one connection, "known", that has no channel, no offer
// and no remote description. Several expected failures depend on that bare starting point.
class CommandErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    state = make_webrtc_state(log.sink(), loopback_options());
    ASSERT_TRUE(create_connection(*state, "known").ok);
  }
  // Declared before the state because the sink keeps a pointer to this log. Members are destroyed
  // in reverse order, so the fixture lets go of the state first.
  EventLog log;
  std::shared_ptr<WebRTCState> state;
};

// A filled error is compared whole, and a prefix is used where the rest of the text comes from the
// stack. With both left empty, the outcome would have to carry an empty text.
struct Case {
  const char* name;
  std::function<CommandOutcome(WebRTCState&)> call;
  std::string error;   // the exact text, or
  std::string prefix;  // the fixed beginning of the text
};

// The cases run in order on one shared state, so none may leave "known" changed. Had an earlier
// case applied an offer, "answer without a remote offer" would no longer fail.
TEST_F(CommandErrors, EachFailureHasItsText) {
  // Well formed, so the unknown id is the only reason left for the refusal.
  const IceCandidate good{"candidate:1 1 UDP 2122252543 127.0.0.1 40000 typ host", "0", 0};
  const std::vector<Case> cases = {
      {"data channel on unknown id", [](auto& s) { return create_data_channel(s, "nope", "game"); },
       "Connection not found", ""},
      {"offer on unknown id", [](auto& s) { return create_offer(s, "nope"); }, "Connection not found", ""},
      {"answer on unknown id", [](auto& s) { return create_answer(s, "nope"); }, "Connection not found", ""},
      {"remote on unknown id",
       [](auto& s) {
         return set_remote_description(s, "nope", {"offer", kOfferSkeleton});
       },
       "Connection not found", ""},
      {"unknown id checked before type",
       [](auto& s) {
         // Id and type are both wrong here, and the expected text shows which check answers first.
         return set_remote_description(s, "nope", {"rollback", "x"});
       },
       "Connection not found", ""},
      {"candidate on unknown id", [&](auto& s) { return add_ice_candidate(s, "nope", good); }, "Connection not found",
       ""},
      {"send on unknown id", [](auto& s) { return send_data(s, "nope", "game", "hi"); },
       "Data channel not found: nope:game", ""},
      {"send on unknown label", [](auto& s) { return send_data(s, "known", "other", "hi"); },
       "Data channel not found: known:other", ""},
      {"type rollback",
       [](auto& s) {
         return set_remote_description(s, "known", {"rollback", kOfferSkeleton});
       },
       "Invalid SDP type: rollback", ""},
      {"type with a capital",
       [](auto& s) {
         // The type is matched with case, and the refused word is repeated as it was given.
         return set_remote_description(s, "known", {"Offer", kOfferSkeleton});
       },
       "Invalid SDP type: Offer", ""},
      {"empty type",
       [](auto& s) {
         return set_remote_description(s, "known", {"", kOfferSkeleton});
       },
       "Invalid SDP type: ", ""},
      {"garbage SDP",
       [](auto& s) {
         return set_remote_description(s, "known", {"offer", "hello, peer"});
       },
       "", "Failed to parse SDP: "},
      {"empty SDP",
       [](auto& s) {
         return set_remote_description(s, "known", {"offer", ""});
       },
       "", "Failed to parse SDP: "},
      {"SDP without origin",
       [](auto& s) {
         // Has the version and session name lines but no o= line, so it is refused while parsing,
         // before anything is applied.
         return set_remote_description(s, "known", {"offer", "v=0\r\ns=-\r\n"});
       },
       "", "Failed to parse SDP: "},
      {"answer in stable state",
       [](auto& s) {
         // The same skeleton parses, so this failure comes from the later step of applying it:
         // with no local offer there is nothing to answer. The different prefix tells the two
         // steps apart.
         return set_remote_description(s, "known", {"answer", kOfferSkeleton});
       },
       "", "Failed to set remote description: "},
      {"answer without a remote offer", [](auto& s) { return create_answer(s, "known"); }, "",
       "Failed to create answer: "},
      {"candidate that is not one",
       [](auto& s) {
         return add_ice_candidate(s, "known", {"hello", std::nullopt, 0});
       },
       "", "Failed to add ICE candidate: "},
  };
  for (const auto& c : cases) {
    const CommandOutcome outcome = c.call(*state);
    EXPECT_FALSE(outcome.ok) << c.name;
    if (!c.error.empty() || c.prefix.empty()) {
      EXPECT_EQ(outcome.error, c.error) << c.name;
    } else {
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // the text begins with the prefix.
      EXPECT_EQ(outcome.error.rfind(c.prefix, 0), 0u) << c.name << ": " << outcome.error;
      EXPECT_GT(outcome.error.size(), c.prefix.size()) << c.name << ": the stack's reason follows the prefix";
    }
  }
}

TEST_F(CommandErrors, SendBeforeOpenFailsWithTheStacksRefusal) {
  // No description is ever exchanged in this test, so the channel stays in the connecting state
  // for both sends below.
  ASSERT_TRUE(create_data_channel(*state, "known", "game").ok);
  const auto sent = send_data(*state, "known", "game", "too early");
  EXPECT_FALSE(sent.ok);
  EXPECT_EQ(sent.error, "Failed to send data: the data channel is not open (connecting)");
  // Sent at once, from the host's main thread, it is refused the same way.
  const auto at_once = send_data_at_once(*state, "known", "game", "too early");
  // An empty optional would mean that the text has to go through the queue. Stopping here also
  // keeps the next lines from reading an empty one.
  ASSERT_TRUE(at_once.has_value()) << "a refusal needs no waiting";
  EXPECT_FALSE(at_once->ok);
  EXPECT_EQ(at_once->error, sent.error);
  EXPECT_EQ(send_data_at_once(*state, "known", "other", "x")->error, "Data channel not found: known:other");
}

TEST_F(CommandErrors, OddButValidCallsSucceed) {
  ASSERT_TRUE(create_data_channel(*state, "known", "game").ok);
  // Leaves "known" with a local offer but no remote description, the state in which the candidates
  // below arrive early.
  ASSERT_TRUE(create_offer(*state, "known").ok);
  const std::vector<std::pair<const char*, std::function<CommandOutcome()>>> cases = {
      {"close of an id never created", [&] { return close_connection(*state, "never"); }},
      {"candidate with neither mid nor index",
       [&] {
         return add_ice_candidate(
             *state, "known", {"candidate:1 1 UDP 2122252543 127.0.0.1 40000 typ host", std::nullopt, std::nullopt});
       }},
      {"candidate by mid before the remote description",
       [&] {
         return add_ice_candidate(*state, "known",
                                  {"candidate:1 1 UDP 2122252543 127.0.0.1 40001 typ host", "0", std::nullopt});
       }},
      {"end of candidates",
       [&] {
         // An empty candidate string marks the end of the candidates and is accepted, while a text
         // such as "hello" is refused.
         return add_ice_candidate(*state, "known", {"", "0", 0});
       }},
      {"second channel with the same label", [&] { return create_data_channel(*state, "known", "game"); }},
  };
  for (const auto& [name, call] : cases) {
    const auto outcome = call();
    EXPECT_TRUE(outcome.ok) << name << ": " << outcome.error;
  }
}

TEST_F(CommandErrors, ACreationUnderAnExistingIdReplacesTheConnection) {
  ASSERT_TRUE(create_data_channel(*state, "known", "game").ok);
  // The offer text is kept past the replacement, to build an answer that only the first connection
  // could have taken.
  const auto first = create_offer(*state, "known");
  ASSERT_TRUE(first.ok);
  ASSERT_TRUE(create_connection(*state, "known").ok);
  // The new connection has no local offer yet: an answer to the first
  // connection's offer cannot be applied to it.
  EXPECT_EQ(set_remote_description(*state, "known", {"answer", first.value.at("sdp")})
                .error.rfind("Failed to set remote description: ", 0),
            0u);
  // The refused answer leaves the new connection usable.
  EXPECT_TRUE(create_offer(*state, "known").ok);
}

// A channel key is the connection id, ":" and the label, and closing finds a
// connection's channels by that prefix: an id holding ":" would let closing
// "known" take the channels of "known:x" as well. Such an id is refused.
TEST_F(CommandErrors, AConnectionIdWithAColonIsRefusedAndClosingTouchesOnlyItsOwnChannels) {
  // The colon is tried in the middle, alone, at the end and at the start.
  for (const std::string id : {"known:x", ":", "a:", ":a"}) {
    const auto created = create_connection(*state, id);
    EXPECT_EQ(created.error, "Failed to create peer connection: a connection id cannot contain \":\"") << id;
    EXPECT_EQ(create_offer(*state, id).error, "Connection not found") << id << ": nothing was stored";
  }
  // A label may hold a colon. This channel's key is "known:x:game", the same key that an id
  // "known:x" with the label "game" would produce.
  ASSERT_TRUE(create_data_channel(*state, "known", "x:game").ok);
  // "know" is itself the beginning of "known". Closing it must look for "know:", which
  // "known:x:game" does not begin with; without the colon in the search, that channel would be
  // taken too.
  ASSERT_TRUE(create_connection(*state, "know").ok);
  ASSERT_TRUE(create_data_channel(*state, "know", "n:game").ok);
  ASSERT_TRUE(close_connection(*state, "know").ok);
  // "know:n:game" is gone; "known:x:game" is still there (it is not open yet).
  EXPECT_EQ(send_data(*state, "know", "n:game", "x").error, "Data channel not found: know:n:game");
  // A removed channel would answer "Data channel not found", so a failure in sending proves that
  // the entry is still stored.
  EXPECT_EQ(send_data(*state, "known", "x:game", "x").error.rfind("Failed to send data: ", 0), 0u);
}

}  // namespace
}  // namespace saphel_webrtc_test
