#pragma once
// Scripts that plugins add to every page of the window, run at document start
// after the bootstrap (which defines window.__SAPHEL_HOST__).
#include <string_view>

namespace tovrin_saphel_desktop_lib::plugins {

// "shell": clicks on anchors with target "_blank" and an http(s), mailto or
// tel address go to "plugin:shell|open" instead of navigating.
std::string_view link_click_script();

// "dialog": the page's alert and confirm boxes become the dialog plugin's
// message and confirm commands.
std::string_view alert_confirm_script();

}  // namespace tovrin_saphel_desktop_lib::plugins
