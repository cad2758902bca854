/*
 * Checks which paths a PathScope lets through and which resolved path it hands back.
 * ApplicationScope lays out a home with denied folders, links and a file outside, then asks the
 * scope made by PathScope::application through check for one path, check_tree for a path with what
 * lies below it, and confined_to for a narrower scope; a refusal is a CommandError. The
 * PathPatterns tests give the constructor their own allow and deny lists and ask allows(), so they
 * try the pattern rules without any files on disk.
 */
#include "plugins/path_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "plugins/command_args.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using saphel_test::TempFolder;
using saphel_test::write_text;
using tovrin_saphel_desktop_lib::plugins::CommandError;
using tovrin_saphel_desktop_lib::plugins::PathScope;
using Follow = PathScope::Follow;

// Builds the folder tree anew for each test. scope() makes a new PathScope on each call, so no
// state passes from one check to the next.
class ApplicationScope : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = root_.path() / "home";
    data_ = home_ / ".local/share/com.halvedrin.tovrinsaphel";
    write_text(home_ / "docs/notes.txt", "notes");
    write_text(home_ / ".ssh/id_ed25519", "secret");
    write_text(home_ / ".config/chromium/Default/Cookies", "cookies");
    write_text(root_.path() / "outside/file.txt", "outside");
    fs::create_directories(data_);
    // Three links, one for each outcome: out of the home, onto a denied folder inside it, and onto
    // a permitted folder.
    fs::create_symlink("/etc", home_ / "etc-link");
    fs::create_symlink(home_ / ".ssh", home_ / "innocent");
    fs::create_symlink(home_ / "docs", home_ / "docs-link");
  }
  PathScope scope() const { return PathScope::application(home_, data_); }
  // A refusal counts only as a CommandError with exactly this text. Another exception is not
  // caught here and fails the test, so it cannot pass for a refusal.
  bool allowed(const std::string& path, Follow follow = Follow::kAll) const {
    try {
      scope().check(path, follow);
      return true;
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), "forbidden path: " + tovrin_saphel_desktop_lib::plugins::shown_path(path));
      return false;
    }
  }

  TempFolder root_;
  TempFolder system_temp_;  // beside the test's home, in the system's temporary folder
  fs::path home_, data_;
};

TEST_F(ApplicationScope, AllowsHomeAndRefusesDeniedAndOutside) {
  write_text(system_temp_.path() / "t.txt", "temporary");
  const std::string h = home_.string();
  struct Case {
    std::string path;
    bool allowed;
  };
  // Names such as .npmrc.bak, .ssh-backup and chromiumx show that a deny rule matches whole path
  // parts, not beginnings. Paths that do not exist are judged too, as a write needs. The last path
  // is built with an explicit length, since a plain C string would end at the NUL after notes.txt
  // and be allowed.
  const Case cases[] = {
      {h + "/docs/notes.txt", true},
      {h + "/docs/new/deeper/file.json", true},  // not there yet
      {"~/docs/notes.txt", true},
      {h, true},
      {"~/.ssh/x", false},
      {h + "/.ssh/id_ed25519", false},
      {h + "/.ssh", false},  // the denied folder itself
      {h + "/.ssh/", false},
      {(system_temp_.path() / "t.txt").string(), false},
      {(root_.path() / "outside/file.txt").string(), false},
      {"~/.config/app/x", true},
      {"~/.npmrc", false},
      {"~/.npmrc.bak", true},
      {"~/.netrc", false},
      {"~/.git-credentials", false},
      {"~/.ssh-backup/x", true},
      {"~/a/../.ssh/x", false},
      {h + "/docs/../.ssh/id_ed25519", false},
      {h + "/docs/../../outside/file.txt", false},
      {h + "/etc-link/passwd", false},  // a symlink from home into /etc
      {h + "/etc-link", false},
      {h + "/innocent/id_ed25519", false},  // a symlink onto a denied folder
      {h + "/docs-link/notes.txt", true},
      {h + "/.config/chromium/Default/Cookies", false},
      {h + "/.config/chromiumx/x", true},
      {h + "/.mozilla", false},
      {h + "/.gnupg/pubring.kbx", false},
      {h + "/Library/Application Support/Google/Chrome/Default", false},
      {h + "/Library/Application Support/Other/x", true},
      {(data_ / "settings.json").string(), true},
      {(data_ / "Chromium/Local State").string(), false},
      {(data_ / "Mozilla/Firefox/x").string(), false},
      {"docs/notes.txt", false},  // relative
      {"", false},
      {"/", false},
      {"/etc/passwd", false},
      {std::string("~/docs/notes.txt\0/../../.ssh/id_ed25519", 40), false},  // a NUL inside
  };
  for (const auto& c : cases) EXPECT_EQ(allowed(c.path), c.allowed) << c.path;
}

