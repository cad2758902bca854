/*
 * Checks the Z85 encoder against fixed byte and text pairs, its refusal of input that is not a
 * multiple of four bytes, and the shape of generated keys. The last test tries keys against a
 * local copy of the 85-character alphabet.
 */
#include "shell/z85.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {
const std::string kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

TEST(Z85, EncodesKnownVectors) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // Four bytes become five base-85 digits, highest first: 0x55 is 85, or 1 * 85 + 0, giving
  // "00010".
  const Case cases[] = {
      {std::vector<std::uint8_t>(16, 0), std::string(20, '0')},
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
      {{0x00, 0x00, 0x00, 0x55}, "00010"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::z85_encode(c.bytes), c.text);
}

TEST(Z85, RefusesLengthsThatAreNotWholeGroups) {
  const std::vector<std::uint8_t> three{1, 2, 3};
  EXPECT_THROW(shell::z85_encode(three), std::invalid_argument);
}

TEST(InvokeKey, IsTwentyZ85CharactersAndNewEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 8; ++i) {
    const std::string key = shell::make_invoke_key();
    ASSERT_EQ(key.size(), 20u);
    for (char c : key) EXPECT_NE(kAlphabet.find(c), std::string::npos) << key;
    keys.insert(key);
  }
  // A set drops duplicates, so one repeated key would leave fewer than eight.
  EXPECT_EQ(keys.size(), 8u);
}
