/*
 * Shows message boxes and file choosers for the page through GTK without waiting for them. A call
 * is first parsed into a plain request, so argument errors are answered before a widget exists.
 * The matching show function then opens the dialog and hands the reply to a heap-allocated state
 * tied to the dialog's "response" signal. The user's choice arrives later through that signal,
 * which sends the answer and leads to the state being freed.
 */
#include "plugins/dialog_plugin.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "plugins/command_args.h"
#include "plugins/glib_handles.h"
#include "plugins/page_scripts.h"
#include "plugins/plugin_config.h"
#include "plugins/text_decoding.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace fs = std::filesystem;

namespace {

// The kind decides the default labels, whether there is a reject button, and whether the answer is
// null or a boolean.
enum class BoxKind { kMessage, kConfirm, kAsk };

struct BoxRequest {
  BoxKind kind;
  std::string message;
  std::string title;
  GtkMessageType type = GTK_MESSAGE_INFO;
  std::string accept_label;
  std::string reject_label;
};

BoxRequest parse_box(BoxKind kind, const Args& args) {
  BoxRequest r;
  r.kind = kind;
  r.message = args.string("message");
  // A missing or null title falls back to the product name, so the box has a title of its own.
  r.title = args.optional_string("title").value_or(std::string(config::kProductName));
  const std::string level = args.optional_string("kind").value_or("info");
  if (level == "info")
    r.type = GTK_MESSAGE_INFO;
  else if (level == "warning")
    r.type = GTK_MESSAGE_WARNING;
  else if (level == "error")
    r.type = GTK_MESSAGE_ERROR;
  else
    args.fail("kind", "expected \"info\", \"warning\" or \"error\"");
  if (kind == BoxKind::kAsk) {
    // Labels fall through in order: with only okLabel "Delete" given, an ask box shows "Delete"
    // and "_No". The underscore in a label marks the next letter as its keyboard shortcut.
    r.accept_label = args.optional_string("yesLabel").value_or(args.optional_string("okLabel").value_or("_Yes"));
    r.reject_label = args.optional_string("noLabel").value_or(args.optional_string("cancelLabel").value_or("_No"));
  } else {
    r.accept_label = args.optional_string("okLabel").value_or("_OK");
    // This is filled in for a plain message too, but show_box adds a reject button for the other
    // kinds alone.
    r.reject_label = args.optional_string("cancelLabel").value_or("_Cancel");
  }
  return r;
}

// The state of one open message box, freed when its signal handler goes.
struct BoxState {
  BoxKind kind;
  Reply reply;
  // Two paths lead to an answer: the response signal and the release of the handler's data. The
  // flag lets the first one win, so the page gets a single reply.
  bool answered = false;
  void answer(bool accepted) {
    if (answered) return;
    answered = true;
    // A plain message has nothing to decide and resolves to null however it is closed. The other
    // kinds resolve to true or false.
    reply(CommandOutcome::success(kind == BoxKind::kMessage ? Json(nullptr) : Json(accepted)));
  }
};

void show_box(GtkWindow* parent, const BoxRequest& r, Reply reply) {
  // The message goes in as an argument of "%s", never as the format itself, so a text like "50%
  // done" is shown as it stands. GTK's stock buttons are left out because the labels come from the
  // request.
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             r.type, GTK_BUTTONS_NONE, "%s", r.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), r.title.c_str());
  if (r.kind != BoxKind::kMessage) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), r.reject_label.c_str(), GTK_RESPONSE_REJECT);
  }
  gtk_dialog_add_button(GTK_DIALOG(dialog), r.accept_label.c_str(), GTK_RESPONSE_ACCEPT);
  // Enter chooses the accept button.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  auto state = std::make_unique<BoxState>(BoxState{r.kind, std::move(reply)});
  // The connection owns the state through the destroy callback, which runs when the handler goes,
  // whichever way the dialog ends. That ties the lifetime of the reply to the dialog without a
  // separate list of open boxes.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        // Only the accept button counts as a yes. Escape or the window's close button arrives as a
        // different response and gives false.
        static_cast<BoxState*>(data)->answer(response == GTK_RESPONSE_ACCEPT);
        // Destroying the dialog drops the handler, which in turn frees the state. The answer
        // therefore has to be given before this call.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      state.release(),  // owned by the connection from here on
      [](gpointer data, GClosure*) {
        // Closed some other way (the main window went away): a "no" answer.
        std::unique_ptr<BoxState> s(static_cast<BoxState*>(data));
        // After a normal response this does nothing, because the flag is already set.
        s->answer(false);
      },
      static_cast<GConnectFlags>(0));
  gtk_widget_show_all(dialog);
}