TEST_F(ApplicationScope, ReturnsTheResolvedPathToActOn) {
  // The expected value goes through canonical as well, because the temporary folder may itself be
  // reached through a link.
  EXPECT_EQ(scope().check((home_ / "docs-link/notes.txt").string()), fs::canonical(home_ / "docs/notes.txt"));
  EXPECT_EQ(scope().check("~/docs/./x/../notes.txt"), fs::canonical(home_ / "docs/notes.txt"));
  // Acting on a link itself keeps the link.
  EXPECT_EQ(scope().check((home_ / "docs-link").string(), Follow::kAllButLast), fs::canonical(home_) / "docs-link");
}

TEST_F(ApplicationScope, ALinkItselfMayBeRemovedButNotFollowed) {
  // kAllButLast leaves just the final part unresolved. As the final part etc-link is an entry of
  // the home, but in etc-link/passwd it stands in the middle, is followed, and leads to /etc.
  EXPECT_TRUE(allowed(home_.string() + "/etc-link", Follow::kAllButLast));
  EXPECT_FALSE(allowed(home_.string() + "/etc-link/passwd", Follow::kAllButLast));
}

TEST_F(ApplicationScope, AConfinedScopeRefusesWhatLeadsOutOfItsFolder) {
  // A workspace inside home, with links that stay in it and links that leave it.
  const fs::path ws = home_ / "ws";
  write_text(ws / "packs/own/manifest.json", "{}");
  write_text(home_ / "elsewhere/pack/manifest.json", "{}");
  fs::create_symlink(home_ / "elsewhere/pack", ws / "packs/linked-out");
  fs::create_symlink(ws / "packs/own", ws / "packs/linked-in");
  fs::create_symlink(home_ / "elsewhere/pack/manifest.json", ws / "stray.json");
  fs::create_symlink(ws, home_ / "ws-link");
  const std::string w = ws.string();
  const PathScope confined = scope().confined_to(w);
  auto inside = [&](const PathScope& s, const std::string& path, Follow follow = Follow::kAll) {
    try {
      s.check(path, follow);
      return true;
    } catch (const CommandError& e) {
      // rfind from position 0 tests for a prefix. The end is left open because a confined scope
      // adds the folder to its message.
      EXPECT_EQ(std::string(e.what()).rfind("forbidden path: " + path, 0), 0u) << e.what();
      return false;
    }
  };
  struct Case {
    std::string path;
    Follow follow;
    bool allowed;
  };
  // A path must lie in the folder both as written and once resolved: linked-out fails the second
  // test, and ws-link/packs fails the first although it leads back into ws. The sibling wsx shows
  // that the folder is compared by whole parts.
  const Case cases[] = {
      {w, Follow::kAll, true},
      {w + "/packs/own/manifest.json", Follow::kAll, true},
      {w + "/packs/new/deeper/x.json", Follow::kAll, true},  // not there yet
      {w + "/packs/linked-in/manifest.json", Follow::kAll, true},
      {w + "/packs/linked-out/manifest.json", Follow::kAll, false},
      {w + "/packs/linked-out/new.json", Follow::kAll, false},  // a write through the link
      {w + "/packs/linked-out", Follow::kAll, false},
      {w + "/packs/linked-out", Follow::kAllButLast, true},  // the link itself lies inside
      {w + "/stray.json", Follow::kAll, false},
      {w + "/../elsewhere/pack/manifest.json", Follow::kAll, false},
      {(home_ / "elsewhere/pack/manifest.json").string(), Follow::kAll, false},
      {(home_ / "ws-link/packs/own/manifest.json").string(), Follow::kAll, false},  // written outside
      {w + "x/file.json", Follow::kAll, false},  // a sibling whose name begins the same
  };
  for (const auto& c : cases) EXPECT_EQ(inside(confined, c.path, c.follow), c.allowed) << c.path;
  // Without the confinement the link is followed as before: it stays in home.
  EXPECT_TRUE(inside(scope(), w + "/packs/linked-out/manifest.json"));
  // The folder named through a link confines to where the link leads.
  const PathScope through_link = scope().confined_to((home_ / "ws-link").string());
  // The same spelling that the unlinked scope refused above passes here, since this scope was
  // given the folder as ws-link. linked-out still leads away and stays refused.
  EXPECT_TRUE(inside(through_link, (home_ / "ws-link/packs/own/manifest.json").string()));
  EXPECT_FALSE(inside(through_link, (home_ / "ws-link/packs/linked-out/manifest.json").string()));
  // The folder itself must be in scope.
  EXPECT_THROW(scope().confined_to((home_ / ".ssh").string()), CommandError);
  // A relative folder is refused when the scope is made, before any path is checked against it.
  EXPECT_THROW(scope().confined_to("relative/ws"), CommandError);
}

