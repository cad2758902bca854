#pragma once
// webrtcbin 1.22 hands an empty text to SCTP as a message of zero bytes,
// which SCTP cannot carry: the encoder fails and the channel dies. Data
// channels send an empty message as one zero byte under the "empty"
// payload kind; this puts that right on every SCTP encoder of a webrtcbin.
#include <gst/gst.h>

namespace tovrin_saphel_desktop_lib::webrtc {

// Watches `webrtcbin` for its SCTP encoders and pads every empty message
// they are given. Returns the handler id on `webrtcbin`.
gulong pad_empty_messages(GstElement* webrtcbin);

}  // namespace tovrin_saphel_desktop_lib::webrtc
