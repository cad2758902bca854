#pragma once
// The capability of the window "main": which plugin commands the page may call.
#include <span>
#include <string_view>

namespace tovrin_saphel_desktop_lib::capability {

// Every allowed command, as "plugin:<module>|<command>".
std::span<const std::string_view> allowed_commands();

// True when the window "main" may call `command` ("plugin:fs|read_file").
bool command_allowed(std::string_view command);

}  // namespace tovrin_saphel_desktop_lib::capability
