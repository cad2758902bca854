#pragma once
// Taking a command's arguments out of the call's argument object, with the
// shell's invalid-arguments texts. The first failure is kept; later takes
// return nothing, so a command reports the first bad argument in its order.
#include <optional>
#include <string>
#include <string_view>

#include "command_outcome.h"

namespace tovrin_saphel_desktop_lib::shell {

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason);
// The reason given when the key is absent.
std::string missing_key_reason(std::string_view command, std::string_view key);

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& args) : command_(command), args_(args) {}

  // Decodes the value under `key` with `decode` (which throws a JSON
  // exception for a value of the wrong shape).
  template <class T, class Decode>
  std::optional<T> take(std::string_view key, Decode decode) {
    if (error_) return std::nullopt;
    const Json* value = find(key);
    if (value == nullptr) {
      error_ = invalid_args_text(command_, key, missing_key_reason(command_, key));
      return std::nullopt;
    }
    try {
      return decode(*value);
    } catch (const Json::exception& e) {
      error_ = invalid_args_text(command_, key, e.what());
      return std::nullopt;
    }
  }

  template <class T>
  std::optional<T> take(std::string_view key) {
    return take<T>(key, [](const Json& j) { return j.get<T>(); });
  }

  // Whether the call carries `key` at all (for an optional argument).
  bool has(std::string_view key) const { return find(key) != nullptr; }

  const std::optional<std::string>& error() const { return error_; }

 private:
  const Json* find(std::string_view key) const;

  std::string command_;
  const Json& args_;
  std::optional<std::string> error_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
