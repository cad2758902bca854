#pragma once
// Events to the page: the listeners the page registered through
// "plugin:event|listen", and delivery of emitted events to them. Lives on the
// main thread; emit_from_any_thread carries an event there first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_outcome.h"

namespace tovrin_saphel_desktop_lib::shell {

class EventHub {
 public:
  EventHub() = default;
  ~EventHub() { *self_ = nullptr; }
  EventHub(const EventHub&) = delete;
  EventHub& operator=(const EventHub&) = delete;

  // Hands one message to the page callback `handler`: {event, id, payload},
  // or {event, id, payloads: [...]} for several events of one name at once,
  // which the page's listener takes one by one, in order.
  using Deliver = std::function<void(std::int64_t handler, const Json& message)>;

  void set_deliver(Deliver deliver) { deliver_ = std::move(deliver); }

  std::uint32_t listen(std::string event, std::int64_t handler);
  void unlisten(std::string_view event, std::uint32_t event_id);
  // Delivers to every listener of `event`, in the order they registered.
  void emit(std::string_view event, Json payload);
  // Delivers every payload to every listener of `event`: one message per
  // listener, the payloads in the order given. A listener that unlistens
  // while they are delivered still gets the message it was already due.
  void emit_all(std::string_view event, std::vector<Json> payloads);
  // Posts the event to the main thread, keeping the order of posts.
  void emit_from_any_thread(std::string event, Json payload);
  // Forgets every listener (the page loaded a new document).
  void clear();
  std::size_t listener_count() const { return listeners_.size(); }

  // The commands of the module "event" ("listen", "unlisten", "emit",
  // "emit_to"); false when `command` is none of them.
  bool invoke(std::string_view command, const Json& args, const Reply& reply);

 private:
  struct Listener {
    std::string event;
    std::uint32_t id;
    std::int64_t handler;
  };
  // The listeners of `event`, copied: a delivery may run script that unlistens.
  std::vector<Listener> listeners_of(std::string_view event) const;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
  Deliver deliver_;
  // Shared with posted work so a hub destroyed first is not touched.
  std::shared_ptr<EventHub*> self_ = std::make_shared<EventHub*>(this);
};

}  // namespace tovrin_saphel_desktop_lib::shell
