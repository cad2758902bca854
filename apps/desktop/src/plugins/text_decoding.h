#pragma once
// Bytes from disk as text for the page: UTF-8, with each invalid sequence
// replaced by U+FFFD and a leading byte-order mark dropped (what a page's
// TextDecoder does), so that the text is always valid JSON.
#include <string>
#include <string_view>

namespace tovrin_saphel_desktop_lib::plugins {

std::string decode_utf8(std::string_view bytes, bool drop_bom = true);

}  // namespace tovrin_saphel_desktop_lib::plugins
