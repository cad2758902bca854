#include "webrtc_event_batch.h"

#include <utility>

namespace tovrin_saphel_desktop_lib {

bool WebRtcEventBatch::add(const webrtc::WebRtcEventPayload& event) {
  // Made before the lock: the stack's threads do not wait on each other's records.
  Json record{{"connection_id", event.connection_id}, {"event_type", event.event_type}, {"payload", event.payload}};
  std::lock_guard lock(mutex_);
  const bool was_empty = events_.empty();
  events_.push_back(std::move(record));
  return was_empty;
}

std::vector<Json> WebRtcEventBatch::take() {
  std::vector<Json> events;
  std::lock_guard lock(mutex_);
  events.swap(events_);
  return events;
}

}  // namespace tovrin_saphel_desktop_lib
