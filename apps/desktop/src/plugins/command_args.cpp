/*
 * Turns the loosely typed JSON arguments of a plugin call into checked C++ values, and turns the
 * outcome of a command body into one reply. An Args object borrows the JSON it reads, so that JSON
 * must outlive it and any nested Args made from it. The readers go through one lookup and report
 * faults through one function, which adds the command name and the dotted key. Those errors are
 * thrown, and answer_now catches them when the reading happens inside its body.
 */
#include "plugins/command_args.h"

#include <utility>

namespace tovrin_saphel_desktop_lib::plugins {

namespace {
const Json& empty_object() {
  static const Json empty = Json::object();
  return empty;
}
}  // namespace

std::string_view json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::binary:
      return "binary";
    case Json::value_t::discarded:
      return "nothing";
    // The remaining types are the library's three number kinds: signed, unsigned and floating
    // point. The page knows one kind of number, so they share one name.
    default:
      return "number";
  }
}

Args::Args(std::string command, const Json& args) : Args(std::move(command), "", &args) {}

Args::Args(std::string command, std::string prefix, const Json* args)
    : command_(std::move(command)), prefix_(std::move(prefix)), args_(args) {
  // Null is folded into "no object" before the type check, so a command without arguments may be
  // sent null. The find method then reports each key as missing.
  if (args_ && args_->is_null()) args_ = nullptr;
  if (args_ && !args_->is_object()) {
    // The prefix ends in a dot that belongs to its keys and is cut off when the object itself is
    // at fault: "options." gives " `options`". At the top level nothing is inserted.
    std::string what = prefix_.empty() ? "" : " `" + prefix_.substr(0, prefix_.size() - 1) + "`";
    throw CommandError("invalid args" + what + " for command `" + command_ + "`: expected an object, found " +
                       std::string(json_type_name(*args_)));
  }
}

void Args::fail(std::string_view key, std::string_view reason) const {
  throw CommandError("invalid args `" + prefix_ + std::string(key) + "` for command `" + command_ +
                     "`: " + std::string(reason));
}

const Json* Args::find(std::string_view key) const {
  if (!args_) return nullptr;
  auto it = args_->find(key);
  return it == args_->end() ? nullptr : &*it;
}

bool Args::has(std::string_view key) const { return find(key) != nullptr; }

const Json& Args::require(std::string_view key) const {
  const Json* v = find(key);
  if (!v) fail(key, "missing required key");
  return *v;
}

std::string Args::string(std::string_view key) const {
  const Json& v = require(key);
  if (!v.is_string()) fail(key, "expected a string, found " + std::string(json_type_name(v)));
  return v.get<std::string>();
}

std::optional<std::string> Args::optional_string(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) fail(key, "expected a string, found " + std::string(json_type_name(*v)));
  return v->get<std::string>();
}

bool Args::boolean(std::string_view key, bool fallback) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_boolean()) fail(key, "expected a boolean, found " + std::string(json_type_name(*v)));
  return v->get<bool>();
}

std::optional<std::uint64_t> Args::optional_count(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  // The JSON parser stores whole numbers of 0 or more as unsigned. The signed branch below serves
  // values that were built in code, where 5 may be held as a signed integer. A fraction such as
  // 2.5 matches neither and is refused.
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v->get<std::int64_t>());
  fail(key, "expected a whole number of 0 or more, found " + std::string(json_type_name(*v)));
}

std::uint32_t Args::rid(std::string_view key) const {
  const Json& v = require(key);
  // Unsigned values also count as integers here. One too large for a signed 64-bit number turns
  // negative on conversion and fails the second test, and 4294967296 fails the third, so the cast
  // below loses nothing.
  if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > UINT32_MAX) {
    fail(key, "expected a resource id (a whole number), found " + std::string(json_type_name(v)));
  }
  return static_cast<std::uint32_t>(v.get<std::int64_t>());
}

const Json& Args::value(std::string_view key) const { return require(key); }

std::vector<std::uint8_t> Args::bytes(std::string_view key) const {
  const Json& v = require(key);
  if (!v.is_array()) fail(key, "expected an array of bytes, found " + std::string(json_type_name(v)));
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const Json& b : v) {
    // Each element is checked before it is narrowed, since 256 would otherwise become 0 unnoticed.
    // One bad element refuses the whole array.
    if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
      fail(key, "expected an array of bytes (whole numbers 0 to 255)");
    }
    out.push_back(static_cast<std::uint8_t>(b.get<std::int64_t>()));
  }
  return out;
}

Args Args::object(std::string_view key) const {
  const Json* v = find(key);
  // The prefix grows with each level, so a fault in a nested key reads "options.append". An
  // explicit null is passed on and handled by the constructor.
  return Args(command_, prefix_ + std::string(key) + ".", v ? v : &empty_object());
}

void answer_now(const Reply& reply, const std::function<Json()>& body) {
  CommandOutcome outcome;
  try {
    outcome = CommandOutcome::success(body());
  } catch (const CommandError& e) {
    outcome = CommandOutcome::failure(e.what());
  } catch (const std::exception& e) {
    outcome = CommandOutcome::failure(e.what());
  }
  // The reply is sent outside the try block, so an exception thrown by the reply itself is not
  // mistaken for a failure of the body and answered a second time.
  reply(std::move(outcome));
}

void answer_later(PluginHost& host, Reply reply, std::function<Json()> body) {
  // The job owns both the reply and the body, as the caller has returned by the time it runs.
  // Whatever the body captures by reference must outlive the job.
  host.spawn([reply = std::move(reply), body = std::move(body)] { answer_now(reply, body); });
}

}  // namespace tovrin_saphel_desktop_lib::plugins
