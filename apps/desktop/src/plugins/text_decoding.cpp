/*
 * Turns bytes into valid UTF-8 by copying each good run and substituting the byte that ended it.
 */
#include "plugins/text_decoding.h"

#include <glib.h>

namespace tovrin_saphel_desktop_lib::plugins {

std::string decode_utf8(std::string_view bytes, bool drop_bom) {
  if (drop_bom && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const gchar* end = nullptr;
    if (g_utf8_validate_len(bytes.data(), bytes.size(), &end)) {
      out.append(bytes);
      break;
    }
    // Here end points at the offending byte, so good is below the size and removing good + 1 bytes
    // makes progress: "a", 0xFF, "b" becomes "a", U+FFFD, "b".
    const auto good = static_cast<std::size_t>(end - bytes.data());
    out.append(bytes.substr(0, good));
    // GLib stops at a NUL too; that one is valid text.
    out.append(bytes[good] == '\0' ? std::string_view("\0", 1) : std::string_view("\xEF\xBF\xBD"));
    bytes.remove_prefix(good + 1);
  }
  return out;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
