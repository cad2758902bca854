#include "webrtc/peer_connection.h"

#include <atomic>

#include "webrtc/empty_messages.h"

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

GstBusSyncReply drop_message(GstBus*, GstMessage*, gpointer) { return GST_BUS_DROP; }

// webrtcbin can wait for SCTP buffer space inside a streaming thread, and
// stopping the pipeline would then wait for that thread forever: flushing
// the SCTP encoder's inputs first releases it.
void flush_sctp_encoders(GstElement* webrtcbin) {
  GstIterator* elements = gst_bin_iterate_all_by_element_factory_name(GST_BIN(webrtcbin), "sctpenc");
  if (elements == nullptr) return;
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* encoder = GST_ELEMENT(g_value_get_object(&item));
    GstIterator* pads = gst_element_iterate_sink_pads(encoder);
    GValue pad_item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &pad_item) == GST_ITERATOR_OK) {
      gst_pad_send_event(GST_PAD(g_value_get_object(&pad_item)), gst_event_new_flush_start());
      g_value_reset(&pad_item);
    }
    g_value_unset(&pad_item);
    gst_iterator_free(pads);
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
}

std::string next_element_name() {
  static std::atomic<unsigned long> counter{0};
  return "bridge-webrtcbin-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

PeerConnection::PeerConnection(Token, std::shared_ptr<ConnectionLink> link) : link_(std::move(link)) {}

std::variant<std::shared_ptr<PeerConnection>, std::string> PeerConnection::create(
    const WebRtcEngine& engine, std::shared_ptr<ConnectionLink> link) {
  if (auto failure = engine.load()) return *failure;
  auto connection = std::make_shared<PeerConnection>(Token{}, std::move(link));
  const std::string name = next_element_name();
  GstElement* pipeline = gst_pipeline_new((name + "-pipeline").c_str());
  if (pipeline == nullptr) return std::string("could not make a pipeline");
  connection->pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(pipeline)));
  GstElement* webrtcbin = engine.make_webrtcbin(name.c_str());
  if (webrtcbin == nullptr) return std::string("could not make a webrtcbin element");
  if (!gst_bin_add(GST_BIN(pipeline), webrtcbin)) {
    gst_object_unref(gst_object_ref_sink(webrtcbin));
    return std::string("could not add webrtcbin to its pipeline");
  }
  connection->webrtcbin_ = webrtcbin;
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  gst_bus_set_sync_handler(bus, drop_message, nullptr, nullptr);
  gst_object_unref(bus);
  connection->handlers_ = install_connection_callbacks(webrtcbin, connection->link_);
  connection->handlers_.push_back(pad_empty_messages(webrtcbin));
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    connection->close();
    return std::string("the pipeline would not start");
  }
  return connection;
}

PeerConnection::~PeerConnection() { close(); }

PromiseReply PeerConnection::request(const std::function<void(GstElement*, GstPromise*)>& emit) {
  return PromiseReply::await(
      [&](GstPromise* promise) {
        std::shared_lock lock(lifecycle_);
        if (closed_) {
          gst_promise_interrupt(promise);
          return;
        }
        emit(webrtcbin_, promise);
      },
      waits_, link_->options.stack_reply_limit);
}

bool PeerConnection::with_webrtcbin(const std::function<void(GstElement*)>& call) {
  std::shared_lock lock(lifecycle_);
  if (closed_) return false;
  call(webrtcbin_);
  return true;
}

void PeerConnection::set_local_media_ids(std::vector<std::string> ids) {
  std::lock_guard lock(link_->mids_mutex);
  link_->local_mids = std::move(ids);
}

std::vector<std::pair<guint, std::string>> PeerConnection::set_remote_media_ids(std::vector<std::string> ids) {
  std::lock_guard lock(negotiation_mutex_);
  remote_mids_ = std::move(ids);
  std::vector<std::pair<guint, std::string>> ready;
  for (auto& [mid, candidate] : deferred_candidates_) {
    for (guint i = 0; i < remote_mids_->size(); ++i)
      if ((*remote_mids_)[i] == mid) ready.emplace_back(i, std::move(candidate));
  }
  deferred_candidates_.clear();
  return ready;
}

std::variant<guint, std::string> PeerConnection::mline_for(const std::optional<std::string>& mid,
                                                           const std::optional<std::uint16_t>& index,
                                                           const std::string& candidate, bool& deferred) {
  deferred = false;
  if (index) return static_cast<guint>(*index);
  // Neither given: the connection has one media section, the data channels'.
  if (!mid) return 0u;
  std::lock_guard lock(negotiation_mutex_);
  if (!remote_mids_) {
    deferred_candidates_.emplace_back(*mid, candidate);
    deferred = true;
    return 0u;
  }
  for (guint i = 0; i < remote_mids_->size(); ++i)
    if ((*remote_mids_)[i] == *mid) return i;
  return "the remote description has no media section \"" + *mid + "\"";
}

void PeerConnection::watch_transports() {
  std::lock_guard lock(negotiation_mutex_);
  if (transports_) return;
  std::shared_lock alive(lifecycle_);
  if (closed_) return;
  transports_ = TransportWatch::start(webrtcbin_, link_);
}

std::optional<std::string> PeerConnection::close() {
  {
    std::unique_lock lock(lifecycle_);
    if (closed_) return close_error_;
    closed_ = true;
  }
  link_->mark_closed();
  waits_.cancel_all("the connection was closed");
  if (webrtcbin_ != nullptr)
    for (gulong id : handlers_) g_signal_handler_disconnect(webrtcbin_, id);
  handlers_.clear();
  {
    std::lock_guard lock(negotiation_mutex_);
    transports_.reset();
  }
  if (!pipeline_) return std::nullopt;
  if (webrtcbin_ != nullptr) flush_sctp_encoders(webrtcbin_);
  std::optional<std::string> error;
  if (gst_element_set_state(pipeline_.get(), GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE)
    error = "the pipeline would not stop";
  std::unique_lock lock(lifecycle_);
  close_error_ = error;
  return error;
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
