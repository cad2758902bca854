/*
 * Drives the store commands through a fake host and compares their answers with the files in the
 * host's data folder. Loading a store gives a resource id that later commands pass as "rid",
 * though a file name works as well. Values set stay in memory until a save writes them. A second
 * plugin object on the same host plays a later run of the app, and the last cases cover damaged
 * files, names that leave the folder and saves sent without waiting.
 */
#include "plugins/store_plugin.h"

#include <gtest/gtest.h>

#include "expected_outcome.h"
#include "plugins/resource_table.h"

namespace {

namespace fs = std::filesystem;
using saphel_test::Json;
using saphel_test::read_text;
using saphel_test::snapshot;
using saphel_test::write_text;
using tovrin_saphel_desktop_lib::plugins::shared_resources;
using tovrin_saphel_desktop_lib::plugins::StorePlugin;

// The base fixture supplies the host, the plugin and the usual `ok`. Declaring another `ok` here
// would hide that one, so the using line brings it back as an overload.
class StorePluginTest : public saphel_test::PluginTest<StorePlugin> {
 protected:
  using PluginTest::ok;
  // A call to another store plugin, as a later run of the app would make.
  Json ok(StorePlugin& store, const std::string& command, Json args) {
    return saphel_test::expect_ok(host_, store, command, std::move(args));
  }
  fs::path file(const std::string& name) const { return host_.app_data_dir() / name; }
};

TEST_F(StorePluginTest, SettingsRoundTripAsTwoSpaceJson) {
  // The values mix a nested list, a boolean, a fraction and an integer too large for 32 bits, so a
  // loss of type or precision on the way to disk would show.
  const Json settings = {
      {"workspacePath", "/home/u/Tovrin"},
      {"recentWorkspaces", Json::array({{{"path", "/home/u/Tovrin"}, {"lastOpened", 1700000000000}}})},
      {"theme", "dark"},
      {"autoSave", true},
      {"gridSize", 1.5}};
  const Json rid = ok("load", {{"path", "settings.json"}});
  // The answer is a pair of value and found flag; a missing key gives [null, false].
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "settings"}}), Json::array({nullptr, false}));
  ok("set", {{"rid", rid}, {"key", "settings"}, {"value", settings}});
  EXPECT_FALSE(fs::exists(file("settings.json")));  // nothing on disk before save
  ok("save", {{"rid", rid}});

  const std::string text = read_text(file("settings.json"));
  EXPECT_EQ(text, Json({{"settings", settings}}).dump(2));
  // The 16 characters are the brace, the newline, two spaces, the 10 of the quoted key, the colon
  // and a space.
  EXPECT_EQ(text.substr(0, 16), "{\n  \"settings\": ");
  EXPECT_EQ(Json::parse(text), Json({{"settings", settings}}));

  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "settings"}}), Json::array({settings, true}));
  EXPECT_EQ(ok("load", {{"path", "settings.json"}}), rid);  // the open store, not a second copy
  EXPECT_EQ(ok("get_store", {{"path", "settings.json"}}), rid);
  EXPECT_EQ(ok("get_store", {{"path", "other.json"}}), nullptr);

  // A new run reads what the last one saved.
  StorePlugin next_run;
  // The id may differ from the first one, so the second plugin's calls use the id its own load
  // returned.
  const Json again = ok(next_run, "load", {{"path", "settings.json"}});
  EXPECT_EQ(ok(next_run, "get", {{"rid", again}, {"key", "settings"}}), Json::array({settings, true}));
}

TEST_F(StorePluginTest, KeysValuesAndRemoval) {
  const Json rid = ok("load", {{"path", "auth.json"}, {"options", {{"defaults", {{"theme", "dark"}}}}}});
  // No file exists yet, so the single entry comes from the defaults.
  EXPECT_EQ(ok("length", {{"rid", rid}}), 1);
  ok("set", {{"rid", rid}, {"key", "session"}, {"value", {{"accessToken", "t"}}}});
  // A stored null is still an entry: "has" says true and "get" answers [null, true], unlike the
  // [null, false] of a missing key.
  ok("set", {{"rid", rid}, {"key", "empty"}, {"value", nullptr}});
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "empty"}}), true);
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "empty"}}), Json::array({nullptr, true}));
  // Keys come back in alphabetical order, not in the order they were set, and the values follow
  // the same order.
  EXPECT_EQ(ok("keys", {{"rid", rid}}), Json::array({"empty", "session", "theme"}));
  EXPECT_EQ(ok("values", {{"rid", rid}}), Json::array({nullptr, {{"accessToken", "t"}}, "dark"}));
  EXPECT_EQ(ok("entries", {{"rid", rid}}).size(), 3u);
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "session"}}), true);
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "session"}}), false);
  ok("save", {{"rid", rid}});
  EXPECT_EQ(Json::parse(read_text(file("auth.json"))), (Json{{"empty", nullptr}, {"theme", "dark"}}));
  // Clearing removes the default entry too, which gives length 0; only the reset brings "theme"
  // back.
  ok("clear", {{"rid", rid}});
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
  ok("reset", {{"rid", rid}});
  EXPECT_EQ(ok("entries", {{"rid", rid}}), Json::array({Json::array({"theme", "dark"})}));
}

