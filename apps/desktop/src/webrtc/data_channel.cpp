/*
 * Wraps one stack data channel: its callbacks report the opening and the messages, and its send
 * path passes texts on in order of arrival. Callbacks and object meet in a shared ChannelLink,
 * whose mutex guards the flags and whose condition variable wakes senders and closers. The owner
 * calls attach, stores the channel, then calls registered(); until the opening is reported,
 * messages collect in the link. Sends queue by ticket under a separate mutex and wait when the
 * stack holds too much. Closing has two steps, begin_close and then wait_closed, so several
 * channels can close side by side.
 */
#include "webrtc/data_channel.h"

#include <cstring>

#include "hop_trace.h"
#include "webrtc/utf8_text.h"

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

// Sends wait while more than this is queued in the stack, until it drains
// below the low mark: the page's sends are not awaited, so without this a
// burst could queue without bound.
constexpr guint64 kBufferedHighMark = 8u * 1024 * 1024;
// The gap between the marks keeps senders from stopping and starting at every message: with 9 MiB
// queued a send waits until 1 MiB or less is left, while at exactly 8 MiB it goes straight
// through.
constexpr guint64 kBufferedLowMark = 1u * 1024 * 1024;

// The starting value means that a state which cannot be read counts as closed, so nothing is sent
// on it.
int ready_state(GstWebRTCDataChannel* channel) {
  GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED;
  g_object_get(channel, "ready-state", &state, nullptr);
  return static_cast<int>(state);
}

guint64 buffered_amount(GstWebRTCDataChannel* channel) {
  guint64 amount = 0;
  g_object_get(channel, "buffered-amount", &amount, nullptr);
  return amount;
}

const char* ready_state_text(int state) {
  switch (state) {
    case 0:  // webrtcbin's state before negotiation, the browser's "connecting"
    case GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING:
      return "connecting";
    case GST_WEBRTC_DATA_CHANNEL_STATE_OPEN:
      return "open";
    case GST_WEBRTC_DATA_CHANNEL_STATE_CLOSING:
      return "closing";
    case GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED:
      return "closed";
    default:
      return "unknown";
  }
}

// The page learns of an opening only once the channel is in the registry,
// so a send in answer to "data-channel-open" always finds it; and it learns
// of a channel's messages only after its opening. Events are queued while
// the link's lock is held, so they keep this order.
void report_open(ChannelLink& link) {
  // Called from on_open and from registered(), in either order and possibly from two threads.
  // Whichever comes first leaves its flag, the second one reports, and open_reported stops a third
  // report.
  std::lock_guard lock(link.mutex);
  if (!link.registered) {
    link.open_waiting = true;
    return;
  }
  if (link.open_reported) return;
  link.open_reported = true;
  link.connection->emit("data-channel-open", Json{{"channel", link.label}});
  // The early texts follow the opening in order of arrival. New messages wait for this lock
  // meanwhile, so none can overtake them.
  for (auto& text : link.early_messages)
    link.connection->emit("data-channel-message", Json{{"channel", link.label}, {"data", std::move(text)}});
  link.early_messages.clear();
}

// Decoding is done before the lock is taken, so a long text does not hold up the other callbacks.
// Text and binary messages both end up here and look the same to the page.
void report_message(ChannelLink& link, std::string_view bytes) {
  hop_trace::mark("4 stack received", bytes);
  std::string text = decode_utf8_lossy(bytes);
  std::lock_guard lock(link.mutex);
  if (!link.open_reported) {
    link.early_messages.push_back(std::move(text));
    return;
  }
  link.connection->emit("data-channel-message", Json{{"channel", link.label}, {"data", std::move(text)}});
}

void on_message_string(GstWebRTCDataChannel*, const gchar* text, gpointer user_data) {
  HandoffScope handoff(user_data);
  report_message(context_of<ChannelLink>(user_data), text != nullptr ? std::string_view(text) : std::string_view());
}

// A GBytes of size zero may give a null data pointer; that becomes an empty message and is still
// reported.
void on_message_data(GstWebRTCDataChannel*, GBytes* data, gpointer user_data) {
  HandoffScope handoff(user_data);
  gsize size = 0;
  const auto* bytes = data != nullptr ? static_cast<const char*>(g_bytes_get_data(data, &size)) : nullptr;
  report_message(context_of<ChannelLink>(user_data),
                 bytes != nullptr ? std::string_view(bytes, size) : std::string_view());
}

void on_open(GstWebRTCDataChannel*, gpointer user_data) {
  HandoffScope handoff(user_data);
  report_open(context_of<ChannelLink>(user_data));
}

// No event goes to the page from here; the flag only wakes wait_closed and a send waiting for the
// queue to drain. It is set under the mutex so that a waiter cannot miss it between its test and
// its sleep, and it is never set back.
void on_close(GstWebRTCDataChannel*, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ChannelLink>(user_data);
  std::lock_guard lock(link.mutex);
  link.closed = true;
  link.changed.notify_all();
}

void on_buffered_amount_low(GstWebRTCDataChannel*, gpointer user_data) {
  HandoffScope handoff(user_data);
  auto& link = context_of<ChannelLink>(user_data);
  std::lock_guard lock(link.mutex);
  link.drained = true;
  link.changed.notify_all();
}

}  // namespace

DataChannel::DataChannel(Token, GstWebRTCDataChannel* channel, std::shared_ptr<ChannelLink> link)
    : channel_(ref_object(channel)), link_(std::move(link)) {}

