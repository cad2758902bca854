#pragma once
// Calls whose one long text comes as the body of a POST to our own origin's
// "/.host/call" address rather than through the page's message channel: a
// worker, which cannot reach that channel, writes a file's text this way
// without the page's thread ever holding it. The address's query carries the
// route's key ("key", made from the invoke key one way only, so the page may
// hold it without holding the channel's) and the call ("call": the JSON of
// {cmd, args}); the body
// is the text, given to the command as the argument it takes its text by.
// Only such commands are served here, and each passes the same key,
// capability and file-scope checks as through the channel.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/command_router.h"

namespace tovrin_saphel_desktop_lib::shell {

inline constexpr std::string_view kCallRoutePath = "/.host/call";
// The largest body taken; a map's text comes in parts far smaller.
inline constexpr std::size_t kMaxCallBodyBytes = std::size_t{16} << 20;

// The answer's HTTP status and text: the command's value as JSON (200), or
// why the call was refused or failed.
struct CallRouteAnswer {
  int status = 200;
  std::string text;
};
using CallRouteReply = std::function<void(CallRouteAnswer)>;

// The key a call on this route carries, made from the invoke key.
std::string call_route_key(std::string_view invoke_key);

// Answers one request through `router`, whose invoke key is `invoke_key`; `reply` is called exactly once, from
// any thread. `query` is the address's query without its "?"; `body` is
// empty when the request held more than kMaxCallBodyBytes.
void answer_call_route(CommandRouter& router, std::string_view invoke_key, std::string_view method,
                       std::string_view query, std::optional<std::string> body, CallRouteReply reply);

}  // namespace tovrin_saphel_desktop_lib::shell
