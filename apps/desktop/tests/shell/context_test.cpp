// The generated context and the thread it is built on.
#include "context.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>
#include <string>
#include <vector>

#include "lib.h"
#include "shell/context_thread.h"

namespace app = tovrin_saphel_desktop_lib;
namespace shell = app::shell;
using app::Json;

namespace {
// Splits at runs of whitespace, so a policy's source list can be compared entry by entry and in
// order; an empty text gives an empty list.
std::vector<std::string> tokens(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}
}  // namespace

TEST(GeneratedContext, IdentityAndTheWindowMain) {
  shell::AppContext c = app::generate_context();
  EXPECT_EQ(c.identity.product_name, "TovrinSaphel");
  EXPECT_EQ(c.identity.version, "0.1.0");
  EXPECT_EQ(c.identity.identifier, "com.halvedrin.tovrinsaphel");
  EXPECT_EQ(c.identity.package_name, "tovrin-saphel-desktop");
  EXPECT_EQ(c.identity.package_description, "TovrinSaphel Desktop App");
  // An assertion that stops the test, because the next line reads windows[0], which must not
  // happen on an empty list.
  ASSERT_EQ(c.windows.size(), 1u);
  const shell::WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "TOVRIN;SAPHEL");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1400, 900));
  EXPECT_EQ(w.min_width, 800);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
  EXPECT_FALSE(w.center);
  EXPECT_TRUE(w.resizable && w.maximizable && w.decorations && w.focus && w.visible);
  ASSERT_NE(c.assets, nullptr);
}

TEST(GeneratedContext, PolicyHasEveryDirective) {
  shell::AppContext c = app::generate_context();
  const std::pair<std::string, std::string> fixed[] = {
      {"default-src", "'self' customprotocol: asset:"},
      {"script-src", "'self' 'wasm-unsafe-eval'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' asset: http://asset.localhost blob: data: https:"},
      {"font-src", "'self' data:"},
      {"media-src", "'self' blob:"},
      {"worker-src", "'self' blob:"},
  };
  for (const auto& [directive, sources] : fixed) EXPECT_EQ(c.csp.sources(directive), sources) << directive;
  // Eight is the seven directives of the table above plus connect-src, which is checked below; a
  // directive added to the policy fails here until it is listed.
  EXPECT_EQ(c.csp.directives().size(), 8u);

  const std::string service(app::context::kServiceOrigin), web(app::context::kWebOrigin);
  // The comparison is ordered, so moving a source fails as well as dropping one. Both origins
  // appear under https and wss, and the loopback hosts are open on every port.
  const std::vector<std::string> connect = {
      "ipc:",         "http://ipc.localhost", "https://" + service, "https://" + web,     "wss://" + service,
      "wss://" + web, "http://127.0.0.1:*",   "ws://127.0.0.1:*",   "http://localhost:*", "ws://localhost:*",
      "'self'"};
  EXPECT_EQ(tokens(c.csp.sources("connect-src")), connect);
}

TEST(GeneratedContext, PluginConfiguration) {
  shell::AppContext c = app::generate_context();
  EXPECT_EQ(c.plugins["fs"], (Json{{"requireLiteralLeadingDot", false}}));
  EXPECT_EQ(c.plugins["shell"], (Json{{"open", true}}));
  const Json& updater = c.plugins["updater"];
  ASSERT_EQ(updater["endpoints"].size(), 1u);
  const std::string endpoint = updater["endpoints"][0];
  // Only the host and the tail of the endpoint are fixed here; the path between them may vary. The
  // names in double braces must still be in the text as written, not filled in.
  EXPECT_TRUE(endpoint.starts_with("https://" + std::string(app::context::kWebOrigin) + "/")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/api/updates/{{target}}/{{arch}}/{{current_version}}")) << endpoint;
  EXPECT_EQ(c.plugins.size(), 3u);

  // The public key is a minisign key file: a comment line and a key line.
  const std::string pubkey = updater["pubkey"];
  // Base64 turns each 4 characters into at most 3 bytes, so 152 characters hold at most 114 bytes
  // of key file.
  EXPECT_EQ(pubkey.size(), 152u);
  gsize length = 0;
  guchar* decoded = g_base64_decode(pubkey.c_str(), &length);
  // The decoder reports the byte count in `length`, and the string is built from it rather than
  // from a terminator. It is a copy, so the buffer can be freed straight away.
  const std::string file(reinterpret_cast<char*>(decoded), length);
  g_free(decoded);
  EXPECT_TRUE(file.starts_with("untrusted comment: ")) << file;
  const auto newline = file.find('\n');
  ASSERT_NE(newline, std::string::npos);
  // Takes the text between the first and second newline: with newlines at 5 and 9 it takes 3
  // characters from 6. Without a second newline the count becomes huge and substr stops at the end
  // of the text.
  const std::string key_line = file.substr(newline + 1, file.find('\n', newline + 1) - newline - 1);
  guchar* key = g_base64_decode(key_line.c_str(), &length);
  // The key line is base64 in its own right, so it is decoded a second time; 2 + 8 + 32 bytes make
  // 42.
  EXPECT_EQ(length, 42u);  // "Ed", key id, 32-byte Ed25519 key
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 2), "Ed");
  g_free(key);
}

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  std::string name;
  std::size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The builder writes to the locals above by reference. They can be read after the call because
  // it returns the context that the builder made, so the builder has finished by then.
  shell::AppContext c = shell::build_context_on_thread([&] {
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name = buf;
    pthread_attr_t attr;
    // Reads the attributes of the running thread, not the defaults. The call fills `attr` with
    // resources of its own, hence the destroy below.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
    return app::generate_context();
  });
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(name, "generated-ctx");
  EXPECT_GE(stack, shell::kContextThreadStack);
  EXPECT_EQ(c.windows.size(), 1u);
}

TEST(ContextThreadDeathTest, FailureEndsTheProcessWithStatus101) {
  // This style starts the test program afresh for the child instead of going on from a bare fork,
  // which matters because the statement under test starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The return type is spelled out because a body that only throws would be deduced as void. The
  // process must exit by itself with 101, and the text is looked for in its stderr.
  EXPECT_EXIT(shell::build_context_on_thread([]() -> shell::AppContext { throw std::bad_alloc(); }),
              ::testing::ExitedWithCode(101), "generated application context failed during creation");
}
