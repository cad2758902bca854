// The command handler of the nine bridge commands: argument decoding on the
// bridge's own asynchronous runtime, then the bridge's bodies.
#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hop_trace.h"
#include "lib.h"
#include "shell/command_args.h"
#include "shell/ordered_lanes.h"
#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib {

namespace {
using webrtc::WebRTCState;
using Body = CommandOutcome (*)(WebRTCState&, shell::CommandArgs&);

webrtc::SessionDescription decode_description(const Json& j) {
  return {j.at("type").get<std::string>(), j.at("sdp").get<std::string>()};
}

webrtc::IceCandidate decode_candidate(const Json& j) {
  webrtc::IceCandidate c;
  c.candidate = j.at("candidate").get<std::string>();
  if (auto mid = j.find("sdpMid"); mid != j.end() && !mid->is_null()) c.sdpMid = mid->get<std::string>();
  if (auto index = j.find("sdpMLineIndex"); index != j.end() && !index->is_null()) {
    if (!index->is_number_integer() || index->get<std::int64_t>() < 0 ||
        index->get<std::int64_t>() > std::numeric_limits<std::uint16_t>::max()) {
      throw Json::type_error::create(302, "sdpMLineIndex must be an integer from 0 to 65535", nullptr);
    }
    c.sdpMLineIndex = index->get<std::uint16_t>();
  }
  return c;
}

CommandOutcome rejected(const shell::CommandArgs& a) { return CommandOutcome::failure(*a.error()); }

// A list of texts read where it stands in the call, not copied; any other
// value is refused as a list of texts is.
const Json* texts_in_place(const Json& j) {
  if (!j.is_array() || !std::all_of(j.begin(), j.end(), [](const Json& text) { return text.is_string(); }))
    (void)j.get<std::vector<std::string>>();  // throws its refusal
  return &j;
}

struct Command {
  std::string_view name;
  Body body;
};

const std::array<Command, 8> kCommands{{
    {"webrtc_create_connection",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       return a.error() ? rejected(a) : webrtc::create_connection(s, *id);
     }},
    {"webrtc_create_data_channel",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       auto label = a.take<std::string>("label");
       return a.error() ? rejected(a) : webrtc::create_data_channel(s, *id, *label);
     }},
    {"webrtc_create_offer",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       return a.error() ? rejected(a) : webrtc::create_offer(s, *id);
     }},
    {"webrtc_create_answer",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       return a.error() ? rejected(a) : webrtc::create_answer(s, *id);
     }},
    {"webrtc_set_remote_description",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       auto description = a.take<webrtc::SessionDescription>("description", decode_description);
       return a.error() ? rejected(a) : webrtc::set_remote_description(s, *id, *description);
     }},
    {"webrtc_add_ice_candidate",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       auto candidate = a.take<webrtc::IceCandidate>("candidate", decode_candidate);
       return a.error() ? rejected(a) : webrtc::add_ice_candidate(s, *id, *candidate);
     }},
    {"webrtc_send_data",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       auto channel = a.take<std::string>("channel");
       auto data = a.take<std::string>("data");
       if (data) hop_trace::mark("2 bridge task", *data);
       // The texts the page sent right after `data`, in the same call.
       std::optional<const Json*> following;
       if (!a.error() && a.has("following")) following = a.take<const Json*>("following", texts_in_place);
       if (a.error()) return rejected(a);
       // Each text is sent in order, also after one was refused; the first refusal answers the call.
       CommandOutcome outcome = webrtc::send_data(s, *id, *channel, *data);
       if (following) {
         for (const auto& text : **following) {
           CommandOutcome next = webrtc::send_data(s, *id, *channel, text.get_ref<const std::string&>());
           if (outcome.ok && !next.ok) outcome = std::move(next);
         }
       }
       return outcome;
     }},
    {"webrtc_close_connection",
     [](WebRTCState& s, shell::CommandArgs& a) {
       auto id = a.take<std::string>("connectionId");
       return a.error() ? rejected(a) : webrtc::close_connection(s, *id);
     }},
}};
// The channel key of a well-formed send; other calls run unordered.
std::optional<std::string> send_lane(const std::string& name, const Json& args) {
  if (name != "webrtc_send_data" || !args.is_object()) return std::nullopt;
  auto id = args.find("connectionId");
  auto channel = args.find("channel");
  if (id == args.end() || channel == args.end() || !id->is_string() || !channel->is_string()) return std::nullopt;
  return id->get<std::string>() + ":" + channel->get<std::string>();
}

// One lane per channel: its sends run one after another, on the bridge's runtime.
shell::OrderedLanes& send_lanes() {
  static shell::OrderedLanes lanes([](std::function<void()> t) { shell::AsyncRuntime::bridge().spawn(std::move(t)); });
  return lanes;
}
}  // namespace

bool app_invoke_handler(shell::Invoke& call) {
  const std::string& name = call.command;
  if (name == "webrtc_is_available") {
    call.reply(CommandOutcome::success(true));
    // The page asks this before its first session: the stack gets ready
    // while the session is being set up, so the first connection opens as
    // fast as any later one.
    if (auto state = call.app.state<WebRTCState>())
      shell::AsyncRuntime::bridge().spawn([state] { webrtc::warm_up(*state); });
    return true;
  }
  const Command* command = nullptr;
  for (const auto& c : kCommands) {
    // Exact, case-sensitive names; the length check first keeps it cheap.
    if (c.name.size() == name.size() && c.name == name) command = &c;
  }
  if (command == nullptr) return false;

  auto state = call.app.state<WebRTCState>();
  if (!state) {
    call.reply(CommandOutcome::failure("state not managed for field `state` on command `" + name + "`"));
    return true;
  }
  // The sends' lane, and whether a lone text can go at once, are read first:
  // the task then takes the call's arguments over, a burst's texts uncopied.
  const auto lane = send_lane(name, call.args);
  if (lane) {
    const Json* data = call.args.contains("data") ? &call.args["data"] : nullptr;
    if (data != nullptr && data->is_string()) hop_trace::mark("1 invoke handler", data->get_ref<const std::string&>());
    // A lone text on a channel with nothing under way goes at once, from
    // here: no hand-over to another thread on the way of a chat line or a
    // move. It runs only when sending cannot wait (the main thread never
    // blocks on the stack); otherwise it takes its channel's lane.
    if (data != nullptr && data->is_string() && !call.args.contains("following") && !send_lanes().busy(*lane)) {
      auto outcome = webrtc::send_data_at_once(*state, call.args["connectionId"].get_ref<const std::string&>(),
                                               call.args["channel"].get_ref<const std::string&>(),
                                               data->get_ref<const std::string&>());
      if (outcome) {
        call.reply(std::move(*outcome));
        return true;
      }
    }
  }
  auto task = [state, body = command->body, name, args = std::move(call.args), reply = call.reply] {
    // A body that throws still answers the page, and its channel's later
    // sends still run.
    CommandOutcome outcome;
    try {
      shell::CommandArgs a(name, args);
      outcome = body(*state, a);
    } catch (const std::exception& e) {
      outcome = CommandOutcome::failure(name + " failed: " + e.what());
    }
    reply(std::move(outcome));
  };
  // Sends on one channel leave in the order the page issued them: calls
  // arrive here in page order, and each channel's sends run one at a time.
  if (lane) {
    send_lanes().post(*lane, std::move(task));
  } else {
    call.app.spawn(std::move(task));
  }
  return true;
}

}  // namespace tovrin_saphel_desktop_lib
