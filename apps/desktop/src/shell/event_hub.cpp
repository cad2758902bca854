/*
 * Matches events to the page callbacks registered for them by exact name and passes each match to
 * the installed deliver function. Page requests enter through invoke, which checks the arguments
 * before it touches the listeners; native code on the main thread calls emit or emit_all. The
 * listener list has no lock, so other threads go through emit_from_any_thread, which posts the
 * work. With no deliver function set, an event is dropped rather than kept for later.
 */
#include "shell/event_hub.h"

#include <algorithm>
#include <cctype>

#include "shell/command_args.h"
#include "shell/main_queue.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
bool valid_event_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::string take_event_name(const Json& j) {
  auto name = j.get<std::string>();
  if (!valid_event_name(name)) {
    throw Json::other_error::create(501, "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`",
                                    nullptr);
  }
  return name;
}

// The window label of an emit_to target: "main" or {label: "main"}.
std::string take_target_label(const Json& j) {
  // An object without a label falls through to get, which throws for anything but a string.
  if (j.is_object() && j.contains("label")) return j.at("label").get<std::string>();
  return j.get<std::string>();
}
}  // namespace

// Ids are unique across event names, and clear() does not restart them, so an id left from an
// earlier document does not hit a new listener.
std::uint32_t EventHub::listen(std::string event, std::int64_t handler) {
  std::uint32_t id = next_id_++;
  listeners_.push_back({std::move(event), id, handler});
  return id;
}

void EventHub::unlisten(std::string_view event, std::uint32_t event_id) {
  // Both name and id must match: the right id under another event's name removes nothing.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == event_id && l.event == event; });
}

std::vector<EventHub::Listener> EventHub::listeners_of(std::string_view event) const {
  std::vector<Listener> targets;
  for (const auto& l : listeners_)
    if (l.event == event) targets.push_back(l);
  return targets;
}

void EventHub::emit(std::string_view event, Json payload) {
  if (!deliver_) return;
  const auto targets = listeners_of(event);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& l = targets[i];
    // The last listener takes the payload itself: a large one is not copied.
    Json message{{"event", l.event}, {"id", l.id}, {"payload", nullptr}};
    message["payload"] = i + 1 == targets.size() ? std::move(payload) : payload;
    deliver_(l.handler, message);
  }
}

void EventHub::emit_all(std::string_view event, std::vector<Json> payloads) {
  if (!deliver_ || payloads.empty()) return;
  const auto targets = listeners_of(event);
  Json list = Json::array();
  // Moves the vector in as the array's own storage, without copying its elements.
  list.get_ref<Json::array_t&>() = std::move(payloads);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& l = targets[i];
    // The last listener takes the list itself: a burst of messages is not copied.
    Json message{{"event", l.event}, {"id", l.id}, {"payloads", nullptr}};
    message["payloads"] = i + 1 == targets.size() ? std::move(list) : list;
    deliver_(l.handler, message);
  }
}

void EventHub::emit_from_any_thread(std::string event, Json payload) {
  // The task holds the shared cell, not the hub. The destructor nulls that cell, so a task that
  // runs later does nothing.
  post_to_main([self = self_, event = std::move(event), payload = std::move(payload)] {
    if (*self != nullptr) (*self)->emit(event, payload);
  });
}

void EventHub::clear() { listeners_.clear(); }

// True means that reply has been called, with a failure as well as a success; false leaves reply
// unused.
bool EventHub::invoke(std::string_view command, const Json& args, const Reply& reply) {
  if (command == "listen") {
    CommandArgs a("listen", args);
    auto event = a.take<std::string>("event", take_event_name);
    auto handler = a.take<std::int64_t>("handler");
    if (a.error()) return reply(CommandOutcome::failure(*a.error())), true;
    reply(CommandOutcome::success(listen(std::move(*event), *handler)));
    return true;
  }
  if (command == "unlisten") {
    CommandArgs a("unlisten", args);
    auto event = a.take<std::string>("event", take_event_name);
    auto id = a.take<std::uint32_t>("eventId");
    if (a.error()) return reply(CommandOutcome::failure(*a.error())), true;
    unlisten(*event, *id);
    reply(CommandOutcome::success());
    return true;
  }
  if (command == "emit" || command == "emit_to") {
    std::string name(command);
    CommandArgs a(name, args);
    std::optional<std::string> target;
    if (command == "emit_to") target = a.take<std::string>("target", take_target_label);
    auto event = a.take<std::string>("event", take_event_name);
    if (a.error()) return reply(CommandOutcome::failure(*a.error())), true;
    Json payload = args.is_object() && args.contains("payload") ? args.at("payload") : Json(nullptr);
    // The page has one window, "main"; an event for another target reaches no one.
    if (!target || *target == "main") emit(*event, std::move(payload));
    // Success means the command was well formed, not that a listener received the event.
    reply(CommandOutcome::success());
    return true;
  }
  return false;
}

}  // namespace tovrin_saphel_desktop_lib::shell
