#include "shell/page_collector.h"

#include <malloc.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "page_memory/collector_messages.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace pm = tovrin_saphel_page_memory;

namespace {
// Said once per process, however often it happens.
void tell_once_about_collector(bool& said, const std::string& text) {
  if (said) return;
  said = true;
  std::fprintf(stderr, "[shell] %s; closed apps' memory goes back only as the page works on\n", text.c_str());
  std::fflush(stderr);
}
bool missing_told = false;
bool unanswered_told = false;
bool reported_told = false;

void on_collect_reply(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void()>> collected(static_cast<std::function<void()>*>(data));
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (reply == nullptr) {
    // The page went (a reload, the window closed), or no module took the message.
    const bool unhandled = g_error_matches(error, WEBKIT_USER_MESSAGE_ERROR, WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE);
    if (unhandled) tell_once_about_collector(unanswered_told, "the web process has no collector module");
    g_clear_error(&error);
    return;
  }
  const char* name = webkit_user_message_get_name(reply);
  const bool ran = g_strcmp0(name, pm::kCollectedReply) == 0;
  if (g_strcmp0(name, pm::kReportedReply) == 0)
    tell_once_about_collector(reported_told, "the web process's engine has no full collection to run");
  g_object_unref(reply);
  if (!ran) return;
  // The host's own allocator keeps what the session's peers and the page's
  // calls freed (each thread's arena): the page has just let a screen go, a
  // quiet moment to hand those pages back too.
  malloc_trim(0);
  if (*collected) (*collected)();
}

// The module's folder beside `executable`, when the module is in it.
std::optional<std::filesystem::path> collector_folder(const std::filesystem::path& executable) {
  std::filesystem::path folder = executable.parent_path() / pm::kExtensionFolder;
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / pm::kExtensionModule, error)) return std::nullopt;
  return folder;
}
}  // namespace

bool load_page_collector(WebKitWebContext* context) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::nullopt : collector_folder(executable);
  if (!folder) {
    tell_once_about_collector(missing_told,
                              std::string("no collector module in ") + pm::kExtensionFolder + " beside the executable");
    return false;
  }
  webkit_web_context_set_web_extensions_directory(context, folder->c_str());
  return true;
}

void request_page_collection(WebKitWebView* view, std::function<void()> collected) {
  if (view == nullptr) return;
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(pm::kCollectMessage, nullptr), nullptr,
                                       on_collect_reply, new std::function<void()>(std::move(collected)));
}

}  // namespace tovrin_saphel_desktop_lib::shell