TEST_F(ApplicationScope, TreesHoldingDeniedLocationsCannotMove) {
  auto tree_allowed = [&](const std::string& path) {
    try {
      // check alone would pass the home, as the table above shows; check_tree also refuses a
      // folder that has a denied place somewhere below it.
      scope().check_tree(path, Follow::kAllButLast);
      return true;
    } catch (const CommandError&) {
      return false;
    }
  };
  EXPECT_TRUE(tree_allowed(home_.string() + "/docs"));
  EXPECT_FALSE(tree_allowed(home_.string() + "/.config"));  // holds .config/chromium
  EXPECT_FALSE(tree_allowed(home_.string()));
  // SetUp creates no Library folder, so this refusal follows from the deny rules and not from what
  // is found on disk.
  EXPECT_FALSE(tree_allowed(home_.string() + "/Library/Application Support"));
  EXPECT_TRUE(tree_allowed(home_.string() + "/.config/app"));
}

TEST_F(ApplicationScope, HomeReachedThroughALinkIsStillHome) {
  const fs::path linked = root_.path() / "home-link";
  fs::create_symlink(home_, linked);
  // The home is given as a link while checked paths are resolved to the real folder, so the rules
  // have to hold for both spellings. The last check names .ssh by the real path and must be
  // refused as well.
  PathScope s = PathScope::application(linked, linked / ".local/share/x");
  EXPECT_EQ(s.check((linked / "docs/notes.txt").string()), fs::canonical(home_ / "docs/notes.txt"));
  EXPECT_THROW(s.check((linked / ".ssh/id_ed25519").string()), CommandError);
  EXPECT_THROW(s.check((home_ / ".ssh/id_ed25519").string()), CommandError);
}

TEST(PathPatterns, GlobRules) {
  struct Case {
    std::string pattern;
    std::string path;
    bool dot_literal;
    bool matches;
  };
  const Case cases[] = {
      {"/a/*", "/a/b", false, true},
      {"/a/*", "/a/b/c", false, false},  // "*" does not cross "/"
      {"/a/?", "/a/b", false, true},
      {"/a/?", "/a/bc", false, false},
      {"/a/**", "/a", false, true},
      {"/a/**", "/a/b/c/d", false, true},
      {"/a/**/d", "/a/d", false, true},
      {"/a/**/d", "/a/b/c/d", false, true},
      {"/a/**/d", "/a/b/c/e", false, false},
      {"/a/*", "/a/.hidden", false, true},
      {"/a/*", "/a/.hidden", true, false},
      {"/a/**", "/a/.hidden/x", false, true},
      {"/a/[bc]", "/a/c", false, true},
      {"/a/b", "/a/b.bak", false, false},
      {"$HOME/x", "/home/u/x", false, true},
      {"$HOMEBREW/x", "/home/u/x", false, false},
      {"$LOCALAPPDATA/x", "/home/u/x", false, false},
  };
  for (const auto& c : cases) {
    // The deny list is empty, so the result depends on the one pattern alone.
    PathScope s({c.pattern}, {}, "/home/u", "/home/u/.local/share/app", c.dot_literal);
    EXPECT_EQ(s.allows(c.path), c.matches) << c.pattern << " vs " << c.path;
  }
}

TEST(PathPatterns, DenyWinsOverAllow) {
  PathScope s({"/a/**"}, {"/a/b/**"}, "/home/u", "/data", false);
  // /a/c is on the allow list only, /a/b/c is on both lists, and /x is on neither: a path that no
  // rule names is refused.
  EXPECT_TRUE(s.allows("/a/c"));
  EXPECT_FALSE(s.allows("/a/b/c"));
  EXPECT_FALSE(s.allows("/x"));
}

TEST(PathPatterns, HomeFolderNamesAreNotPatterns) {
  // A home folder whose name holds pattern characters matches only itself.
  PathScope s({"$HOME/**"}, {}, "/home/u*", "/data", false);
  EXPECT_TRUE(s.allows("/home/u*/x"));
  EXPECT_FALSE(s.allows("/home/u2/x"));
}

}  // namespace
