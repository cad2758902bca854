#pragma once
// One data channel the bridge knows: one it created or one the remote peer
// opened. It reports its opening and its messages as events of its
// connection and sends the page's texts one after another, in the order the
// sends reached it.
#include <gst/webrtc/webrtc.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "webrtc/connection_link.h"
#include "webrtc/glib_handles.h"

namespace tovrin_saphel_desktop_lib::webrtc {

// What the channel's callbacks share.
struct ChannelLink {
  std::shared_ptr<ConnectionLink> connection;
  std::string label;
  std::mutex mutex;
  std::condition_variable changed;  // closed, or buffered amount fell low
  bool closed = false;
  bool drained = false;
  bool registered = false;    // stored in the channel table
  bool open_waiting = false;  // opened before it was stored
  bool open_reported = false;
  std::vector<std::string> early_messages;  // arrived before the opening was reported
};

class DataChannel {
 public:
  // Installs the message and open callbacks (in that order) on `channel`
  // (borrowed; the object keeps its own reference). Its opening is reported
  // once registered() has been called.
  static std::shared_ptr<DataChannel> attach(GstWebRTCDataChannel* channel, std::shared_ptr<ConnectionLink> connection);
  ~DataChannel();
  DataChannel(const DataChannel&) = delete;
  DataChannel& operator=(const DataChannel&) = delete;

  const std::string& label() const { return link_->label; }

  // Called once the channel is in the channel table: from now on its
  // opening reaches the page (at once, when it is already open).
  void registered();

  // Sends `text` as one text message after every send that reached this
  // channel before it. Returns the stack's refusal, if any.
  std::optional<std::string> send(const std::string& text);
  // Sends `text` like send() when that needs no waiting: no other send of
  // this channel is under way and the stack's queue is under its high mark.
  // Returns false, sending nothing, when it would have to wait.
  bool send_at_once(const std::string& text, std::optional<std::string>& refusal);

  // Starts closing the channel; returns whether it was open.
  bool begin_close();
  // Waits until the channel has finished closing or `deadline` passes.
  bool wait_closed(std::chrono::steady_clock::time_point deadline);

 private:
  struct Token {
    explicit Token() = default;
  };

 public:
  DataChannel(Token, GstWebRTCDataChannel* channel, std::shared_ptr<ChannelLink> link);

 private:
  std::optional<std::string> send_in_turn(const std::string& text);

  GObjectPtr<GstWebRTCDataChannel> channel_;
  std::shared_ptr<ChannelLink> link_;
  std::vector<gulong> handlers_;

  // The send queue: each send takes a ticket and goes when its number comes.
  std::mutex send_mutex_;
  std::condition_variable send_turn_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t now_serving_ = 0;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
