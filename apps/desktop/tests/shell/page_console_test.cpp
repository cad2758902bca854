// The page's console warnings and errors as lines on the host's standard
// error: only with the invoke key, only those two levels, one line each.
#include "shell/page_console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_key.h"

namespace shell = tovrin_saphel_desktop_lib::shell;
using tovrin_saphel_desktop_lib::Json;

namespace {
using shell_tests::kKey;

TEST(PageConsole, LinesForWarningsAndErrorsOnly) {
  struct Case {
    const char* name;
    Json message;
    // Nullopt means that the message gives no line at all, which is different from an empty one.
    std::optional<std::string> line;
  };
  // Newline, carriage return, escape and delete come out as visible text, so a message cannot
  // break its line or steer a terminal, while a tab passes unchanged. The wrong key differs from
  // the right one only in the case of its last letter, so the whole key has to match exactly.
  const Case cases[] = {
      {"warning", {{"key", kKey}, {"level", "warn"}, {"text", "low on room"}}, "[page] warning: low on room\n"},
      {"error", {{"key", kKey}, {"level", "error"}, {"text", "TypeError: boom"}}, "[page] error: TypeError: boom\n"},
      {"line breaks and controls escaped",
       {{"key", kKey}, {"level", "error"}, {"text", "a\nb\r\x1b[31mred\x7f\tend"}},
       "[page] error: a\\nb\\r\\x1b[31mred\\x7f\tend\n"},
      {"Unicode kept",
       {{"key", kKey}, {"level", "warn"}, {"text", "Līquidum − ümlaut"}},
       "[page] warning: Līquidum − ümlaut\n"},
      {"ordinary log line", {{"key", kKey}, {"level", "log"}, {"text", "x"}}, std::nullopt},
      {"info", {{"key", kKey}, {"level", "info"}, {"text", "x"}}, std::nullopt},
      {"wrong key", {{"key", "0123456789abcdefghiJ"}, {"level", "error"}, {"text", "forged"}}, std::nullopt},
      {"no key", {{"level", "error"}, {"text", "forged"}}, std::nullopt},
      {"text not a string", {{"key", kKey}, {"level", "error"}, {"text", 5}}, std::nullopt},
      {"not an object", Json::array({kKey, "error", "x"}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::page_console_line(kKey, c.message), c.line) << c.name;
}

TEST(PageConsole, LongTextsAreCutAtACharacterAndCounted) {
  // The filler leaves one byte below the limit, so the first byte of "ü" is within it and the
  // second is past it.
  std::string text(shell::kConsoleTextLimit - 1, 'a');
  text += "ü";  // two bytes across the limit
  text += std::string(100, 'b');
  const auto line = shell::page_console_line(kKey, {{"key", kKey}, {"level", "warn"}, {"text", text}});
  ASSERT_TRUE(line);
  // The character is kept whole, so the text runs to limit + 1 bytes. Of the limit + 101 bytes
  // given, exactly the 100 of "b" remain to be counted.
  EXPECT_EQ(*line, "[page] warning: " + std::string(shell::kConsoleTextLimit - 1, 'a') + "ü … (100 more bytes)\n");
}

}  // namespace
