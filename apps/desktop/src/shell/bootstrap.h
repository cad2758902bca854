#pragma once
// The page bootstrap script: the first script of every page of our own
// origin. It defines window.__SAPHEL_HOST__ and keeps the invoke key in its
// closure, where the page's own scripts cannot read it.
#include <string>
#include <string_view>

namespace tovrin_saphel_desktop_lib::shell {

// Name of the WebKit script message handler that carries calls.
inline constexpr std::string_view kMessageHandlerName = "saphel";
// Name of the bootstrap's event dispatcher on window (not enumerable).
inline constexpr std::string_view kDispatcherName = "__SAPHEL_DISPATCH__";
// Name of its sibling that takes many events at once: the JSON text of a list
// of [callback id, message] pairs, handed out in order.
inline constexpr std::string_view kBatchDispatcherName = "__SAPHEL_DISPATCH_BATCH__";

// Fills the bootstrap template: the operating system name and the invoke key
// go in as JSON string literals.
std::string bootstrap_script(std::string_view os_name, std::string_view invoke_key);

}  // namespace tovrin_saphel_desktop_lib::shell
