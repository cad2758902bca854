// The plugins with little of their own: http, shell, updater, process, and
// the registration order.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstring>

#include "fake_plugin_host.h"
#include "plugins/glib_handles.h"
#include "plugins/http_plugin.h"
#include "plugins/plugins.h"
#include "plugins/shell_plugin.h"
#include "plugins/updater_plugin.h"

namespace {

using saphel_test::FakePluginHost;
using saphel_test::Json;
using namespace tovrin_saphel_desktop_lib::plugins;

TEST(Plugins, RegisteredInTheirFixedOrder) {
  auto list = make_plugins();
  std::vector<std::string> names;
  for (auto& p : list) names.emplace_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"shell", "fs", "dialog", "store", "http", "updater", "process", "vault"}));
  EXPECT_NE(list[0]->page_script().find("plugin:shell|open"), std::string::npos);
  EXPECT_NE(list[2]->page_script().find("plugin:dialog|confirm"), std::string::npos);
  // These indexes are the plugins other than shell (0) and dialog (2), so a change of order in the
  // list breaks the script checks too.
  for (std::size_t i : {1, 3, 4, 5, 6, 7}) EXPECT_TRUE(list[i]->page_script().empty()) << names[i];
}

// A public address, a loopback one, a file address and a bare word must all get the same refusal,
// with the address repeated unchanged at its end.
TEST(HttpPlugin, EveryRequestFailsWithTheScopeText) {
  FakePluginHost host;
  HttpPlugin http;
  for (const char* url : {"https://example.com/", "http://127.0.0.1:8787/api/health", "file:///etc/passwd", "x"}) {
    auto o = host.call(http, "fetch", {{"clientConfig", {{"url", url}, {"method", "GET"}}}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, std::string("url not allowed on the configured scope: ") + url);
  }
  // No fetch above succeeded, so id 3 belongs to no request and the follow-up command must name it
  // in its error.
  auto o = host.call(http, "fetch_send", {{"rid", 3}});
  EXPECT_EQ(o.error, "no request with resource id 3");
}

TEST(ShellPlugin, OpensOnlyWebMailAndPhoneAddresses) {
  FakePluginHost host;
  std::vector<std::string> launched;
  // The launcher is replaced so that no real program starts. It hands its result to `done` as an
  // error text, where the empty string means the launch worked.
  ShellPlugin shell([&](const std::string& uri, std::function<void(std::string)> done) {
    launched.push_back(uri);
    done("");
  });
  struct Case {
    std::string address;
    bool opens;
  };
  const Case cases[] = {
      {"https://tovrin.example/rules", true},
      {"http://localhost:5174/", true},
      {"mailto:gm@tovrin.example", true},
      {"tel:0123456", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://a", false},  // the pattern wants more after the first word character
      {"HTTPS://tovrin.example", false},
      {"ftp://tovrin.example/x", false},
      {" https://tovrin.example", false},
      {"https:///etc/passwd", false},
      {"mailto:", false},
      {"smb://server/share", false},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the size checked below is 1 or 0 for this address alone; a refused
    // address must not reach the launcher at all.
    launched.clear();
    auto o = host.call(shell, "open", {{"path", c.address}});
    EXPECT_EQ(o.ok, c.opens) << c.address << ": " << o.error;
    EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.address;
    if (!c.opens) {
      EXPECT_EQ(o.error, "not allowed to open " + c.address + ": only http, https, mailto and tel addresses open");
    }
  }
  // The address itself would open, so the error can only come from the "with" argument.
  auto o = host.call(shell, "open", {{"path", "https://tovrin.example"}, {"with", "firefox"}});
  EXPECT_EQ(o.error, "opening with a named program is not allowed");
}

TEST(ShellPlugin, ALaunchFailureIsReported) {
  FakePluginHost host;
  ShellPlugin shell([](const std::string&, std::function<void(std::string)> done) { done("no handler"); });
  auto o = host.call(shell, "open", {{"path", "https://tovrin.example"}});
  EXPECT_EQ(o.error, "cannot open https://tovrin.example: no handler");
}

// A minisign public-key file (comment line and key line), base64-encoded.
std::string test_public_key() {
  // A minisign key is 42 bytes: 2 for the algorithm, "Ed", then 8 for the key id and 32 for the
  // key. Filling the rest with 7 gives the id 0707070707070707 that the comment line names.
  std::string key_line(42, '\x07');
  key_line[0] = 'E';
  key_line[1] = 'd';
  GCharPtr key(g_base64_encode(reinterpret_cast<const guchar*>(key_line.data()), key_line.size()));
  const std::string file = "untrusted comment: minisign public key 0707070707070707\n" + std::string(key.get()) + "\n";
  // The key line is already base64 inside the file; the whole file is encoded once more, so a
  // reader has to decode twice.
  GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(file.data()), file.size()));
  return encoded.get();
}