struct PickerRequest {
  bool save = false;
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::optional<std::string> default_path;
  struct Filter {
    std::string name;
    std::vector<std::string> extensions;
  };
  std::vector<Filter> filters;
};

PickerRequest parse_picker(bool save, const Args& call_args) {
  // Options may come nested under "options" or directly among the arguments. If the key is present
  // but null, the nested form is used and every option takes its default.
  const Args o = call_args.has("options") ? call_args.object("options") : call_args;
  PickerRequest r;
  r.save = save;
  // For a save dialog both flags stay false and are not even read, as it picks one file name.
  r.directory = !save && o.boolean("directory", false);
  r.multiple = !save && o.boolean("multiple", false);
  r.title = o.optional_string("title").value_or("");
  r.default_path = o.optional_string("defaultPath");
  if (o.has("filters") && !o.value("filters").is_null()) {
    const Json& filters = o.value("filters");
    if (!filters.is_array()) o.fail("filters", "expected an array of {name, extensions}");
    for (const Json& f : filters) {
      // The order of the tests matters: the const index operator may not be used on a key that is
      // absent, so each key is looked for before its value is examined.
      if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
          !f["extensions"].is_array()) {
        o.fail("filters", "expected an array of {name, extensions}");
      }
      PickerRequest::Filter filter{f["name"].get<std::string>(), {}};
      for (const Json& e : f["extensions"]) {
        if (!e.is_string()) o.fail("filters", "extensions must be strings");
        filter.extensions.push_back(e.get<std::string>());
      }
      r.filters.push_back(std::move(filter));
    }
  }
  return r;
}

// A native chooser is not kept alive by its parent window, so the state holds the reference until
// the user responds.
struct PickerState {
  GObjectPtr<GtkFileChooserNative> chooser;
  PickerRequest request;
  Reply reply;
};

Json chosen(GtkFileChooser* chooser, const PickerRequest& r) {
  // With multiple selection the result is an array even for a single file, so the page need not
  // tell two shapes apart.
  if (r.multiple) {
    Json out = Json::array();
    // GTK hands over both the list and each name in it, which is why the names are freed one by
    // one and the list after them.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* f = files; f; f = f->next) {
      out.push_back(decode_utf8(static_cast<const char*>(f->data), false));
      g_free(f->data);
    }
    g_slist_free(files);
    return out;
  }
  GCharPtr file(gtk_file_chooser_get_filename(chooser));
  return file ? Json(decode_utf8(file.get(), false)) : Json(nullptr);
}

