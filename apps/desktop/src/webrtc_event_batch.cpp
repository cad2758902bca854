#include "webrtc_event_batch.h"

#include <utility>

namespace tovrin_saphel_desktop_lib {

namespace {
// The channel and text of a channel message, or nulls for any other event.
std::pair<const std::string*, const std::string*> channel_message(const webrtc::WebRtcEventPayload& event) {
  if (event.event_type != "data-channel-message" || !event.payload.is_object()) return {nullptr, nullptr};
  auto channel = event.payload.find("channel");
  auto data = event.payload.find("data");
  if (channel == event.payload.end() || data == event.payload.end() || !channel->is_string() || !data->is_string())
    return {nullptr, nullptr};
  return {&channel->get_ref<const std::string&>(), &data->get_ref<const std::string&>()};
}
}  // namespace

bool WebRtcEventBatch::add(const webrtc::WebRtcEventPayload& event) {
  const auto [channel, data] = channel_message(event);
  std::lock_guard lock(mutex_);
  const bool was_empty = events_.empty();
  if (channel == nullptr) {
    in_run_ = false;
    events_.push_back(
        Json{{"connection_id", event.connection_id}, {"event_type", event.event_type}, {"payload", event.payload}});
    return was_empty;
  }
  if (in_run_ && run_connection_ == event.connection_id && run_channel_ == *channel) {
    events_.back()["payload"]["data"].push_back(*data);
    return was_empty;
  }
  in_run_ = true;
  run_connection_ = event.connection_id;
  run_channel_ = *channel;
  events_.push_back(Json{{"connection_id", event.connection_id},
                         {"event_type", "data-channel-messages"},
                         {"payload", {{"channel", *channel}, {"data", Json::array({*data})}}}});
  return was_empty;
}

std::optional<Json> WebRtcEventBatch::take() {
  Json events = Json::array();
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    events.swap(events_);
    in_run_ = false;
  }
  return Json{{"events", std::move(events)}};
}

}  // namespace tovrin_saphel_desktop_lib
