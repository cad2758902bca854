/*
 * Turns one POST request into an ordinary router call. The method, body size, address, call JSON,
 * route key, command and text encoding are checked in that order, and the first failure is
 * answered with its own HTTP status. What passes is rebuilt as the {cmd, key, args} message the
 * channel would carry, with the body as one argument and the real invoke key in place of the
 * route's. The router's outcome then becomes a 200 or a 500.
 */
#include "shell/call_route.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace tovrin_saphel_desktop_lib::shell {

namespace {
// The commands served here, each with the argument its text goes in.
struct TextCommand {
  std::string_view cmd;
  std::string_view text_arg;
};
constexpr TextCommand kTextCommands[] = {{"plugin:fs|write_text_file", "contents"}};

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

// Copies the value, so the result outlives the table; an absent name gives nullopt, an empty value
// an empty string.
std::optional<std::string> param(GHashTable* params, const char* name) {
  const auto* value = static_cast<const char*>(g_hash_table_lookup(params, name));
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

CallRouteAnswer refused(int status, std::string text) { return {status, std::move(text)}; }
}  // namespace

// The fixed prefix keeps this digest different from a plain SHA-256 of the invoke key. The result
// is 64 hexadecimal digits.
std::string call_route_key(std::string_view invoke_key) {
  const std::string salted = "saphel call route:" + std::string(invoke_key);
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, salted.c_str(), static_cast<gssize>(salted.size()));
  std::string key(digest);
  g_free(digest);
  return key;
}

void answer_call_route(CommandRouter& router, std::string_view invoke_key, std::string_view method,
                       std::string_view query, std::optional<std::string> body, CallRouteReply reply) {
  if (method != "POST") return reply(refused(405, "a call is sent with POST, not " + std::string(method)));
  if (!body) {
    return reply(refused(413, "the call's text is larger than " + std::to_string(kMaxCallBodyBytes) + " bytes"));
  }
  // The parser is given -1 as the length and reads up to a terminating zero, which a string_view
  // does not promise.
  const std::string query_text(query);
  std::unique_ptr<GHashTable, HashTableUnref> params(
      g_uri_parse_params(query_text.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr));
  if (!params) return reply(refused(400, "the call's address is malformed"));
  const auto key = param(params.get(), "key");
  const auto call_text = param(params.get(), "call");
  if (!key || !call_text) return reply(refused(400, "the call's address names no key or no call"));
  // With exceptions off, bad JSON comes back as a discarded value, tested first below.
  Json call = Json::parse(*call_text, nullptr, false);
  if (call.is_discarded() || !call.is_object() || !call.contains("cmd") || !call["cmd"].is_string() ||
      (call.contains("args") && !call["args"].is_object())) {
    return reply(refused(400, "the call is not the JSON of {cmd, args}"));
  }
  if (!CommandRouter::key_matches(call_route_key(invoke_key), *key)) {
    return reply(refused(403, "the call's key is refused"));
  }
  const std::string cmd = call["cmd"].get<std::string>();
  const TextCommand* command = nullptr;
  for (const auto& c : kTextCommands) {
    if (c.cmd == cmd) command = &c;
  }
  if (command == nullptr) return reply(refused(404, "Command " + cmd + " takes no text body"));
  // Checked before the text enters a JSON value, whose strings must be UTF-8. A zero byte fails
  // here too.
  if (!g_utf8_validate_len(body->data(), static_cast<gssize>(body->size()), nullptr)) {
    return reply(refused(400, "the call's text is not UTF-8"));
  }
  Json args = call.contains("args") ? std::move(call["args"]) : Json::object();
  // Replaces an argument of the same name given in the address, so the body wins.
  args[std::string(command->text_arg)] = std::move(*body);
  Json message{{"cmd", cmd}, {"key", std::string(invoke_key)}, {"args", std::move(args)}};
  // Both the callback and the refusal below need the reply, so they share it; "reply" itself is
  // empty from here on.
  auto shared = std::make_shared<CallRouteReply>(std::move(reply));
  const bool routed = router.route(std::move(message), [shared](CommandOutcome outcome) {
    if (outcome.ok) {
      (*shared)({200, outcome.value.dump(-1, ' ', false, Json::error_handler_t::replace)});
    } else {
      (*shared)({500, outcome.error});
    }
  });
  // When route returns false it has not called the callback, so this is still the one answer.
  if (!routed) (*shared)(refused(403, "the call's key is refused"));
}

}  // namespace tovrin_saphel_desktop_lib::shell
