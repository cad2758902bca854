/*
 * Checks a page message and passes its call to the first part that takes it. A message with a bad
 * shape or key is dropped without a reply; after that the window's own commands are asked, then
 * names starting with "plugin:" go through the capability check to a plugin or a built-in module,
 * and other names go to the command handler. A part that declines a call must not have replied,
 * because the router then tries the next one or answers "not found".
 */
#include "shell/command_router.h"

#include "plugins/capability.h"
#include "plugins/resource_table.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";

CommandOutcome not_found(const std::string& cmd) { return CommandOutcome::failure("Command " + cmd + " not found"); }

// "plugin:resources|close" {rid}: frees a file, line reader or store that a
// plugin handed out.
CommandOutcome close_resource(const Json& args) {
  const Json* rid = args.is_object() && args.contains("rid") ? &args.at("rid") : nullptr;
  // The range is tested before the value is narrowed to 32 bits: 4294967297 would otherwise become
  // 1 and close another resource. Negative numbers and fractions fail the unsigned test.
  if (rid == nullptr || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX) {
    return CommandOutcome::failure("invalid args `rid` for command `close`: expected a resource id");
  }
  if (!plugins::shared_resources().close(rid->get<std::uint32_t>())) {
    return CommandOutcome::failure("resource id " + std::to_string(rid->get<std::uint32_t>()) + " is invalid");
  }
  return CommandOutcome::success();
}
}  // namespace

CommandRouter::CommandRouter(std::string invoke_key, std::vector<std::unique_ptr<Plugin>>& plugins, EventHub& events,
                             CommandHandler handler, PluginHost& host, const AppHandle& app)
    : key_(std::move(invoke_key)),
      plugins_(plugins),
      events_(events),
      handler_(std::move(handler)),
      host_(host),
      app_(app) {}

// Runs over the whole expected text without an early exit, gathering differences in "diff". The
// length test sets it beforehand: for expected "ab" and given "abc" the loop finds no difference,
// yet diff stays 1 and the keys do not match.
bool CommandRouter::key_matches(std::string_view expected, std::string_view given) {
  unsigned char diff = expected.size() == given.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= static_cast<unsigned char>(expected[i]) ^ g;
  }
  return diff == 0;
}

bool CommandRouter::route(Json message, Reply reply) {
  if (!message.is_object()) return false;
  auto key = message.find("key");
  auto cmd = message.find("cmd");
  if (key == message.end() || !key->is_string() || !key_matches(key_, key->get_ref<const std::string&>())) {
    return false;
  }
  if (cmd == message.end() || !cmd->is_string()) return false;
  // Refers into the message, which this function owns, so it stays valid after the arguments are
  // moved out.
  const std::string& name = cmd->get_ref<const std::string&>();
  auto args_it = message.find("args");
  // Taken out of the message, not copied: a burst of texts is carried once.
  Json args = args_it == message.end() || args_it->is_null() ? Json::object() : std::move(*args_it);
  if (observer_) observer_(name, args);

  // Asked before the prefix test, so a name the window takes goes no further.
  if (window_commands_ && window_commands_(name, reply)) return true;
  if (name.starts_with(kPluginPrefix)) {
    route_plugin(name, args, reply);
    return true;
  }
  Invoke call{name, std::move(args), "main", reply, app_};
  if (!handler_ || !handler_(call)) reply(not_found(name));
  return true;
}

void CommandRouter::route_plugin(const std::string& cmd, const Json& args, const Reply& reply) {
  // Checked before the name is split, so a command that is not allowed gets this answer whether or
  // not it exists.
  if (!capability::command_allowed(cmd)) {
    reply(CommandOutcome::failure("Command " + cmd + " not allowed by ACL"));
    return;
  }
  std::string_view rest = std::string_view(cmd).substr(kPluginPrefix.size());
  auto bar = rest.find('|');
  if (bar == std::string_view::npos) {
    reply(not_found(cmd));
    return;
  }
  // For "plugin:fs|write_text_file" the module is "fs" and the command "write_text_file".
  std::string_view module = rest.substr(0, bar);
  std::string command(rest.substr(bar + 1));
  for (auto& plugin : plugins_) {
    if (plugin->name() != module) continue;
    // The first plugin with the module's name settles the call; the modules below are reached only
    // when no plugin has that name.
    if (!plugin->invoke(host_, PluginCall{command, args}, reply)) reply(not_found(cmd));
    return;
  }
  if (module == "event" && events_.invoke(command, args, reply)) return;
  if (module == "resources" && command == "close") {
    reply(close_resource(args));
    return;
  }
  reply(not_found(cmd));
}

}  // namespace tovrin_saphel_desktop_lib::shell
