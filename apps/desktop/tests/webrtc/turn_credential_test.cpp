// The TURN credential at run time: the environment, then the file in the
// config folder, then the build; unusable values passed over; the notes for
// the log never hold a credential.
#include "webrtc/turn_credential.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../plugins/temp_folder.h"

namespace {

using tovrin_saphel_desktop_lib::webrtc::find_turn_credential;
using tovrin_saphel_desktop_lib::webrtc::turn_credential_file;

struct Case {
  const char* name;
  const char* environment;          // null: not set
  std::optional<std::string> file;  // nullopt: no file
  std::filesystem::perms mode;      // of the file
  std::string built_in;
  std::string expected;                 // the credential used ("" for none)
  std::vector<std::string> note_parts;  // one text each note must hold, in order
};

constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto kOthersToo = kOwnerOnly | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

TEST(TurnCredential, TakesTheFirstUsableSourceAndNeverLogsOne) {
  const std::string too_long(513, 'x');
  const std::vector<Case> cases = {
      {"environment first",
       "EnvCredential0123456789",
       "FileCredential",
       kOwnerOnly,
       "BuildCredential",
       "EnvCredential0123456789",
       {}},
      {"an empty environment value counts as unset",
       "",
       "FileCredential\nsecond line\n",
       kOwnerOnly,
       "Build",
       "FileCredential",
       {}},
      {"the file's line without surrounding space",
       nullptr,
       "  \tFileCredential \r\n",
       kOwnerOnly,
       "",
       "FileCredential",
       {}},
      {"the build's when nothing is given at run time",
       nullptr,
       std::nullopt,
       kOwnerOnly,
       "BuildCredential",
       "BuildCredential",
       {}},
      {"a value with a space is passed over",
       "has space",
       "FileCredential",
       kOwnerOnly,
       "",
       "FileCredential",
       {"SAPHEL_TURN_CREDENTIAL is not usable"}},
      {"a value with a control character is passed over",
       "bell\a",
       std::nullopt,
       kOwnerOnly,
       "BuildCredential",
       "BuildCredential",
       {"SAPHEL_TURN_CREDENTIAL is not usable"}},
      {"a file others can read is used, with a warning",
       nullptr,
       "FileCredential",
       kOthersToo,
       "",
       "FileCredential",
       {"chmod 600"}},
      {"an empty file, then the build's",
       nullptr,
       "\n",
       kOwnerOnly,
       "BuildCredential",
       "BuildCredential",
       {"turn-credential is not usable"}},
      {"none at all",
       nullptr,
       std::nullopt,
       kOwnerOnly,
       "",
       "",
       {"no TURN credential is set: without a relay, peers behind strict NATs"}},
      {"a value too long, and nothing else",
       too_long.c_str(),
       std::nullopt,
       kOwnerOnly,
       "",
       "",
       {"SAPHEL_TURN_CREDENTIAL is not usable", "no TURN credential is set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saphel_test::TempFolder folder;
    const auto file = folder.path() / "config" / "com.example.app" / "turn-credential";
    if (c.file) {
      saphel_test::write_text(file, *c.file);
      std::filesystem::permissions(file, c.mode);
    }
    const auto found = find_turn_credential(c.environment, file, c.built_in);
    EXPECT_EQ(found.value, c.expected);
    ASSERT_EQ(found.notes.size(), c.note_parts.size());
    for (std::size_t i = 0; i < c.note_parts.size(); ++i)
      EXPECT_NE(found.notes[i].find(c.note_parts[i]), std::string::npos) << found.notes[i];
    for (const auto& note : found.notes) {
      for (const std::string& secret :
           {std::string(c.environment ? c.environment : ""), c.file.value_or(""), c.built_in}) {
        if (secret.size() > 3) EXPECT_EQ(note.find(secret), std::string::npos) << note;
      }
      for (const char* word : {"EnvCredential", "FileCredential", "BuildCredential", "has space", "xxxxxxxx"})
        EXPECT_EQ(note.find(word), std::string::npos) << note;
    }
  }
}

TEST(TurnCredential, TheFileLivesInTheApplicationsConfigFolder) {
  saphel_test::TempFolder folder;
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const auto config = folder.path() / "config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(turn_credential_file("com.example.app"), config / "com.example.app" / "turn-credential");
  setenv("XDG_CONFIG_HOME", "relative/folder", 1);  // ignored, as the base-directory rules say
  setenv("HOME", folder.path().c_str(), 1);
  EXPECT_EQ(turn_credential_file("com.example.app"), folder.path() / ".config" / "com.example.app" / "turn-credential");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
