// Malformed arguments to every plugin command: each gets a clear error naming
// the key and the command, and nothing changes on disk or in a store.
#include <gtest/gtest.h>

#include <set>

#include "fake_plugin_host.h"
#include "plugins/dialog_plugin.h"
#include "plugins/fs_plugin.h"
#include "plugins/http_plugin.h"
#include "plugins/process_plugin.h"
#include "plugins/shell_plugin.h"
#include "plugins/store_plugin.h"
#include "plugins/updater_plugin.h"
#include "plugins/vault_plugin.h"

namespace {

using saphel_test::FakePluginHost;
using saphel_test::Json;
using saphel_test::Plugin;
using saphel_test::snapshot;
using saphel_test::write_text;
using namespace tovrin_saphel_desktop_lib::plugins;

// One row of the table: which plugin to call, with what, and the refusal expected back. Rows are
// built by brace initialisation in declaration order, so moving a field here would shift the
// meaning of the rows below.
struct Case {
  std::string plugin;
  std::string command;
  // Handed to the command as it stands, so it need not be an object. Rows pass 42, a string or an
  // array here to see the top-level shape refused before a key is looked up.
  Json args;
  std::string error;  // the whole text, or its start when it ends in "..."
};

// Expected text for an absent key. For example missing("get", "key") gives: invalid args `key` for
// command `get`: missing required key. The key may be a dotted path: fetch called with nothing at
// all is expected to name clientConfig.url, the inner key, and not clientConfig.
std::string missing(const std::string& command, const std::string& key) {
  return "invalid args `" + key + "` for command `" + command + "`: missing required key";
}
// Expected text for a key that is present but unusable. It also serves rules that span several
// keys: fs open with truncate set and no write or append is expected to blame options.write, the
// key that would have to change, and not options.truncate.
std::string wrong(const std::string& command, const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}
// Expected text when the arguments as a whole have the wrong shape, so there is no key to name.
// The found part is the JSON type and not the value: 42 reads as number, an array holding 1 as
// array.
std::string not_object(const std::string& command, const std::string& found) {
  return "invalid args for command `" + command + "`: expected an object, found " + found;
}

// Works in four steps: fill one host with known contents, take a baseline, run the table against
// it, then compare the contents with the baseline and the table with a list of commands. The rows
// share one host and one set of plugins, so a refused call that still had an effect leaves it in
// place for the checks at the end. Those checks tell that something changed, not which row did it.
TEST(BadInput, EveryCommandRefusesMalformedArgumentsAndChangesNothing) {
  FakePluginHost host;
  // A real file inside the host's home, so the rows that use it are sound apart from the one bad
  // argument. If a check were dropped, remove or write_file would hit this file and the snapshot
  // would differ. The rows also build p + ".d" and p + ".copy" from it, names that do not exist
  // yet and would show up as new entries.
  const std::string p = (host.home() / "doc.txt").string();
  write_text(p, "keep me");
  // Holds the plugins for the length of the test, while the map below keeps plain pointers into
  // it. Both are declared after the host, so the plugins are destroyed first and the host is still
  // alive while they go.
  std::vector<std::unique_ptr<Plugin>> owned;
  std::map<std::string, Plugin*> plugins;
  auto add = [&](std::unique_ptr<Plugin> plugin) {
    // The pointer has to be read before the move on the next line, which leaves the local
    // unique_ptr null. The key comes from the plugin's own name(), so the plugin column of the
    // table must match that text exactly.
    plugins[std::string(plugin->name())] = plugin.get();
    owned.push_back(std::move(plugin));
  };
  add(std::make_unique<FsPlugin>());
  add(std::make_unique<StorePlugin>());
  add(std::make_unique<DialogPlugin>());
  // The opener is injected, so the test needs no desktop. Both shell rows have to be refused
  // before it is reached, and reaching it fails the test. It still calls done, so that a call
  // which gets this far is completed and does not stay open.
  add(std::make_unique<ShellPlugin>([](const std::string&, std::function<void(std::string)> done) {
    ADD_FAILURE() << "nothing may be opened";
    done("");
  }));
  add(std::make_unique<HttpPlugin>());
  add(std::make_unique<UpdaterPlugin>());
  add(std::make_unique<ProcessPlugin>());
  add(std::make_unique<VaultPlugin>(VaultPlugin::Backend::kMemory));

  // The id comes from the plugin and is passed on as returned, which lets the store rows combine a
  // valid rid with a bad key or value. Without a live store those rows could be refused for the
  // rid, and the key checks would go untested.
  auto store_rid = host.call(*plugins["store"], "load", {{"path", "s.json"}}).value;
  // Seeds the value 1. The malformed set rows carry a 2 or leave the value out, so a write that
  // slipped through can be told apart from the seed. The seeding steps are asserts because the
  // final comparison means nothing if the starting state was not reached.
  ASSERT_TRUE(host.call(*plugins["store"], "set", {{"rid", store_rid}, {"key", "k"}, {"value", 1}}).ok);
  ASSERT_TRUE(host.call(*plugins["store"], "save", {{"rid", store_rid}}).ok);
  // Gives the vault a record that the malformed write and remove rows could overwrite or delete.
  // It is read back through the plugin at the end, in addition to the folder comparison.
  ASSERT_TRUE(host.call(*plugins["vault"], "write", {{"value", "record"}}).ok);
  // Has to come after the seeding, so that whatever load, set and save put under the root belongs
  // to the baseline. Taken earlier, it would differ at the end even if each row was refused
  // properly.
  const auto before = snapshot(host.root());
  // Used when data is an array but an element does not fit a byte. The rows probe just outside
  // both ends of the range, with 256 and -1, each behind a valid 1 so that checking the first
  // element alone is not enough. Data that is no array at all has its own wording, which names the
  // type found.
  const std::string bytes_reason = "expected an array of bytes (whole numbers 0 to 255)";
  // A prefix: rows append the JSON type that was found. Since that is the type and not the value,
  // -1 and 1.5 both end in number even though a number was asked for, and true ends in boolean.
  const std::string rid_reason = "expected a resource id (a whole number), found ";

  // Rows with empty braces pass a JSON null, which is what a default nlohmann value holds. Those
  // rows expect the missing-key message, so null counts as an object without keys, while 42 or "x"
  // is refused as not an object. Most rows break one thing and keep the rest valid, which ties the
  // message to that key. The reload row differs: 99999 is a well-formed id that belongs to no
  // store, so its message is about the lookup and not about the arguments.
  const std::vector<Case> cases = {
      // fs
      {"fs", "read_file", {}, missing("read_file", "path")},
      {"fs", "read_file", {{"path", 5}}, wrong("read_file", "path", "expected a string, found number")},
      {"fs", "read_text_file", 42, not_object("read_text_file", "number")},
      {"fs", "read_text_file", {{"path", nullptr}}, wrong("read_text_file", "path", "expected a string, found null")},
      {"fs", "write_file", {{"path", p}}, missing("write_file", "data")},
      {"fs",
       "write_file",
       {{"path", p}, {"data", "abc"}},
       wrong("write_file", "data", "expected an array of bytes, found string")},
      {"fs", "write_file", {{"path", p}, {"data", {1, 256}}}, wrong("write_file", "data", bytes_reason)},
      {"fs", "write_file", {{"path", p}, {"data", {1, -1}}}, wrong("write_file", "data", bytes_reason)},
      {"fs",
       "write_file",
       {{"path", p}, {"data", {1}}, {"options", "x"}},
       "invalid args `options` for command `write_file`: expected an object, found string"},
      {"fs", "write_text_file", {{"path", p}}, missing("write_text_file", "contents")},
      {"fs",
       "write_text_file",
       {{"path", p}, {"contents", 5}},
       wrong("write_text_file", "contents", "expected a string, found number")},
      {"fs", "write_text_file", {{"contents", "x"}}, missing("write_text_file", "path")},
      {"fs",
       "write_text_file",
       {{"path", p}, {"contents", "x"}, {"options", {{"append", "yes"}}}},
       wrong("write_text_file", "options.append", "expected a boolean, found string")},
      {"fs", "exists", {{"path", Json::array()}}, wrong("exists", "path", "expected a string, found array")},
      {"fs", "stat", "path", not_object("stat", "string")},
      {"fs",
       "mkdir",
       {{"path", p + ".d"}, {"options", {{"recursive", 1}}}},
       wrong("mkdir", "options.recursive", "expected a boolean, found number")},
      {"fs", "read_dir", {}, missing("read_dir", "path")},
      {"fs",
       "remove",
       {{"path", p}, {"options", {{"recursive", "true"}}}},
       wrong("remove", "options.recursive", "expected a boolean, found string")},
      {"fs", "remove", {{"options", {{"recursive", true}}}}, missing("remove", "path")},
      {"fs", "rename", {{"oldPath", p}}, missing("rename", "newPath")},
      {"fs", "rename", {{"oldPath", p}, {"newPath", 3}}, wrong("rename", "newPath", "expected a string, found number")},
      {"fs", "copy_file", {{"fromPath", p}}, missing("copy_file", "toPath")},
      {"fs", "copy_file", {{"toPath", p + ".copy"}}, missing("copy_file", "fromPath")},
      {"fs",
       "open",
       {{"path", p}, {"options", {{"write", true}, {"create", "y"}}}},
       wrong("open", "options.create", "expected a boolean, found string")},
      {"fs",
       "open",
       {{"path", p}, {"options", {{"read", false}}}},
       wrong("open", "options.read", "one of read, write or append must be true")},
      {"fs",
       "open",
       {{"path", p}, {"options", {{"truncate", true}}}},
       wrong("open", "options.write", "truncate, create and createNew need write or append")},
      {"fs", "write", {{"rid", "1"}, {"data", {1}}}, wrong("write", "rid", rid_reason + "string")},
      {"fs", "write", {{"rid", -1}, {"data", {1}}}, wrong("write", "rid", rid_reason + "number")},
      {"fs", "write", {{"rid", 1}}, missing("write", "data")},
      {"fs",
       "read_text_file_lines",
       {{"path", 1}},
       wrong("read_text_file_lines", "path", "expected a string, found number")},
      {"fs",
       "read_text_file_lines_next",
       {{"rid", 1.5}},
       wrong("read_text_file_lines_next", "rid", rid_reason + "number")},
      // store
      {"store", "load", {}, missing("load", "path")},
      {"store", "load", {{"path", 1}}, wrong("load", "path", "expected a string, found number")},
      {"store",
       "load",
       {{"path", "t.json"}, {"options", {{"defaults", 3}}}},
       wrong("load", "options.defaults", "expected an object")},
      {"store", "get_store", {{"path", Json::array()}}, wrong("get_store", "path", "expected a string, found array")},
      {"store", "get", {{"rid", store_rid}}, missing("get", "key")},
      {"store", "get", {{"rid", "x"}, {"key", "k"}}, wrong("get", "rid", rid_reason + "string")},
      {"store", "set", {{"rid", store_rid}, {"key", "k"}}, missing("set", "value")},
      {"store",
       "set",
       {{"rid", store_rid}, {"key", 5}, {"value", 2}},
       wrong("set", "key", "expected a string, found number")},
      {"store", "set", {{"key", "k"}, {"value", 2}}, missing("set", "rid")},
      {"store", "has", {{"rid", store_rid}}, missing("has", "key")},
      {"store",
       "delete",
       {{"rid", store_rid}, {"key", nullptr}},
       wrong("delete", "key", "expected a string, found null")},
      {"store", "keys", {}, missing("keys", "rid")},
      {"store", "values", 1, not_object("values", "number")},
      {"store", "entries", {{"rid", true}}, wrong("entries", "rid", rid_reason + "boolean")},
      {"store", "length", {}, missing("length", "rid")},
      {"store", "clear", {}, missing("clear", "rid")},
      {"store", "reset", {{"rid", "1"}}, wrong("reset", "rid", rid_reason + "string")},
      {"store", "save", {}, missing("save", "rid")},
      {"store", "reload", {{"rid", 99999}}, "no store with resource id 99999"},
      // dialog
      {"dialog", "message", {}, missing("message", "message")},
      {"dialog", "message", {{"message", 1}}, wrong("message", "message", "expected a string, found number")},
      {"dialog",
       "confirm",
       {{"message", "m"}, {"kind", "fatal"}},
       wrong("confirm", "kind", "expected \"info\", \"warning\" or \"error\"")},
      {"dialog", "ask", {{"message", "m"}, {"title", 3}}, wrong("ask", "title", "expected a string, found number")},
      {"dialog",
       "open",
       {{"options", {{"directory", "yes"}}}},
       wrong("open", "options.directory", "expected a boolean, found string")},
      {"dialog",
       "open",
       {{"options", 3}},
       "invalid args `options` for command `open`: expected an object, found number"},
      {"dialog",
       "save",
       {{"options", {{"filters", "json"}}}},
       wrong("save", "options.filters", "expected an array of {name, extensions}")},
      {"dialog",
       "save",
       {{"options", {{"filters", {{{"name", "a"}}}}}}},
       wrong("save", "options.filters", "expected an array of {name, extensions}")},
      // shell
      {"shell", "open", {}, missing("open", "path")},
      {"shell", "open", {{"path", 1}}, wrong("open", "path", "expected a string, found number")},
      // http
      {"http", "fetch", {}, missing("fetch", "clientConfig.url")},
      {"http",
       "fetch",
       {{"clientConfig", {{"url", 1}}}},
       wrong("fetch", "clientConfig.url", "expected a string, found number")},
      {"http", "fetch_send", {}, missing("fetch_send", "rid")},
      {"http", "fetch_read_body", {{"rid", "a"}}, wrong("fetch_read_body", "rid", rid_reason + "string")},
      {"http", "fetch_cancel", {{"rid", -3}}, wrong("fetch_cancel", "rid", rid_reason + "number")},
      {"http", "fetch_cancel_body", {}, missing("fetch_cancel_body", "rid")},
      // updater
      {"updater", "check", 42, not_object("check", "number")},
      {"updater", "download", 42, not_object("download", "number")},
      {"updater", "install", "x", not_object("install", "string")},
      {"updater", "download_and_install", Json::array({1}), not_object("download_and_install", "array")},
      // process
      {"process", "restart", 42, not_object("restart", "number")},
      // vault
      {"vault", "write", {}, missing("write", "value")},
      {"vault", "write", {{"value", 5}}, wrong("write", "value", "expected a string, found number")},
      {"vault", "write", {{"value", nullptr}}, wrong("write", "value", "expected a string, found null")},
      {"vault", "read", 42, not_object("read", "number")},
      {"vault", "remove", "x", not_object("remove", "string")},
  };

  // Holds plugin|command pairs, in the same form as the list at the end. Repeats collapse: the
  // five write_file rows leave one entry.
  std::set<std::string> covered;
  for (const auto& c : cases) {
    // Uses at(), so a misspelt plugin name in a row throws. The subscript operator would add a
    // null pointer under that name, and the call would then go through it.
    auto o = host.call(*plugins.at(c.plugin), c.command, c.args);
    // An expectation and not an assert, so one bad row does not hide the rows after it. The
    // arguments are printed because several rows share a command and the name alone would not
    // identify the row.
    EXPECT_FALSE(o.ok) << c.plugin << "|" << c.command << " " << c.args.dump();
    // Compares the complete text, so a change of wording in a plugin has to be made in this table
    // as well.
    EXPECT_EQ(o.error, c.error) << c.plugin << "|" << c.command << " " << c.args.dump();
    // Recorded whether or not the row passed, so a failing row is not reported a second time as a
    // missing case.
    covered.insert(c.plugin + "|" + c.command);
  }

  // Nothing changed: not the disk, not the store, not the vault, no restart.
  EXPECT_EQ(snapshot(host.root()), before);
  // The answer to get is a two-element array, here the seeded 1 followed by true. A 2 in front
  // would mean that one of the refused set rows had written.
  EXPECT_EQ(host.call(*plugins["store"], "get", {{"rid", store_rid}, {"key", "k"}}).value, Json::array({1, true}));
  // Catches what the look at k cannot: an extra key stored by a refused call would make this 2.
  EXPECT_EQ(host.call(*plugins["store"], "length", {{"rid", store_rid}}).value, 1);
  EXPECT_EQ(host.call(*plugins["vault"], "read", {}).value, "record");
  // The process|restart row passes 42. True here would mean that a refused call had asked for a
  // restart all the same.
  EXPECT_FALSE(restart_requested());

  // The table reaches every command each plugin takes.
  const std::vector<std::string> commands = {"fs|copy_file",
                                             "fs|exists",
                                             "fs|mkdir",
                                             "fs|open",
                                             "fs|read_dir",
                                             "fs|read_file",
                                             "fs|read_text_file",
                                             "fs|read_text_file_lines",
                                             "fs|read_text_file_lines_next",
                                             "fs|remove",
                                             "fs|rename",
                                             "fs|stat",
                                             "fs|write",
                                             "fs|write_file",
                                             "fs|write_text_file",
                                             "store|clear",
                                             "store|delete",
                                             "store|entries",
                                             "store|get",
                                             "store|get_store",
                                             "store|has",
                                             "store|keys",
                                             "store|length",
                                             "store|load",
                                             "store|reload",
                                             "store|reset",
                                             "store|save",
                                             "store|set",
                                             "store|values",
                                             "dialog|ask",
                                             "dialog|confirm",
                                             "dialog|message",
                                             "dialog|open",
                                             "dialog|save",
                                             "shell|open",
                                             "http|fetch",
                                             "http|fetch_cancel",
                                             "http|fetch_cancel_body",
                                             "http|fetch_read_body",
                                             "http|fetch_send",
                                             "updater|check",
                                             "updater|download",
                                             "updater|download_and_install",
                                             "updater|install",
                                             "process|restart",
                                             "vault|read",
                                             "vault|remove",
                                             "vault|write"};
  // The check runs from this list to the table, so a name that is left out here is not looked for.
  // A new command therefore needs its plugin|command entry in the list as well as a row above.
  for (const auto& c : commands) EXPECT_TRUE(covered.count(c)) << "no bad-input case for " << c;
}

}  // namespace
