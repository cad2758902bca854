#pragma once
// Waiting for webrtcbin's promise replies from a command's thread, with a
// time limit, and with a way for the connection's close to release every
// waiter at once.
#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovrin_saphel_desktop_lib::webrtc {

struct PromiseWaitState;

// The outstanding waits of one connection.
class PendingWaits {
 public:
  // Releases every current and future wait with `reason`.
  void cancel_all(const std::string& reason);

 private:
  friend class PromiseReply;
  // False (and nothing added) once cancelled; `reason` then says why.
  bool add(const std::shared_ptr<PromiseWaitState>& state, std::string& reason);
  void remove(const std::shared_ptr<PromiseWaitState>& state);

  std::mutex mutex_;
  std::vector<std::weak_ptr<PromiseWaitState>> waits_;
  std::optional<std::string> cancelled_;
};

// The answer to one promise: the reply structure (may be null on success),
// or why there is none.
class PromiseReply {
 public:
  // Creates a promise, lets `emit` hand it to webrtcbin, and waits until it
  // is answered, the time limit passes or the connection is closed.
  static PromiseReply await(const std::function<void(GstPromise*)>& emit, PendingWaits& waits,
                            std::chrono::milliseconds limit);

  PromiseReply(PromiseReply&&) noexcept = default;
  PromiseReply& operator=(PromiseReply&&) noexcept = default;
  ~PromiseReply();

  // The failure: a wait that did not end in a reply, or an "error" field in
  // the reply. Empty when the promise was answered without error.
  const std::optional<std::string>& failure() const { return failure_; }
  // The reply structure; null when the reply carried none. Owned by this.
  const GstStructure* structure() const { return structure_; }

 private:
  PromiseReply() = default;
  GstStructure* structure_ = nullptr;
  std::optional<std::string> failure_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
