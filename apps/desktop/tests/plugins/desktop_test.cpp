// The plugins that talk to the desktop, under a real (virtual) display: the
// dialogs on GTK, and the shell plugin launching through GIO's default handler
// for the address, which this test points at a recording program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <optional>

#include "fake_plugin_host.h"
#include "plugins/dialog_plugin.h"
#include "plugins/glib_handles.h"
#include "plugins/shell_plugin.h"

namespace {

namespace fs = std::filesystem;
using saphel_test::CommandOutcome;
using saphel_test::Json;
using saphel_test::read_text;
using saphel_test::TempFolder;
using saphel_test::write_text;
using namespace tovrin_saphel_desktop_lib;
using plugins::GCharPtr;

// Set up by main before GTK and GIO start: the folders GIO looks in.
TempFolder* g_desktop = nullptr;

// A plugin host with a real GTK window, so dialogs have a parent to attach to. Tasks run at once
// on the calling thread, which keeps GTK on one thread and the tests free of locking. Its folders
// lie inside the temporary desktop.
class WindowHost final : public PluginHost {
 public:
  WindowHost() : window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
    gtk_window_set_title(window_, "TOVRIN;SAPHEL");
    gtk_widget_show(GTK_WIDGET(window_));
  }
  ~WindowHost() override {
    // Null after close_window, which has already destroyed the widget; destroying it again would
    // act on a dead pointer.
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  }
  void spawn(std::function<void()> task) override { task(); }
  void run_on_main(std::function<void()> task) override { task(); }
  GtkWindow* main_window() override { return window_; }
  fs::path app_data_dir() const override { return g_desktop->path() / "data"; }
  fs::path home_dir() const override { return g_desktop->path(); }
  // Stands for the user closing the application window. The pointer is cleared so that main_window
  // returns null from here on and the destructor leaves the widget alone.
  void close_window() {
    gtk_widget_destroy(GTK_WIDGET(window_));
    window_ = nullptr;
  }

 private:
  GtkWindow* window_;
};

// Runs the main loop until `done` holds or 10 s pass.
template <typename F>
bool spin_until(F done) {
  // In microseconds, on a clock that does not jump with the system time. The loop iterates without
  // blocking, so the deadline is noticed even when no event arrives, and the 1 ms sleep keeps it
  // from taking a whole core.
  const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  // Asks once more, so a condition that came true in the last iteration still counts. The callable
  // runs many times and must bear repeating.
  return done();
}

// The open toplevel window of type `type`, if any.
template <typename T>
T* find_toplevel(GType type) {
  // If several windows match, the last one listed wins, so the tests wait for one dialog to go
  // before opening the next. The result is borrowed from GTK and is valid while that window lives.
  // T has to fit the GType passed in, as the cast is not checked.
  T* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w; w = w->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      found = reinterpret_cast<T*>(w->data);
    }
  }
  // Frees the list cells; the windows in them are not owned by the caller.
  g_list_free(all);
  return found;
}

// Collects what a plugin answers. The callback from reply() points back at this object, so it must
// stay where it is until the answer has come. The counter exposes a second answer, which the
// stored outcome alone would hide by being overwritten.
struct Pending {
  std::optional<CommandOutcome> outcome;
  int answers = 0;
  Reply reply() {
    return [this](CommandOutcome o) {
      ++answers;
      outcome = std::move(o);
    };
  }
};