TEST(UpdaterPlugin, NeverReportsAnInstall) {
  FakePluginHost host;
  UpdaterPlugin updater("https://127.0.0.1:1/api/updates/{{target}}/{{arch}}/{{current_version}}", "", "0.1.0");
  // The target placeholder becomes "linux". The architecture depends on the machine that builds
  // the test, so only the start and the last 6 characters, "/0.1.0", are compared.
  EXPECT_EQ(updater.endpoint().rfind("https://127.0.0.1:1/api/updates/linux/", 0), 0u);
  EXPECT_EQ(updater.endpoint().substr(updater.endpoint().size() - 6), "/0.1.0");
  for (const char* command : {"download", "install", "download_and_install"}) {
    auto o = host.call(updater, command, {{"rid", 1}});
    EXPECT_FALSE(o.ok) << command;
    EXPECT_NE(o.error.find("nothing was downloaded or installed"), std::string::npos) << o.error;
  }
  auto o = host.call(updater, "check", Json::object());
  EXPECT_EQ(o.error, "cannot check for updates: this build has no update signing key");
}

TEST(UpdaterPlugin, ChecksTheEndpoint) {
  EXPECT_TRUE(is_minisign_public_key(test_public_key()));
  EXPECT_FALSE(is_minisign_public_key("bm90IGEga2V5"));
  // Parts compare as numbers: 10 is above 9, though as text "0.10.0" would sort before "0.9.9".
  // The next line shows that a leading "v" is ignored and a missing part counts as 0.
  EXPECT_EQ(compare_versions("0.10.0", "0.9.9"), 1);
  EXPECT_EQ(compare_versions("v0.1.0", "0.1"), 0);
  EXPECT_EQ(compare_versions("0.1.0", "0.1.1-beta"), -1);

  // A release server on loopback, answering per the version in the path.
  GMainContext* context = g_main_context_new();
  // The server's listening socket attaches to the thread's default context, so this must be pushed
  // before the listen call for the loop thread to serve it.
  g_main_context_push_thread_default(context);
  GObjectPtr<SoupServer> server(soup_server_new(nullptr, nullptr));
  soup_server_add_handler(
      server.get(), "/api/updates",
      [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
        // The endpoint template ends in the current version, so the path's ending tells which
        // plugin asks: 0.1.0 is offered an update, 0.2.0 has none, and other versions get a server
        // error.
        std::string p = path;
        if (p.ends_with("/0.1.0")) {
          const char* body = R"({"version": "0.2.0", "notes": "New dice", "pub_date": "2026-12-01T00:00:00Z"})";
          soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, body, strlen(body));
          soup_server_message_set_status(msg, 200, nullptr);
        } else if (p.ends_with("/0.2.0")) {
          soup_server_message_set_status(msg, 204, nullptr);
        } else {
          soup_server_message_set_status(msg, 500, nullptr);
        }
      },
      nullptr, nullptr);
  // Port 0 lets the system pick a free port, which is then read back from the server's address; a
  // fixed port could already be in use.
  ASSERT_TRUE(soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
  GSList* uris = soup_server_get_uris(server.get());
  const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
  // The caller owns both the list and the addresses in it, so each one is released along with the
  // list.
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::atomic<bool> serving{true};
  // The check waits for its answer on the test's thread, so the server needs a thread of its own.
  // Iterating without blocking lets the loop see `serving` turn false within about a millisecond
  // of idling.
  std::thread loop([&] {
    g_main_context_push_thread_default(context);
    while (serving) g_main_context_iteration(context, FALSE), std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_main_context_pop_thread_default(context);
  });
  g_main_context_pop_thread_default(context);

  const std::string endpoint =
      "http://127.0.0.1:" + std::to_string(port) + "/api/updates/{{target}}/{{arch}}/{{current_version}}";
  FakePluginHost host;
  UpdaterPlugin old_version(endpoint, test_public_key(), "0.1.0");
  auto o = host.call(old_version, "check");
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.value["version"], "0.2.0");
  EXPECT_EQ(o.value["currentVersion"], "0.1.0");
  // The release's "notes" field reaches the page under the name "body", and currentVersion comes
  // from the plugin's own constructor argument.
  EXPECT_EQ(o.value["body"], "New dice");
  UpdaterPlugin current(endpoint, test_public_key(), "0.2.0");
  o = host.call(current, "check");
  ASSERT_TRUE(o.ok) << o.error;
  // Status 204 means up to date: the call succeeds with null, which a page can tell apart from a
  // failed check.
  EXPECT_EQ(o.value, nullptr);
  UpdaterPlugin odd(endpoint, test_public_key(), "9.9.9");
  o = host.call(odd, "check");
  EXPECT_EQ(o.error, "cannot check for updates: the server answered 500");

  // The thread has to finish before the server and its context are released, since it iterates
  // that context until it ends.
  serving = false;
  loop.join();
  server.reset();
  g_main_context_unref(context);
}

}  // namespace
