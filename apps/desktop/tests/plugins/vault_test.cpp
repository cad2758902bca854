// The session vault against a real Secret Service (gnome-keyring on a private
// bus, see with_keyring.sh) and without one (no session bus at all).
#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "expected_outcome.h"
#include "fake_plugin_host.h"
#include "plugins/vault_plugin.h"

namespace {

using saphel_test::FakePluginHost;
using saphel_test::Json;
using saphel_test::read_text;
using tovrin_saphel_desktop_lib::plugins::secret_service_available;
using tovrin_saphel_desktop_lib::plugins::VaultPlugin;

const std::string kRecord =
    R"({"user":{"id":"u1","name":"Ada ✦","email":"ada@tovrin.example"},"accessToken":"tok-123","refreshToken":"ref-456","expiresAt":1893456000000})";

Json call(FakePluginHost& host, VaultPlugin& vault, const std::string& command, Json args = Json::object()) {
  return saphel_test::expect_ok(host, vault, command, std::move(args));
}

// True when any file below `folder` holds `text` as it is.
bool appears_in_files(const std::filesystem::path& folder, const std::string& text) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && read_text(it->path()).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(VaultKeyring, KeepsTheRecordAcrossRestarts) {
  ASSERT_TRUE(secret_service_available()) << "run this test through with_keyring.sh";
  FakePluginHost host;
  {
    VaultPlugin vault;
    ASSERT_TRUE(vault.uses_secret_service());
    EXPECT_EQ(call(host, vault, "read"), nullptr);
    EXPECT_EQ(call(host, vault, "write", {{"value", kRecord}}), nullptr);
    EXPECT_EQ(call(host, vault, "read"), kRecord);
  }
  {
    VaultPlugin after_restart;
    EXPECT_EQ(call(host, after_restart, "read"), kRecord);
    EXPECT_EQ(call(host, after_restart, "write", {{"value", "second"}}),
              nullptr);  // replaces, no second entry
    EXPECT_EQ(call(host, after_restart, "read"), "second");
    EXPECT_EQ(call(host, after_restart, "remove"), nullptr);
    EXPECT_EQ(call(host, after_restart, "remove"), nullptr);  // nothing there: still fine
  }
  VaultPlugin third_run;
  EXPECT_EQ(call(host, third_run, "read"), nullptr);
  // The keyring keeps its secrets encrypted: the token is in no file.
  EXPECT_FALSE(appears_in_files(g_get_home_dir(), "tok-123"));
}

TEST(VaultKeyring, CallsSentWithoutWaitingApplyInTheOrderMade) {
  // A refresh that stores a new token, then a sign-out, sent back to back:
  // the sign-out must win, and of several writes the last must stay.
  ASSERT_TRUE(secret_service_available()) << "run this test through with_keyring.sh";
  FakePluginHost host;
  VaultPlugin vault;
  std::mutex mutex;
  std::vector<std::string> answers;
  auto send = [&](const std::string& command, Json args, const std::string& tag) {
    vault.invoke(host, {command, std::move(args)}, [&, tag](tovrin_saphel_desktop_lib::CommandOutcome o) {
      std::lock_guard lock(mutex);
      answers.push_back(tag + (o.ok ? "=" + o.value.dump() : " failed: " + o.error));
    });
  };
  for (int round = 0; round < 3; ++round) {
    answers.clear();
    for (int i = 0; i < 5; ++i) send("write", {{"value", "v" + std::to_string(i)}}, "w" + std::to_string(i));
    send("read", Json::object(), "r");
    send("remove", Json::object(), "x");
    send("read", Json::object(), "r");
    host.join();
    EXPECT_EQ(answers, (std::vector<std::string>{"w0=null", "w1=null", "w2=null", "w3=null", "w4=null", R"(r="v4")",
                                                 "x=null", "r=null"}));
  }
  EXPECT_EQ(call(host, vault, "read"), nullptr);
}

TEST(VaultKeyring, TouchesOnlyItsOwnEntry) {
  ASSERT_TRUE(secret_service_available());
  FakePluginHost host;
  VaultPlugin other_app(VaultPlugin::Backend::kSecretService, "org.example.OtherApp");
  VaultPlugin vault(VaultPlugin::Backend::kSecretService);
  call(host, other_app, "write", {{"value", "theirs"}});
  call(host, vault, "write", {{"value", "ours"}});
  call(host, vault, "remove");
  EXPECT_EQ(call(host, vault, "read"), nullptr);
  EXPECT_EQ(call(host, other_app, "read"), "theirs");
  call(host, other_app, "remove");
}

TEST(VaultRefusedByKeyring, KeepsTheRecordInMemoryForThisRunAndSaysWhy) {
  // A Secret Service that runs but takes nothing (no default collection, no
  // one to answer its prompt): the record stays usable for this run only.
  ASSERT_TRUE(secret_service_available()) << "run this test through with_keyring.sh with SAPHEL_KEYRING_REFUSES=1";
  FakePluginHost host;
  {
    VaultPlugin vault;
    ASSERT_TRUE(vault.uses_secret_service());
    const Json answer = call(host, vault, "write", {{"value", kRecord}});
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer.value("keptInMemory", false), true);
    EXPECT_NE(answer.value("reason", "").find("cannot store the session in the keyring"), std::string::npos)
        << answer.dump();
    EXPECT_EQ(answer.dump().find("tok-123"), std::string::npos);
    EXPECT_EQ(call(host, vault, "read"), kRecord);
    call(host, vault, "remove");
    EXPECT_EQ(call(host, vault, "read"), nullptr);
    call(host, vault, "write", {{"value", kRecord}});
  }
  VaultPlugin after_restart;
  EXPECT_EQ(call(host, after_restart, "read"), nullptr);
  EXPECT_FALSE(appears_in_files(g_get_home_dir(), "tok-123"));
}

std::vector<std::string> g_log_lines;
void capture_log(const gchar*, GLogLevelFlags, const gchar* message, gpointer) { g_log_lines.emplace_back(message); }

TEST(VaultWithoutService, KeepsTheRecordInMemoryOnly) {
  ASSERT_FALSE(secret_service_available()) << "run this test without a session bus";
  g_log_set_default_handler(capture_log, nullptr);
  FakePluginHost host;
  {
    VaultPlugin vault;
    EXPECT_EQ(call(host, vault, "read"), nullptr);
    EXPECT_FALSE(vault.uses_secret_service());
    const Json answer = call(host, vault, "write", {{"value", kRecord}});
    EXPECT_EQ(answer, (Json{{"keptInMemory", true}, {"reason", "no Secret Service is running"}}));
    EXPECT_EQ(call(host, vault, "read"), kRecord);
    call(host, vault, "write", {{"value", kRecord}});
    call(host, vault, "remove");
    EXPECT_EQ(call(host, vault, "read"), nullptr);
    call(host, vault, "write", {{"value", kRecord}});
  }
  VaultPlugin after_restart;
  EXPECT_EQ(call(host, after_restart, "read"), nullptr);  // gone with the process's memory

  // Said once per vault in the log, never with the record, and no file holds it.
  ASSERT_EQ(g_log_lines.size(), 2u);
  EXPECT_NE(g_log_lines[0].find("kept in memory only"), std::string::npos) << g_log_lines[0];
  for (const auto& line : g_log_lines) EXPECT_EQ(line.find("tok-123"), std::string::npos);
  EXPECT_FALSE(appears_in_files(host.root(), "tok-123"));
}

}  // namespace
