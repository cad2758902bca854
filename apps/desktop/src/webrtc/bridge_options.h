#pragma once
// Settings of the bridge that differ between the shipped host and the
// builds that test or measure it. The shipped host uses the defaults.
#include <chrono>
#include <string>

namespace tovrin_saphel_desktop_lib::webrtc {

struct BridgeOptions {
  // Connections use no STUN or TURN server and gather host candidates on
  // 127.0.0.1 only (tests and benchmarks on one machine).
  bool loopback_only = false;
  // The credential of the TURN relay (the relay's user name and addresses
  // come from the build settings). Empty: connections use no TURN relay.
  std::string turn_credential;
  // How long a command waits for the stack to answer one request.
  std::chrono::milliseconds stack_reply_limit{15000};
  // How long closing a connection waits for its open channels to finish
  // closing (all of them together).
  std::chrono::milliseconds channel_close_limit{1000};
  // How long a connection whose channels were open lingers after closing
  // them, so that the peer receives the last SCTP answers.
  std::chrono::milliseconds close_linger{150};
  // The event sink is called on the stack's own thread as each event
  // happens, instead of on the bridge's event thread: for a sink that only
  // queues the event for a thread of its own (the host's, for its main
  // thread), which saves a hand-over per event. Such a sink must never call
  // back into the bridge, and is called while the channel's state lock is
  // held, so its queue keeps the events' order.
  bool events_on_stack_threads = false;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