void show_picker(GtkWindow* parent, PickerRequest r, Reply reply) {
  // Saving takes precedence, then folder selection. The accept label below follows the same order.
  const GtkFileChooserAction action = r.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : r.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = r.save ? "_Save" : (r.directory ? "_Select" : "_Open");
  auto state = std::make_unique<PickerState>();
  state->chooser.reset(
      gtk_file_chooser_native_new(r.title.empty() ? nullptr : r.title.c_str(), parent, action, accept, "_Cancel"));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(state->chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(state->chooser.get()), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, r.multiple);
  // The answer is a file path, so the choice is limited to places that have one.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (r.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  for (const auto& f : r.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating; the chooser takes it
    gtk_file_filter_set_name(filter, f.name.c_str());
    // Extensions are given without a dot: "png" becomes the pattern "*.png".
    for (const auto& e : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + e).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // Without a place of its own the chooser opens in the user's home folder:
  // GTK would open on "Recent", where a folder picker's Select does nothing.
  bool placed = false;
  if (r.default_path) {
    std::error_code ec;
    const fs::path start(*r.default_path);
    // The overloads taking an error code are used here because an unreadable or malformed start
    // path should not fail the call; it merely counts as not found.
    if (fs::is_directory(start, ec)) {
      placed = gtk_file_chooser_set_current_folder(chooser, start.c_str());
    } else {
      if (start.has_parent_path() && fs::is_directory(start.parent_path(), ec)) {
        placed = gtk_file_chooser_set_current_folder(chooser, start.parent_path().c_str());
      }
      // When saving, the file need not exist. For "/data/out/report.txt" the chooser opens in
      // /data/out, if that is a folder, with "report.txt" filled in. A bare "report.txt" sets the
      // name alone, and the folder falls back to home.
      if (r.save && start.has_filename()) {
        gtk_file_chooser_set_current_name(chooser, start.filename().c_str());
      } else if (fs::exists(start, ec)) {
        // Selecting an existing file also moves to its folder. Keeping the earlier value means
        // that a failed selection does not undo a folder that was already set.
        placed = gtk_file_chooser_set_filename(chooser, start.c_str()) || placed;
      }
    }
  }
  if (!placed) gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  // The request is moved only now, after the title, filters and start path have been read from it.
  state->request = std::move(r);
  state->reply = std::move(reply);
  g_signal_connect(
      state->chooser.get(), "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        std::unique_ptr<PickerState> s(static_cast<PickerState*>(data));
        // Cancelling gives null, also when several files could have been chosen.
        Json result = response == GTK_RESPONSE_ACCEPT ? chosen(GTK_FILE_CHOOSER(dialog), s->request) : Json(nullptr);
        // The handler's data is about to be freed, so it is disconnected first and cannot run
        // again on a dead pointer. The chooser is released along with the state when this function
        // returns.
        g_signal_handlers_disconnect_by_data(dialog, data);
        s->reply(CommandOutcome::success(std::move(result)));
      }),
      state.get());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(state->chooser.get()));
  (void)state.release();  // freed by the response handler
}

}  // namespace

std::string DialogPlugin::page_script() const { return std::string(alert_confirm_script()); }

bool DialogPlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  const std::string& c = call.command;
  // An unknown command is turned down before the reply is touched, which leaves the caller free to
  // answer it.
  if (c != "message" && c != "confirm" && c != "ask" && c != "open" && c != "save") return false;
  try {
    const Args args(c, call.args);
    std::optional<BoxRequest> box;
    std::optional<PickerRequest> picker;
    if (c == "message")
      box = parse_box(BoxKind::kMessage, args);
    else if (c == "confirm")
      box = parse_box(BoxKind::kConfirm, args);
    else if (c == "ask")
      box = parse_box(BoxKind::kAsk, args);
    else
      picker = parse_picker(c == "save", args);
    // This comes after parsing, so bad arguments are reported even where there is no display. GTK
    // widgets cannot be created without one.
    if (!gdk_display_get_default()) throw CommandError("cannot show a dialog: there is no display");
    GtkWindow* parent = host.main_window();
    if (box)
      show_box(parent, *box, std::move(reply));
    else
      show_picker(parent, std::move(*picker), std::move(reply));
  } catch (const CommandError& e) {
    // The reply is still usable here, because parsing and the display check throw before it is
    // moved into a show function.
    reply(CommandOutcome::failure(e.what()));
  }
  // True means that the call was taken on, whether it failed, or will be answered when the dialog
  // closes.
  return true;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
