/*
 * Replaces zero-length buffers on their way into an SCTP encoder with one-byte ones. A handler on
 * webrtcbin picks out each sctpenc added at any depth and puts a probe on its sink pads, those
 * already there and those added later. The probe then does the work on the streaming thread and
 * keeps no state.
 */
#include "webrtc/empty_messages.h"

#include <gst/sctp/sctpsendmeta.h>

#include <cstring>

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

// Payload protocol ids of data channel messages.
constexpr guint32 kPpidString = 51;
constexpr guint32 kPpidBinary = 53;
constexpr guint32 kPpidStringEmpty = 56;
constexpr guint32 kPpidBinaryEmpty = 57;

GstPadProbeReturn pad_buffer(GstPad*, GstPadProbeInfo* info, gpointer) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (buffer == nullptr || gst_buffer_get_size(buffer) != 0) return GST_PAD_PROBE_OK;
  GstSctpSendMeta* meta = gst_sctp_buffer_get_send_meta(buffer);
  if (meta == nullptr) return GST_PAD_PROBE_OK;
  guint32 ppid = meta->ppid;
  // A zero-byte message under id 51 leaves as one zero byte under 56, and 53 becomes 57; other ids
  // are kept.
  if (ppid == kPpidString) ppid = kPpidStringEmpty;
  if (ppid == kPpidBinary) ppid = kPpidBinaryEmpty;
  GstBuffer* padded = gst_buffer_new_allocate(nullptr, 1, nullptr);
  gst_buffer_memset(padded, 0, 0, 1);
  // Only flags and timestamps are copied, so the send meta is added separately below.
  gst_buffer_copy_into(padded, buffer, GstBufferCopyFlags(GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS), 0, 0);
  gst_sctp_buffer_add_send_meta(padded, ppid, meta->ordered, meta->pr, meta->pr_param);
  // The probe swaps the buffer in place: it drops the old reference and hands over the new one.
  // `meta` belongs to the old buffer, so it must not be used after this.
  gst_buffer_unref(buffer);
  GST_PAD_PROBE_INFO_DATA(info) = padded;
  return GST_PAD_PROBE_OK;
}

void watch_pad(GstPad* pad) {
  if (GST_PAD_DIRECTION(pad) == GST_PAD_SINK)
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, pad_buffer, nullptr, nullptr);
}

void on_encoder_pad(GstElement*, GstPad* pad, gpointer) { watch_pad(pad); }

bool is_sctp_encoder(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory != nullptr && std::strcmp(GST_OBJECT_NAME(factory), "sctpenc") == 0;
}

void on_element(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (!is_sctp_encoder(element)) return;
  g_signal_connect(element, "pad-added", G_CALLBACK(on_encoder_pad), nullptr);
  GstIterator* pads = gst_element_iterate_sink_pads(element);
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    watch_pad(GST_PAD(g_value_get_object(&item)));
    // Releases the pad held by the value before the next one is stored.
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
}

}  // namespace

gulong pad_empty_messages(GstElement* webrtcbin) {
  return g_signal_connect(webrtcbin, "deep-element-added", G_CALLBACK(on_element), nullptr);
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