// Each row opens a box, finds it among the toplevel windows, inspects it, and then answers it from
// code in place of a click.
TEST(DialogPlugin, MessageConfirmAndAskBoxes) {
  WindowHost host;
  plugins::DialogPlugin dialog;
  struct Case {
    std::string command;
    Json args;
    int response;
    Json expected;
    const char* accept_label;
  };
  // A message answers null whatever was pressed. For the questions, accept gives true, while
  // reject and closing the box (GTK_RESPONSE_DELETE_EVENT) both give false.
  const Case cases[] = {
      {"message", {{"message", "Saved."}}, GTK_RESPONSE_ACCEPT, nullptr, "_OK"},
      {"confirm", {{"message", "Delete the pack?"}, {"title", "Delete"}}, GTK_RESPONSE_ACCEPT, true, "_OK"},
      {"confirm", {{"message", "Delete the pack?"}}, GTK_RESPONSE_REJECT, false, "_OK"},
      {"confirm", {{"message", "Delete the pack?"}}, GTK_RESPONSE_DELETE_EVENT, false, "_OK"},
      {"ask", {{"message", "Keep it?"}, {"kind", "warning"}}, GTK_RESPONSE_ACCEPT, true, "_Yes"},
      {"ask", {{"message", "Keep it?"}}, GTK_RESPONSE_REJECT, false, "_Yes"},
  };
  for (const auto& c : cases) {
    Pending pending;
    ASSERT_TRUE(dialog.invoke(host, PluginCall{c.command, c.args}, pending.reply()));
    GtkMessageDialog* box = nullptr;
    // The lambda assigns and tests in one go, so box is set as soon as the wait succeeds.
    ASSERT_TRUE(spin_until([&] { return (box = find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG)); }));
    EXPECT_FALSE(pending.outcome) << "answered before the box was closed";
    gchar* text = nullptr;
    // g_object_get hands out a copy of the string, hence the g_free after the comparison.
    g_object_get(box, "text", &text, nullptr);
    EXPECT_EQ(std::string(text), c.args["message"].get<std::string>());
    g_free(text);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), host.main_window());
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
    // Rows without a title expect the default one.
    EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(box))), c.args.value("title", "TovrinSaphel"));
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(accept))), c.accept_label);
    // A message has one button, so the lookup for reject must find none there and one in the
    // questions.
    EXPECT_EQ(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_REJECT) != nullptr,
              c.command != "message");
    gtk_dialog_response(GTK_DIALOG(box), c.response);
    ASSERT_TRUE(spin_until([&] { return pending.outcome.has_value(); }));
    EXPECT_TRUE(pending.outcome->ok);
    EXPECT_EQ(pending.outcome->value, c.expected) << c.command;
    // Keeps the next row from finding this box, and leaves time for a stray second answer before
    // the count is checked.
    spin_until([] { return !find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG); });
    EXPECT_EQ(pending.answers, 1);
  }
}

// Closing the parent while a question is open must still answer it, once and with false, or the
// caller would wait for good.
TEST(DialogPlugin, ABoxWhoseWindowCloses) {
  auto host = std::make_unique<WindowHost>();
  plugins::DialogPlugin dialog;
  Pending pending;
  dialog.invoke(*host, PluginCall{"confirm", {{"message", "Quit?"}}}, pending.reply());
  ASSERT_TRUE(spin_until([&] { return find_toplevel<GtkMessageDialog>(GTK_TYPE_MESSAGE_DIALOG) != nullptr; }));
  host->close_window();
  ASSERT_TRUE(spin_until([&] { return pending.outcome.has_value(); }));
  EXPECT_EQ(pending.outcome->value, false);
  EXPECT_EQ(pending.answers, 1);
}

// Covers choosing and cancelling, with the options nested under "options" or given flat.
TEST(DialogPlugin, FolderAndFilePickers) {
  WindowHost host;
  plugins::DialogPlugin dialog;
  const fs::path folder = g_desktop->path() / "Tovrin Workspace";
  fs::create_directories(folder);
  write_text(g_desktop->path() / "notes.json", "{}");

  struct Case {
    std::string command;
    Json args;
    std::optional<fs::path> choose;  // nothing: cancel
    GtkFileChooserAction action;
    Json expected;
  };
  // The multiple row shows the change of shape: one chosen file comes back as an array of one
  // path, where the other rows give a plain string. Cancelling gives null.
  const Case cases[] = {
      {"open",
       {{"options", {{"directory", true}, {"multiple", false}, {"title", "Select Workspace Folder"}}}},
       folder,
       GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
       folder.string()},
      {"open",
       {{"options", {{"directory", true}, {"title", "Select Workspace Folder"}}}},
       std::nullopt,
       GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
       nullptr},
      {"open",
       {{"directory", true}, {"title", "Pick"}},
       folder,
       GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
       folder.string()},
      {"open",
       {{"options",
         {{"title", "Import"}, {"multiple", true}, {"filters", {{{"name", "JSON"}, {"extensions", {"json"}}}}}}}},
       g_desktop->path() / "notes.json",
       GTK_FILE_CHOOSER_ACTION_OPEN,
       Json::array({(g_desktop->path() / "notes.json").string()})},
      {"save",
       {{"options", {{"title", "Export"}, {"defaultPath", (folder / "hero.json").string()}}}},
       folder / "hero.json",
       GTK_FILE_CHOOSER_ACTION_SAVE,
       (folder / "hero.json").string()},
  };
  for (const auto& c : cases) {
    Pending pending;
    ASSERT_TRUE(dialog.invoke(host, PluginCall{c.command, c.args}, pending.reply()));
    GtkFileChooserDialog* picker = nullptr;
    ASSERT_TRUE(
        spin_until([&] { return (picker = find_toplevel<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG)); }));
    // Follows the two accepted layouts; the flat row has its title at the top level.
    const Json& options = c.args.contains("options") ? c.args["options"] : c.args;
    EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(picker))), options["title"].get<std::string>());
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(picker)), host.main_window());
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(picker)), c.action);
    EXPECT_FALSE(pending.outcome);
    if (c.choose) {
      if (c.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        GCharPtr current(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(picker)));
        EXPECT_EQ(std::string(current.get()), "hero.json");  // from defaultPath
        // Nothing is selected by the test here: the plugin must have filled in folder and name
        // from defaultPath. The chooser loads its folder in the background, so the path may take a
        // few iterations to appear.
        EXPECT_TRUE(spin_until([&] {
          GCharPtr chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(picker)));
          return chosen && fs::path(chosen.get()) == *c.choose;
        })) << "the save picker does not start in the default path's folder";
      } else {
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(picker), c.choose->c_str());
        // The selection also lands later. Accepting before it does could return another path, so
        // the wait comes first; if it times out, the comparison of the value below fails.
        spin_until([&] {
          GCharPtr chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(picker)));
          return chosen && fs::path(chosen.get()) == *c.choose;
        });
      }
      gtk_dialog_response(GTK_DIALOG(picker), GTK_RESPONSE_ACCEPT);
    } else {
      gtk_dialog_response(GTK_DIALOG(picker), GTK_RESPONSE_CANCEL);
    }
    ASSERT_TRUE(spin_until([&] { return pending.outcome.has_value(); })) << c.args.dump();
    EXPECT_TRUE(pending.outcome->ok) << pending.outcome->error;
    EXPECT_EQ(pending.outcome->value, c.expected) << c.args.dump();
    spin_until([] { return !find_toplevel<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG); });
  }
}

