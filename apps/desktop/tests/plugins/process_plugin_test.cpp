/*
 * Checks restart with a real child program, and the refusal of an exit command with a direct call.
 * The child appends to a record file in both of its runs, so the text shows the order of events as
 * well as the arguments the second run received.
 */
#include "plugins/process_plugin.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <sstream>

#include "fake_plugin_host.h"

namespace {

using saphel_test::read_text;
using saphel_test::TempFolder;

TEST(ProcessPlugin, RestartEndsTheLoopAndRunsTheSameProgramAgain) {
  TempFolder folder;
  const std::string record = (folder.path() / "runs.txt").string();
  const std::string probe = RESTART_PROBE;
  std::vector<std::string> args = {probe, record, "second argument", "\xE2\x9C\xA6"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // g_environ_setenv takes over the list it is given and returns the list to use from then on, so
  // one g_strfreev below is enough.
  gchar** env = g_environ_setenv(g_get_environ(), "SAPHEL_PROBE_RECORD", record.c_str(), TRUE);
  gint status = -1;
  GError* error = nullptr;
  ASSERT_TRUE(
      g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &status, &error));
  g_strfreev(env);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
  const std::string joined = probe + "|" + record + "|second argument|\xE2\x9C\xA6";
  // "answered" stands before "loop ended 0": the caller gets its reply while the loop still runs.
  EXPECT_EQ(read_text(record), "run " + joined + "\nanswered\nloop ended 0\nrun " + joined + "\n");
}

TEST(ProcessPlugin, OnlyRestart) {
  saphel_test::FakePluginHost host;
  tovrin_saphel_desktop_lib::plugins::ProcessPlugin process;
  EXPECT_EQ(host.call(process, "exit", {{"code", 0}}).error, "Command exit not found");
  EXPECT_FALSE(tovrin_saphel_desktop_lib::plugins::restart_requested());
}

}  // namespace