// The handlers are given the ChannelLink and not the DataChannel, so they do not keep the object
// alive and its destructor can run and disconnect them.
std::shared_ptr<DataChannel> DataChannel::attach(GstWebRTCDataChannel* channel,
                                                 std::shared_ptr<ConnectionLink> connection) {
  gchar* raw_label = nullptr;
  g_object_get(channel, "label", &raw_label, nullptr);
  GCharPtr label(raw_label);
  auto link = std::make_shared<ChannelLink>();
  link->connection = std::move(connection);
  link->label = label ? label.get() : "";
  auto self = std::make_shared<DataChannel>(Token{}, channel, link);
  // The stack signals at the same mark the waiting send tests for. The value passes through
  // varargs, so the constant has to keep the 64-bit type of the property.
  g_object_set(channel, "buffered-amount-low-threshold", kBufferedLowMark, nullptr);
  auto& handlers = self->handlers_;
  handlers.push_back(connect_with_context(channel, "on-message-string", G_CALLBACK(on_message_string), link));
  handlers.push_back(connect_with_context(channel, "on-message-data", G_CALLBACK(on_message_data), link));
  handlers.push_back(connect_with_context(channel, "on-open", G_CALLBACK(on_open), link));
  handlers.push_back(connect_with_context(channel, "on-close", G_CALLBACK(on_close), link));
  handlers.push_back(connect_with_context(channel, "on-buffered-amount-low", G_CALLBACK(on_buffered_amount_low), link));
  return self;
}

void DataChannel::registered() {
  // A channel the remote peer opened may be open before its callbacks are in.
  const bool open_now = ready_state(channel_.get()) == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
  {
    // If the channel opens after the state was read above, on_open either ran before this lock and
    // left open_waiting, or runs after it and finds registered set. The opening is reported in
    // both cases.
    std::lock_guard lock(link_->mutex);
    link_->registered = true;
    if (!open_now && !link_->open_waiting) return;
  }
  // The lock is released by now, as report_open takes the same mutex, which is not recursive.
  report_open(*link_);
}

DataChannel::~DataChannel() {
  for (gulong id : handlers_) g_signal_handler_disconnect(channel_.get(), id);
}

// Tickets give strict arrival order, which a bare mutex does not promise. With now_serving_ at 4,
// callers holding 4, 5 and 6 go in that order, whichever thread wakes first.
std::optional<std::string> DataChannel::send(const std::string& text) {
  std::unique_lock lock(send_mutex_);
  const std::uint64_t ticket = next_ticket_++;
  send_turn_.wait(lock, [&] { return now_serving_ == ticket; });
  // The queue's mutex is free during the send, which may wait long for the stack, so later callers
  // can still take their tickets.
  lock.unlock();
  std::optional<std::string> outcome = send_in_turn(text);
  lock.lock();
  // A refused send moves the number on too, or all later ones would wait forever. Everyone is
  // woken because each waiter looks for its own ticket.
  ++now_serving_;
  send_turn_.notify_all();
  return outcome;
}

bool DataChannel::send_at_once(const std::string& text, std::optional<std::string>& refusal) {
  std::unique_lock lock(send_mutex_);
  // Equal counters mean that no ticket is outstanding: after two finished sends both stand at 2.
  // True is returned for a refused text as well, so the caller has to look at `refusal`.
  if (now_serving_ != next_ticket_ || buffered_amount(channel_.get()) > kBufferedHighMark) return false;
  // Holding the queue's lock keeps every later send behind this one.
  refusal = send_in_turn(text);
  return true;
}

std::optional<std::string> DataChannel::send_in_turn(const std::string& text) {
  GstWebRTCDataChannel* channel = channel_.get();
  if (std::memchr(text.data(), '\0', text.size()) != nullptr)
    return std::string("the text holds a NUL character, which a text message cannot carry");
  const int state = ready_state(channel);
  if (state != GST_WEBRTC_DATA_CHANNEL_STATE_OPEN)
    return std::string("the data channel is not open (") + ready_state_text(state) + ")";
  if (buffered_amount(channel) > kBufferedHighMark) {
    // The stack's amount is read without the link's lock held, so this never
    // nests the channel's own lock inside ours.
    const auto deadline = std::chrono::steady_clock::now() + link_->connection->options.stack_reply_limit;
    // The deadline covers the whole wait, not each round. The 50 ms limit makes the loop read the
    // amount again even when no signal comes, and `drained` is cleared so that an old signal
    // cannot end the next wait early.
    while (buffered_amount(channel) > kBufferedLowMark) {
      std::unique_lock lock(link_->mutex);
      if (link_->closed) return std::string("the data channel closed");
      if (std::chrono::steady_clock::now() >= deadline)
        return std::string("timed out waiting for the data channel to drain");
      link_->changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return link_->closed || link_->drained; });
      link_->drained = false;
    }
  }
  GError* raw = nullptr;
  const gboolean sent = gst_webrtc_data_channel_send_string_full(channel, text.c_str(), &raw);
  GErrorPtr error(raw);
  hop_trace::mark("3 stack send", text);
  if (!sent) return error_text(error.get(), "the data channel refused the message");
  return std::nullopt;
}

// The state is read first because the close call may change it. Only a channel that was open is
// worth waiting for.
bool DataChannel::begin_close() {
  GstWebRTCDataChannel* channel = channel_.get();
  const bool was_open = ready_state(channel) == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
  gst_webrtc_data_channel_close(channel);
  return was_open;
}

// True means closed in time. Since `closed` stays set, a close that finished before this call
// returns at once.
bool DataChannel::wait_closed(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(link_->mutex);
  return link_->changed.wait_until(lock, deadline, [&] { return link_->closed; });
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
