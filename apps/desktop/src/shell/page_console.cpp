/*
 * Turns one console message from the page into one line of text, or into nothing when its shape,
 * key or level does not fit. The message is checked first, and its text then goes through
 * one_line, which bounds and escapes it.
 */
#include "shell/page_console.h"

#include <cstdio>

#include "shell/command_router.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {

// Escapes control characters; stops after `limit` bytes of text, at a
// character boundary.
std::string one_line(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t i = 0;
  // The limit is compared with the output, escapes included, before each byte is added, so the
  // last escape may pass it: at 3999 of 4000 bytes a line break still adds two.
  for (; i < text.size() && out.size() < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      // A tab is kept, as it does not break the line.
      out += '\t';
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  // Never end inside a UTF-8 sequence.
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) out += text[i++];
  // Counts input bytes left over, not escaped ones: 5000 plain letters with a limit of 4000 end in
  // "(1000 more bytes)".
  if (i < text.size()) out += " … (" + std::to_string(text.size() - i) + " more bytes)";
  return out;
}

}  // namespace

std::optional<std::string> page_console_line(std::string_view invoke_key, const Json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto key = message.find("key");
  const auto level = message.find("level");
  const auto text = message.find("text");
  if (key == message.end() || !key->is_string() ||
      !CommandRouter::key_matches(invoke_key, key->get_ref<const std::string&>()))
    return std::nullopt;
  if (level == message.end() || text == message.end() || !level->is_string() || !text->is_string()) return std::nullopt;
  const std::string& name = level->get_ref<const std::string&>();
  if (name != "warn" && name != "error") return std::nullopt;
  return std::string("[page] ") + (name == "warn" ? "warning: " : "error: ") +
         one_line(text->get_ref<const std::string&>(), kConsoleTextLimit) + "\n";
}

}  // namespace tovrin_saphel_desktop_lib::shell