TEST_F(StorePluginTest, ReloadAndClosing) {
  const Json rid = ok("load", {{"path", "settings.json"}});
  // The file changes behind the open store, so the new theme can only arrive through the reload.
  write_text(file("settings.json"), R"({"settings": {"theme": "light"}})");
  ok("reload", {{"rid", rid}});
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "settings"}}), Json::array({{{"theme", "light"}}, true}));
  // Closing the id in the shared table ends the store: its name is no longer found, the old id
  // fails, and the next load hands out a different id.
  EXPECT_TRUE(shared_resources().close(rid.get<std::uint32_t>()));
  EXPECT_EQ(ok("get_store", {{"path", "settings.json"}}), nullptr);
  EXPECT_EQ(error("get", {{"rid", rid}, {"key", "settings"}}),
            "no store with resource id " + std::to_string(rid.get<std::uint32_t>()));
  EXPECT_NE(ok("load", {{"path", "settings.json"}}), rid);
}

TEST_F(StorePluginTest, AStoreMayBeNamedByItsFileName) {
  // No load comes first: naming the file opens the store, and the calls that follow reach the same
  // one.
  ok("set", {{"path", "settings.json"}, {"key", "k"}, {"value", 7}});
  ok("save", {{"path", "settings.json"}});
  EXPECT_EQ(Json::parse(read_text(file("settings.json"))), (Json{{"k", 7}}));
  EXPECT_EQ(ok("get", {{"path", "settings.json"}, {"key", "k"}}), Json::array({7, true}));
}

TEST_F(StorePluginTest, ACorruptFileIsReportedAndKept) {
  struct Case {
    std::string contents;
    std::string error;
  };
  const Case cases[] = {
      {"{\"settings\": ", "cannot load store settings.json: not valid JSON"},
      {"[1, 2]", "cannot load store settings.json: the file holds no JSON object"},
      {"", "cannot load store settings.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    // A new plugin for each case keeps an earlier failed load from affecting the next.
    StorePlugin fresh;
    write_text(file("settings.json"), c.contents);
    auto o = host_.call(fresh, "load", {{"path", "settings.json"}});
    EXPECT_FALSE(o.ok);
    // Only the start is compared, which leaves room for further detail after the expected text.
    EXPECT_EQ(o.error.substr(0, c.error.size()), c.error) << o.error;
    // If this set were accepted, a later save could replace contents the user might still recover.
    // An empty file is treated as damaged too, not as an empty store.
    o = host_.call(fresh, "set", {{"path", "settings.json"}, {"key", "k"}, {"value", 1}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(read_text(file("settings.json")), c.contents);
  }
}

TEST_F(StorePluginTest, OnlyBareFileNames) {
  write_text(host_.home() / "victim.json", "{}");
  // Taken after the victim file is written, so any file created, changed or removed under the
  // host's root makes the final comparison fail.
  const auto before = snapshot(host_.root());
  for (const char* name :
       {"../victim.json", "../../home/victim.json", "a/b.json", "/tmp/x.json", "..", ".", "", "sub\\x.json"}) {
    for (const char* command : {"load", "get_store"}) {
      EXPECT_EQ(error(command, {{"path", name}}), std::string("invalid store file name: \"") + name +
                                                      "\" (a bare file name such as \"settings.json\" is required)");
    }
    // These commands can open a store by name without a load, so they need the same check on the
    // name.
    EXPECT_FALSE(host_.call(plugin_, "set", {{"path", name}, {"key", "k"}, {"value", 1}}).ok);
    EXPECT_FALSE(host_.call(plugin_, "save", {{"path", name}}).ok);
  }
  EXPECT_EQ(snapshot(host_.root()), before);
}

}  // namespace

namespace {

TEST_F(StorePluginTest, SavesInQuickSuccessionEndWithTheLatestState) {
  const Json rid = ok("load", {{"path", "settings.json"}});
  std::atomic<int> failed{0};
  for (int i = 0; i < 20; ++i) {
    auto count = [&](tovrin_saphel_desktop_lib::CommandOutcome o) {
      if (!o.ok) ++failed;
    };
    // Neither call is waited for. The last round sets 19, so an older save that finished late
    // would leave a smaller counter in the file.
    plugin_.invoke(host_, {"set", {{"rid", rid}, {"key", "counter"}, {"value", i}}}, count);
    plugin_.invoke(host_, {"save", {{"rid", rid}}}, count);
  }
  // All replies must be in before the failure count and the file are read.
  host_.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(Json::parse(read_text(file("settings.json"))), (Json{{"counter", 19}}));
}

}  // namespace
