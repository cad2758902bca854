// Getting the stack ready ahead of the first connection: in a fresh process
// it loads GStreamer and makes a connection of its own that nobody sees (no
// event, nothing in either table), and connections made while it works, and
// after, open and carry messages as ever.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "event_log.h"
#include "webrtc/bridge_state.h"

namespace saphel_webrtc_test {
namespace {

TEST(WarmUpDeathTest, LoadsTheStackUnseenAndConnectionsOpenMeanwhileAndAfter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EventLog log;
        auto state = make_webrtc_state(log.sink(), loopback_options());
        // Warming up runs beside the page's first connection, as the host runs it.
        std::thread warming([&state] { warm_up(*state); });
        const bool created = create_connection(*state, "alpha").ok && create_connection(*state, "beta").ok;
        warming.join();
        warm_up(*state);  // once only: this returns at once
        const bool negotiated = created && !negotiate(*state, "alpha", "beta", "game").contains("error");
        auto relay = std::make_unique<CandidateRelay>(*state, log, "alpha", "beta");
        const bool open = negotiated && log.wait_for([](const Events& e) {
          return opened(e, "alpha", "game") && opened(e, "beta", "game");
        });
        const bool sent = open && send_data(*state, "alpha", "game", "after warming up").ok;
        const bool arrived = sent && log.wait_for([](const Events& e) { return !messages(e, "beta", "game").empty(); });
        relay.reset();
        std::size_t unseen = 0;
        for (const auto& e : log.snapshot())
          if (e.connection_id != "alpha" && e.connection_id != "beta") ++unseen;
        std::cerr << "loaded " << (gst_is_initialized() ? "yes" : "no") << "; connections "
                  << state->peer_connections.keys().size() << "; channels " << state->data_channels->take_all().size()
                  << "; events of others " << unseen << "; message " << (arrived ? "arrived" : "missing") << std::endl;
        close_all(*state);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "loaded yes; connections 2; channels 2; events of others 0; message arrived\n$");
}

}  // namespace
}  // namespace saphel_webrtc_test
