// The bridge's own small pieces: text decoding, the ICE server list, SDP
// checks, state names and the peer state made from the transports.
#include <gst/webrtc/webrtc.h>
#include <gtest/gtest.h>

#include "webrtc/connection_events.h"
#include "webrtc/ice_config.h"
#include "webrtc/sdp_text.h"
#include "webrtc/state_names.h"
#include "webrtc/utf8_text.h"

namespace {

using namespace tovrin_saphel_desktop_lib::webrtc;

TEST(Utf8Text, ReplacesEachMaximalIllFormedSubpart) {
  const std::string R = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"héllo ✓ 🎲", "héllo ✓ 🎲"},
      {"a\xFF"
       "b",
       "a" + R + "b"},
      {"\xE2\x82", R},  // truncated three-byte sequence: one replacement
      {"\xE2\x82"
       "A",
       R + "A"},
      {"\xC0\xAF", R + R},                  // overlong form: each byte
      {"\xED\xA0\x80", R + R + R},          // surrogate: each byte
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xF0\x9F\x8E", R},                  // truncated four-byte sequence
      {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
      {"\x80\x80", R + R},  // stray continuation bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_utf8_lossy(in), out) << testing::PrintToString(in);
}

TEST(IceConfig, UsesTheFirstStunServerAndBothTurnTransportsWithEscapedCredentials) {
  IceServerSettings settings{{"stun:one.example:19302", "stun:two.example:19302"},
                             {"turn:relay.example:3478?transport=udp", "turn:relay.example:3478?transport=tcp"},
                             "tovrin",
                             "p@ss:w/rd"};
  const auto config = to_webrtcbin_config(settings);
  EXPECT_EQ(config.stun_server, "stun://one.example:19302");
  EXPECT_EQ(config.turn_servers,
            (std::vector<std::string>{"turn://tovrin:p%40ss%3Aw%2Frd@relay.example:3478?transport=udp",
                                      "turn://tovrin:p%40ss%3Aw%2Frd@relay.example:3478?transport=tcp"}));
}

TEST(IceConfig, NoCredentialMeansNoTurnAndUnknownSchemesAreSkipped) {
  const auto none = to_webrtcbin_config({{"stun:one.example:19302"}, {"turn:relay.example:3478"}, "tovrin", ""});
  EXPECT_TRUE(none.turn_servers.empty());
  const auto odd = to_webrtcbin_config({{"http://x", "stun:"}, {"turns:relay.example:5349", "ftp:x"}, "u", "c"});
  EXPECT_FALSE(odd.stun_server.has_value());
  EXPECT_EQ(odd.turn_servers, std::vector<std::string>{"turns://u:c@relay.example:5349"});
}

TEST(IceConfig, BuiltInSettingsComeFromTheBuildSettingsFile) {
  const auto settings = built_in_ice_settings();
  ASSERT_EQ(settings.stun_urls.size(), 2u);
  EXPECT_EQ(settings.stun_urls[0].rfind("stun:", 0), 0u);
  ASSERT_EQ(settings.turn_urls.size(), 2u);
  EXPECT_NE(settings.turn_urls[1].find("transport=tcp"), std::string::npos);
  EXPECT_FALSE(settings.turn_username.empty());
}

TEST(SdpText, RefusesWhatIsNotSdpAndReadsMediaIds) {
  for (const std::string bad : {"", "hello", "v=1\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\n", "v=0\r\nnot a line\r\n",
                                "v=0\r\ns=-\r\n", "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\n"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_sdp(bad))) << bad;
  }
  auto parsed = parse_sdp(
      "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
      "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\na=mid:data\r\n"
      "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n");
  ASSERT_TRUE(std::holds_alternative<SdpMessagePtr>(parsed)) << std::get<std::string>(parsed);
  EXPECT_EQ(media_ids(*std::get<SdpMessagePtr>(parsed)), (std::vector<std::string>{"data", ""}));
}

TEST(StateNames, EveryStateAndTheUnspecifiedOnes) {
  const std::vector<std::string> ice = {"New",    "Checking",     "Connected", "Completed",
                                        "Failed", "Disconnected", "Closed"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ice_connection_state_name(GST_WEBRTC_ICE_CONNECTION_STATE_NEW + i), ice[i]);
  EXPECT_EQ(ice_connection_state_name(99), "Unspecified");
  const std::vector<std::string> peer = {"new", "connecting", "connected", "disconnected", "failed", "closed"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(peer_connection_state_name(GST_WEBRTC_PEER_CONNECTION_STATE_NEW + i), peer[i]);
  EXPECT_EQ(peer_connection_state_name(-1), "unknown");
  EXPECT_EQ(ice_gathering_state_name(GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE), "Complete");
  EXPECT_EQ(ice_gathering_state_name(42), "Unspecified");
}

TEST(PeerState, FollowsTheTransports) {
  struct Row {
    GstWebRTCICEConnectionState ice;
    GstWebRTCDTLSTransportState dtls;
    GstWebRTCPeerConnectionState peer;
  };
  const std::vector<Row> rows = {
      {GST_WEBRTC_ICE_CONNECTION_STATE_NEW, GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW, GST_WEBRTC_PEER_CONNECTION_STATE_NEW},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING, GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTING,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING},
      {GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      // The remote peer closed its side: still connected, as a browser reports it.
      {GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED,
       GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED, GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED,
       GST_WEBRTC_PEER_CONNECTION_STATE_FAILED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_FAILED, GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW,
       GST_WEBRTC_PEER_CONNECTION_STATE_FAILED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED},
      // A peer that ends its DTLS session with a close alert leaves the link
      // connected (every transport connected or closed), as in a browser.
      {GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED, GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING, GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING},
      {GST_WEBRTC_ICE_CONNECTION_STATE_NEW, GST_WEBRTC_DTLS_TRANSPORT_STATE_CONNECTED,
       GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING},
      {GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED, GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW,
       GST_WEBRTC_PEER_CONNECTION_STATE_NEW},
  };
  for (const auto& r : rows) EXPECT_EQ(peer_state_from_transports(r.ice, r.dtls), r.peer) << r.ice << "/" << r.dtls;
}

}  // namespace
