/*
 * Checks the list of commands the window may call, and the lookup that answers for a single name.
 * The first test pins the size of the list and its split by module, the second tries chosen names,
 * and the third feeds the list back through the lookup so that the two cannot disagree on a listed
 * name.
 */
#include "plugins/capability.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace cap = tovrin_saphel_desktop_lib::capability;

TEST(Capability, ListHoldsEachAllowedCommandOnce) {
  auto list = cap::allowed_commands();
  std::set<std::string_view> unique(list.begin(), list.end());
  // The 135 granted by the window's permissions, and the vault's three.
  EXPECT_EQ(list.size(), 138u);
  EXPECT_EQ(unique.size(), list.size());
  std::map<std::string, int> per_module;
  for (auto entry : list) {
    ASSERT_EQ(entry.rfind("plugin:", 0), 0u) << entry;
    // For "plugin:fs|read_file" the prefix takes 7 characters and the bar sits at 9, so substr(7,
    // 2) yields fs.
    auto bar = entry.find('|');
    ASSERT_NE(bar, std::string_view::npos) << entry;
    per_module[std::string(entry.substr(7, bar - 7))]++;
  }
  // These counts add up to the 138 above, so granting a command means changing both.
  const std::map<std::string, int> expected = {
      {"app", 7},   {"dialog", 5},  {"event", 4},   {"fs", 17},       {"http", 5},   {"image", 5},
      {"menu", 22}, {"path", 8},    {"process", 1}, {"resources", 1}, {"shell", 1},  {"store", 14},
      {"tray", 11}, {"updater", 4}, {"vault", 3},   {"webview", 4},   {"window", 26}};
  EXPECT_EQ(per_module, expected);
}

TEST(Capability, AllowsAndRefuses) {
  struct Case {
    const char* command;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:fs|read_text_file", true},
      {"plugin:fs|write_file", true},
      {"plugin:store|set", true},
      {"plugin:dialog|open", true},
      {"plugin:shell|open", true},
      {"plugin:process|restart", true},
      {"plugin:event|listen", true},
      {"plugin:http|fetch", true},
      {"plugin:vault|read", true},
      {"plugin:vault|write", true},
      {"plugin:vault|remove", true},
      {"plugin:vault|list", false},
      {"plugin:app|version", true},
      {"plugin:window|title", true},
      {"plugin:window|set_title", false},
      {"plugin:shell|execute", false},
      {"plugin:fs|lstat", false},
      {"plugin:fs|watch", false},
      {"plugin:process|exit", false},
      {"plugin:FS|read_file", false},
      {"plugin:fs|read_file ", false},
      {"webrtc_is_available", false},
      {"", false},
  };
  // The wrong-case FS and the trailing space show that names must match exactly.
  for (const auto& c : cases) EXPECT_EQ(cap::command_allowed(c.command), c.allowed) << c.command;
}

TEST(Capability, EveryListedCommandIsAllowed) {
  for (auto entry : cap::allowed_commands()) EXPECT_TRUE(cap::command_allowed(entry)) << entry;
}
