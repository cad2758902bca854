#pragma once
// The page's console warnings and errors on the host's standard error, so
// that what a user sends with a bug report carries them. Ordinary log lines
// stay in the web view.
#include <optional>
#include <string>
#include <string_view>

#include "command_outcome.h"

namespace tovrin_saphel_desktop_lib::shell {

// Name of the WebKit script message handler that carries them (no answer).
inline constexpr std::string_view kConsoleHandlerName = "saphelConsole";

// The longest text written for one message; the rest is counted, not written.
inline constexpr std::size_t kConsoleTextLimit = 4000;

// The line for one message {key, level, text} of the bootstrap: "[page]
// warning: " or "[page] error: " and the text on one line (line breaks and
// other control characters written as escapes), ending in "\n". Nothing
// for a message without the invoke key, of another level or without text.
std::optional<std::string> page_console_line(std::string_view invoke_key, const Json& message);

}  // namespace tovrin_saphel_desktop_lib::shell
