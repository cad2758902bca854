#pragma once
// What the stack's callbacks of one connection share: the way to the page
// (the event emitter), the connection id, the channel table for channels the
// remote peer opens, and the little state the callbacks keep. It holds no
// handle to the connection itself, so callbacks never keep a connection
// alive, and once the connection is closed nothing more reaches the page.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "webrtc/event_dispatcher.h"
#include "webrtc/handle_table.h"
#include "webrtc/webrtc.h"
#include "webrtc/webrtc_engine.h"

namespace tovrin_saphel_desktop_lib::webrtc {

class DataChannel;
using ChannelTable = HandleTable<DataChannel>;

// The application's side of every event: the bridge thread and the sink.
class EventEmitter {
 public:
  EventEmitter(EventSink sink, bool on_stack_threads) : sink_(std::move(sink)), on_stack_threads_(on_stack_threads) {}

  // Queues the event for the sink; it is delivered on the bridge thread
  // (or at once, on the caller's thread, with `on_stack_threads`) unless
  // `live` is false by then.
  void emit(std::shared_ptr<const std::atomic<bool>> live, WebRtcEventPayload event);

  EventDispatcher& dispatcher() { return dispatcher_; }

 private:
  EventSink sink_;
  const bool on_stack_threads_;
  EventDispatcher dispatcher_;  // last: stops before the sink goes away
};

struct ConnectionLink {
  ConnectionLink(std::shared_ptr<EventEmitter> app_, std::shared_ptr<ChannelTable> channels_, std::string id,
                 BridgeOptions options_)
      : app(std::move(app_)), channels(std::move(channels_)), connection_id(std::move(id)), options(options_) {}

  // Emits one event of this connection, unless it is closed by the time the
  // event would reach the page.
  void emit(const char* event_type, Json payload) const;
  bool is_closed() const { return !live->load(); }
  void mark_closed() { live->store(false); }

  const std::shared_ptr<EventEmitter> app;
  const std::shared_ptr<ChannelTable> channels;
  const std::string connection_id;
  const BridgeOptions options;
  const std::shared_ptr<std::atomic<bool>> live = std::make_shared<std::atomic<bool>>(true);

  // The media ids of the local description, by m-line index.
  std::mutex mids_mutex;
  std::vector<std::string> local_mids;

  // The transport states the connection's reported states come from.
  std::mutex transport_mutex;
  int ice_state = 0;
  int dtls_state = 0;
  int reported_peer_state = 0;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
