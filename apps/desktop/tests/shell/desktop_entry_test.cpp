// The desktop entry that scripts/install-desktop-entry.sh installs for the
// user, read the way a desktop's launcher reads it (GIO's application info
// and GTK's icon theme): the app is listed under its identifier, starts this
// clone's launch script, and its icon is found at each size. A clone in a
// folder whose name needs quoting is listed just as well.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../plugins/temp_folder.h"
#include "gobject_ptr.h"

namespace app = tovrin_saphel_desktop_lib;
namespace fs = std::filesystem;

namespace {
const fs::path kRepo = SAPHEL_REPO_ROOT;

// Runs the install script of `clone` with the user's data folder at `data`.
int install(const fs::path& clone, const fs::path& data) {
  const std::string command = "XDG_DATA_HOME='" + data.string() + "' bash '" +
                              (clone / "scripts" / "install-desktop-entry.sh").string() + "' >/dev/null";
  return std::system(command.c_str());
}

// What a launcher reads for `clone` once its script has installed the entry
// into `data`; this process's data folder becomes `data`.
void expect_listed(const fs::path& clone, const fs::path& data) {
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  app::GObjectPtr<GDesktopAppInfo> info(
      g_desktop_app_info_new_from_filename((data / "applications" / "com.halvedrin.tovrinsaphel.desktop").c_str()));
  ASSERT_TRUE(info) << "the entry is not a valid application entry";
  EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info.get())), "TovrinSaphel");
  EXPECT_TRUE(g_app_info_should_show(G_APP_INFO(info.get())));
  // The command a launcher runs, as it splits it.
  app::GCharPtr exec(g_desktop_app_info_get_string(info.get(), "Exec"));
  gchar** argv = nullptr;
  ASSERT_TRUE(g_shell_parse_argv(exec.get(), nullptr, &argv, nullptr)) << exec.get();
  EXPECT_EQ(std::string(argv[0]), (clone / "scripts" / "launch.sh").string()) << exec.get();
  EXPECT_EQ(argv[1], nullptr);
  g_strfreev(argv);
  app::GCharPtr wm_class(g_desktop_app_info_get_string(info.get(), "StartupWMClass"));
  EXPECT_STREQ(wm_class.get(), "com.halvedrin.tovrinsaphel") << "matches the window's class (the program name)";
  app::GCharPtr categories(g_desktop_app_info_get_string(info.get(), "Categories"));
  EXPECT_STREQ(categories.get(), "Game;RolePlaying;");

  GIcon* icon = g_app_info_get_icon(G_APP_INFO(info.get()));
  ASSERT_TRUE(icon != nullptr && G_IS_THEMED_ICON(icon));
  const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
  ASSERT_TRUE(names != nullptr && names[0] != nullptr);
  EXPECT_STREQ(names[0], "com.halvedrin.tovrinsaphel");
  app::GObjectPtr<GtkIconTheme> theme(gtk_icon_theme_new());
  gtk_icon_theme_set_search_path(theme.get(), nullptr, 0);
  gtk_icon_theme_append_search_path(theme.get(), (data / "icons").c_str());
  // The hicolor theme's own index (its folders) comes with the system.
  gtk_icon_theme_append_search_path(theme.get(), "/usr/share/icons");
  for (const int size : {32, 128, 256}) {
    SCOPED_TRACE(size);
    app::GObjectPtr<GtkIconInfo> found(
        gtk_icon_theme_lookup_icon(theme.get(), names[0], size, static_cast<GtkIconLookupFlags>(0)));
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(gtk_icon_info_get_filename(found.get())).rfind((data / "icons").string(), 0), 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(gdk_pixbuf_get_file_info(gtk_icon_info_get_filename(found.get()), &width, &height));
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
  }
}

TEST(DesktopEntry, TheLauncherListsTheAppWithItsIconAndLaunchScript) {
  // This clone, installed as the run command does.
  saphel_test::TempFolder scratch;
  const fs::path data = scratch.path() / "data";
  ASSERT_EQ(install(kRepo, data), 0);
  ASSERT_EQ(install(kRepo, data), 0) << "a second run";
  expect_listed(kRepo, data);
  // The launcher finds it by its identifier too (the window's program name).
  // GLib reads the user's data folder once per process, and another test of
  // this binary may have read it already, so the lookup runs in a process of
  // its own that starts with `data` as that folder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        app::GObjectPtr<GDesktopAppInfo> by_id(g_desktop_app_info_new("com.halvedrin.tovrinsaphel.desktop"));
        if (!by_id) {
          std::fputs("the launcher does not find the entry by its identifier\n", stderr);
          std::exit(1);
        }
        const std::string executable = g_app_info_get_executable(G_APP_INFO(by_id.get()));
        if (executable != (kRepo / "scripts" / "launch.sh").string()) {
          std::fprintf(stderr, "the entry found by its identifier starts %s\n", executable.c_str());
          std::exit(1);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(DesktopEntry, AClonePathThatNeedsQuotingStartsTheSameScript) {
  saphel_test::TempFolder scratch;
  const fs::path clone = scratch.path() / "my \"clone\" $HOME `x` \\ here";
  fs::create_directories(clone / "scripts");
  fs::create_directories(clone / "apps" / "desktop");
  for (const char* script : {"install-desktop-entry.sh", "launch.sh"})
    fs::copy(kRepo / "scripts" / script, clone / "scripts");
  fs::copy(kRepo / "apps" / "desktop" / "icons", clone / "apps" / "desktop" / "icons");
  const fs::path data = scratch.path() / "data";
  ASSERT_EQ(install(clone, data), 0);
  expect_listed(clone, data);
}

}  // namespace
