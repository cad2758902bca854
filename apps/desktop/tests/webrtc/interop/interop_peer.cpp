// A bridge driven over standard input and output, for tests and benchmarks
// that put it against another WebRTC stack (Chromium) through a script.
//
// In:  one JSON object a line, {"id": n, "cmd": "<command body>", "args": {...}}
//      with the page's argument keys (connectionId, label, description,
//      candidate, channel, data). Commands run on a pool of worker threads,
//      several at a time, as on the host's runtime.
// Out: {"id": n, "ok": true, "value": ...} or {"id": n, "ok": false,
//      "error": "..."} per command, and {"event": {connection_id,
//      event_type, payload}} per bridge event, one JSON object a line.
// End of input closes every connection and exits.
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "webrtc/webrtc.h"

using namespace tovrin_saphel_desktop_lib;
using namespace tovrin_saphel_desktop_lib::webrtc;

namespace {

std::mutex output_mutex;

void write_line(const Json& line) {
  const std::string text = line.dump();
  std::lock_guard lock(output_mutex);
  std::cout << text << '\n' << std::flush;
}

CommandOutcome run(WebRTCState& state, const std::string& cmd, const Json& args) {
  const auto id = [&] { return args.at("connectionId").get<std::string>(); };
  if (cmd == "create_connection") return create_connection(state, id());
  if (cmd == "create_data_channel") return create_data_channel(state, id(), args.at("label").get<std::string>());
  if (cmd == "create_offer") return create_offer(state, id());
  if (cmd == "create_answer") return create_answer(state, id());
  if (cmd == "set_remote_description") {
    const Json& d = args.at("description");
    return set_remote_description(state, id(), {d.at("type").get<std::string>(), d.at("sdp").get<std::string>()});
  }
  if (cmd == "add_ice_candidate") {
    const Json& c = args.at("candidate");
    IceCandidate candidate{c.at("candidate").get<std::string>(), std::nullopt, std::nullopt};
    if (c.contains("sdpMid") && !c.at("sdpMid").is_null()) candidate.sdpMid = c.at("sdpMid").get<std::string>();
    if (c.contains("sdpMLineIndex") && !c.at("sdpMLineIndex").is_null())
      candidate.sdpMLineIndex = c.at("sdpMLineIndex").get<std::uint16_t>();
    return add_ice_candidate(state, id(), candidate);
  }
  if (cmd == "send_data")
    return send_data(state, id(), args.at("channel").get<std::string>(), args.at("data").get<std::string>());
  if (cmd == "close_connection") return close_connection(state, id());
  return CommandOutcome::failure("unknown command " + cmd);
}

}  // namespace

int main() {
  BridgeOptions options;
  const char* loopback = std::getenv("SAPHEL_WEBRTC_LOOPBACK_ONLY");
  options.loopback_only = loopback != nullptr && std::string_view(loopback) == "1";
  auto state = make_webrtc_state(
      [](const WebRtcEventPayload& e) {
        write_line(Json{
            {"event", {{"connection_id", e.connection_id}, {"event_type", e.event_type}, {"payload", e.payload}}}});
      },
      options);
  std::mutex queue_mutex;
  std::condition_variable queued;
  std::deque<Json> requests;
  bool input_done = false;
  auto serve = [&] {
    for (;;) {
      Json request;
      {
        std::unique_lock lock(queue_mutex);
        queued.wait(lock, [&] { return input_done || !requests.empty(); });
        if (requests.empty()) return;
        request = std::move(requests.front());
        requests.pop_front();
      }
      CommandOutcome outcome;
      try {
        outcome = run(*state, request.at("cmd").get<std::string>(), request.value("args", Json::object()));
      } catch (const std::exception& e) {
        outcome = CommandOutcome::failure(std::string("bad arguments: ") + e.what());
      }
      Json reply{{"id", request.value("id", Json())}, {"ok", outcome.ok}};
      if (outcome.ok)
        reply["value"] = outcome.value;
      else
        reply["error"] = outcome.error;
      write_line(reply);
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) workers.emplace_back(serve);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    Json request;
    try {
      request = Json::parse(line);
    } catch (const std::exception& e) {
      write_line(Json{{"id", nullptr}, {"ok", false}, {"error", std::string("bad request line: ") + e.what()}});
      continue;
    }
    std::lock_guard lock(queue_mutex);
    requests.push_back(std::move(request));
    queued.notify_one();
  }
  {
    std::lock_guard lock(queue_mutex);
    input_done = true;
    queued.notify_all();
  }
  for (auto& w : workers) w.join();
  close_all(*state);
  return 0;
}
