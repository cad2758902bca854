#pragma once
// The answer to one command call from the page: a JSON value, or one plain
// error text that becomes the rejection of the page's call.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tovrin_saphel_desktop_lib {

using Json = nlohmann::json;

struct CommandOutcome {
  bool ok = true;
  Json value;         // null when the command has nothing to return
  std::string error;  // the rejection text when !ok

  static CommandOutcome success(Json v = nullptr) { return {true, std::move(v), {}}; }
  static CommandOutcome failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

// Called exactly once per call, from any thread; the shell carries the answer
// back to the page on the main thread.
using Reply = std::function<void(CommandOutcome)>;

}  // namespace tovrin_saphel_desktop_lib
