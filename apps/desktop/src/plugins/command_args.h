#pragma once
// Reading a command's argument object, with one clear error text per fault,
// and answering a call from a body that may fail.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

// A command that cannot complete; its text becomes the page's rejection.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The argument object of one call (or a nested options object of it). Every
// reader throws CommandError naming the key and the command:
//   invalid args `path` for command `read_file`: missing required key
//   invalid args `path` for command `read_file`: expected a string, found number
class Args {
 public:
  // `args` must be an object; null counts as an empty object.
  Args(std::string command, const Json& args);

  const std::string& command() const { return command_; }
  bool has(std::string_view key) const;

  std::string string(std::string_view key) const;
  std::optional<std::string> optional_string(std::string_view key) const;
  bool boolean(std::string_view key, bool fallback) const;
  // A whole number of 0 or more; missing or null gives nothing.
  std::optional<std::uint64_t> optional_count(std::string_view key) const;
  std::uint32_t rid(std::string_view key) const;
  // Any JSON value, required (null is a value).
  const Json& value(std::string_view key) const;
  // Bytes as an array of numbers 0..255.
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  // A nested object, missing or null giving an empty one.
  Args object(std::string_view key) const;

  [[noreturn]] void fail(std::string_view key, std::string_view reason) const;

 private:
  Args(std::string command, std::string prefix, const Json* args);
  const Json* find(std::string_view key) const;
  const Json& require(std::string_view key) const;

  std::string command_;
  std::string prefix_;  // "options." for a nested object
  const Json* args_;    // null for an empty object
};

// A JSON type name for error texts ("string", "number", "null", ...).
std::string_view json_type_name(const Json& value);

// Runs `body` at once and answers `reply` with its value or its failure.
void answer_now(const Reply& reply, const std::function<Json()>& body);

// Runs `body` on the host's worker threads and answers from there.
void answer_later(PluginHost& host, Reply reply, std::function<Json()> body);

}  // namespace tovrin_saphel_desktop_lib::plugins
