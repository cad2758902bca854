// The resolved list of plugin commands that the window "main" may call. Any
// other plugin command is refused; the bridge commands are not plugin commands.
#include "plugins/capability.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tovrin_saphel_desktop_lib::capability {

namespace {
// The permissions granted to the window "main", resolved to their commands.
constexpr std::array<std::string_view, 135> kResolved = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|shell_version",
    "plugin:app|version",
    "plugin:dialog|ask",
    "plugin:dialog|confirm",
    "plugin:dialog|message",
    "plugin:dialog|open",
    "plugin:dialog|save",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:fs|copy_file",
    "plugin:fs|exists",
    "plugin:fs|mkdir",
    "plugin:fs|open",
    "plugin:fs|read_dir",
    "plugin:fs|read_file",
    "plugin:fs|read_text_file",
    "plugin:fs|read_text_file_lines",
    "plugin:fs|read_text_file_lines_next",
    "plugin:fs|remove",
    "plugin:fs|rename",
    "plugin:fs|scope-app-index",
    "plugin:fs|scope-app-recursive",
    "plugin:fs|stat",
    "plugin:fs|write",
    "plugin:fs|write_file",
    "plugin:fs|write_text_file",
    "plugin:http|fetch",
    "plugin:http|fetch_cancel",
    "plugin:http|fetch_cancel_body",
    "plugin:http|fetch_read_body",
    "plugin:http|fetch_send",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:process|restart",
    "plugin:resources|close",
    "plugin:shell|open",
    "plugin:store|clear",
    "plugin:store|delete",
    "plugin:store|entries",
    "plugin:store|get",
    "plugin:store|get_store",
    "plugin:store|has",
    "plugin:store|keys",
    "plugin:store|length",
    "plugin:store|load",
    "plugin:store|reload",
    "plugin:store|reset",
    "plugin:store|save",
    "plugin:store|set",
    "plugin:store|values",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|title",
};

// The session vault: our own plugin, registered after the seven above. It
// reaches only the application's one entry "session" in the credential store.
constexpr std::array<std::string_view, 3> kVault = {
    "plugin:vault|read",
    "plugin:vault|remove",
    "plugin:vault|write",
};

// Both groups in one sorted table, so that a lookup is a binary search.
constexpr auto kAllowed = [] {
  // The size is the sum of the two groups, so the table grows with either of them and no count is
  // repeated here. With 135 and 3 entries it holds 138. The braces value-initialise the array,
  // which lets it be filled inside a constant expression.
  std::array<std::string_view, kResolved.size() + kVault.size()> all{};
  // std::copy returns the position after the last element written, here index 135, and the next
  // copy starts there. The vault commands therefore land behind the resolved ones without a gap or
  // an overlap.
  auto end = std::copy(kResolved.begin(), kResolved.end(), all.begin());
  std::copy(kVault.begin(), kVault.end(), end);
  // Joining two sorted groups does not give a sorted whole: "plugin:vault|read" is copied in
  // behind "plugin:window|title" but belongs between "plugin:updater|install" and
  // "plugin:webview|get_all_webviews". The binary search in command_allowed and the duplicate
  // check below both depend on this order. It also means that a new entry may stand anywhere in
  // its group.
  std::sort(all.begin(), all.end());
  return all;
}();
// adjacent_find compares neighbours, which finds all duplicates because equal names sit side by
// side once sorted. A command listed twice, within one group or across both, stops the build
// instead of going unnoticed at run time.
static_assert(std::adjacent_find(kAllowed.begin(), kAllowed.end()) == kAllowed.end(), "each command is listed once");
}  // namespace

// The span points into a namespace-scope constant, so it stays valid for the whole run and callers
// need not copy it. The entries come in sorted order, with the vault commands mixed in among the
// rest.
std::span<const std::string_view> allowed_commands() { return kAllowed; }

// The whole name must match byte for byte: "plugin:fs|read_file" is found, while "plugin:fs|read",
// a mere beginning of it, and "plugin:fs|Read_file" are not. An unknown or empty name gives false
// rather than an error. With 138 entries a lookup takes about eight steps. The answer concerns the
// name alone; the arguments of the call play no part in it.
bool command_allowed(std::string_view command) { return std::binary_search(kAllowed.begin(), kAllowed.end(), command); }

}  // namespace tovrin_saphel_desktop_lib::capability
