// Where the host keeps its data, and which addresses a frame may navigate to.
#include "shell/host_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "shell/asset_scheme.h"

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {
// Sets (or unsets) one variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before the change, since setenv and unsetenv may
    // invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist, so it is removed again instead of being
    // left behind as an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept and the destructor reads it again, so the name has to outlive the
  // object; the string literals used below do.
  const char* name_;
  std::optional<std::string> old_;
};
}  // namespace

TEST(HostServices, AppDataDirFollowsTheBaseDirectoryRules) {
  struct Case {
    std::optional<std::string> data_home;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME counts: the empty and the relative value give the same folder
  // under HOME as the unset one.
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/com.halvedrin.tovrinsaphel"},
      {std::nullopt, "/home/tester/.local/share/com.halvedrin.tovrinsaphel"},
      {"", "/home/tester/.local/share/com.halvedrin.tovrinsaphel"},
      {"relative/data", "/home/tester/.local/share/com.halvedrin.tovrinsaphel"},
  };
  ScopedEnv home("HOME", "/home/tester");
  for (const auto& c : cases) {
    // Each round's guard puts the variable back before the next round, so the host built after the
    // loop sees the value from before the test.
    ScopedEnv data("XDG_DATA_HOME", c.data_home);
    EXPECT_EQ(shell::app_data_dir_for("com.halvedrin.tovrinsaphel"), c.expected) << c.data_home.value_or("<unset>");
  }
  shell::HostServices host("com.halvedrin.tovrinsaphel");
  EXPECT_EQ(host.home_dir(), "/home/tester");
  EXPECT_EQ(host.main_window(), nullptr);
}

TEST(AssetScheme, OnlyOurOwnOriginIsNavigable) {
  const std::pair<std::string, bool> cases[] = {
      {"saphel://localhost/index.html", true},
      {"saphel://localhost/", true},
      {"saphel://localhost", true},
      {"saphel://localhost/campaigns?id=1#map", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"blob:saphel://localhost/5f1c", true},
      {"saphel://localhost.evil.example/", false},
      {"saphel://localhostevil/", false},
      {"saphel://other/", false},
      {"https://example.com/", false},
      {"http://127.0.0.1:8787/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>1</script>", false},
      {"blob:https://example.com/1", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& [uri, own] : cases) EXPECT_EQ(shell::is_own_address(uri), own) << uri;
}