// The address carries a semicolon, an ampersand and a $( ) around touch commands. Had a shell read
// it, the marker file would exist.
TEST(ShellPlugin, OpensThroughTheDefaultHandlerWithoutAShell) {
  WindowHost host;
  plugins::ShellPlugin shell;
  const fs::path record = g_desktop->path() / "opened.txt";
  const fs::path marker = g_desktop->path() / "injected";
  const std::string address =
      "https://tovrin.example/rules?q=a;touch " + marker.string() + "&$(touch " + marker.string() + ")";
  Pending pending;
  ASSERT_TRUE(shell.invoke(host, PluginCall{"open", {{"path", address}}}, pending.reply()));
  ASSERT_TRUE(spin_until([&] { return pending.outcome.has_value(); }));
  ASSERT_TRUE(pending.outcome->ok) << pending.outcome->error;
  // The answer may come before the recorder has run, as that is a separate process. The newline is
  // the last thing it prints, so seeing it means the line is complete.
  ASSERT_TRUE(spin_until([&] { return read_text(record).find('\n') != std::string::npos; }));
  EXPECT_EQ(read_text(record), "1 " + address + "\n");  // one argument, exactly the address
  EXPECT_FALSE(fs::exists(marker));
}

// A desktop whose only application is a recorder for https addresses.
void prepare_desktop(const fs::path& root) {
  const fs::path recorder = root / "bin/recorder";
  // Writes the argument count and the first argument. An address split at its spaces would give a
  // count above 1, and since the file is appended to, a second launch would add a line.
  write_text(recorder, "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> \"" + (root / "opened.txt").string() + "\"\n");
  fs::permissions(recorder, fs::perms::owner_all);
  // The %u in Exec is replaced by a single address, and the MimeType line declares that this
  // application handles https.
  write_text(root / "share/applications/saphel-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.string() +
                 " %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n");
  write_text(root / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=saphel-recorder.desktop\n");
  g_setenv("HOME", root.c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (root / "share").c_str(), TRUE);
  // The system's folders stay (icons, the MIME database); the default handler
  // for https comes from the user's mimeapps.list, which wins over them.
  const char* system = g_getenv("XDG_DATA_DIRS");
  // Our folder goes first, and the standard pair stands in when the variable is unset or empty.
  const std::string data_dirs =
      (root / "share").string() + ":" + (system && *system ? system : "/usr/local/share:/usr/share");
  g_setenv("XDG_DATA_DIRS", data_dirs.c_str(), TRUE);
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  g_setenv("XDG_CONFIG_HOME", (root / "config").c_str(), TRUE);
  g_setenv("XDG_CACHE_HOME", (root / "cache").c_str(), TRUE);
  // Keeps the file choosers and address opening in this process's own GTK and GIO, not in a
  // desktop portal the test could not reach into.
  g_setenv("GTK_USE_PORTAL", "0", TRUE);
  g_setenv("GIO_USE_VFS", "local", TRUE);
  g_unsetenv("BROWSER");
}

}  // namespace

// The order matters: GLib reads the environment and caches its folders on first use, so the
// desktop is prepared before GTK starts. The temporary folder lives until the tests have run.
int main(int argc, char** argv) {
  TempFolder desktop;
  g_desktop = &desktop;
  prepare_desktop(desktop.path());
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init, this returns false without a display, so the run can end with a clear message
  // and a failing status.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
