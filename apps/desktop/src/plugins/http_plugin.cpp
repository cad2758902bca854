/*
 * Recognises the HTTP commands but sends nothing: each branch reads its argument and then throws a
 * CommandError inside the callable given to answer_now, so none produces a value.
 */
#include "plugins/http_plugin.h"

#include "plugins/command_args.h"

namespace tovrin_saphel_desktop_lib::plugins {

bool HttpPlugin::invoke(PluginHost&, const PluginCall& call, Reply reply) {
  if (call.command == "fetch") {
    answer_now(reply, [&]() -> Json {
      const Args args(call.command, call.args);
      const std::string url = args.object("clientConfig").string("url");
      throw CommandError("url not allowed on the configured scope: " + url);
    });
    return true;
  }
  if (call.command == "fetch_send" || call.command == "fetch_read_body" || call.command == "fetch_cancel" ||
      call.command == "fetch_cancel_body") {
    answer_now(reply, [&]() -> Json {
      const Args args(call.command, call.args);
      const auto rid = args.rid("rid");
      throw CommandError("no request with resource id " + std::to_string(rid));
    });
    return true;
  }
  // False means the command is not known here and reply is untouched; a known command returns true
  // even though it fails.
  return false;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
