/*
 * Builds the texts for bad arguments and looks up one argument by key, which the class's take and
 * has rely on.
 */
#include "shell/command_args.h"

namespace tovrin_saphel_desktop_lib::shell {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text.append(command).append(" missing required key ").append(key);
  return text;
}

// Gives null both for an absent key and for arguments that are not an object. The pointer leads
// into the caller's JSON, so it lasts only as long as that does.
const Json* CommandArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

}  // namespace tovrin_saphel_desktop_lib::shell
