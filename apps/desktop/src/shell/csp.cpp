/*
 * Keeps a policy as an ordered list of directives, each with its sources in one space-separated
 * string, and writes it out as a header value.
 */
#include "shell/csp.h"

#include <algorithm>
#include <sstream>

namespace tovrin_saphel_desktop_lib::shell {

// An absent directive and one without sources both give an empty string.
std::string ContentSecurityPolicy::sources(std::string_view directive) const {
  for (const auto& [name, value] : directives_) {
    if (name == directive) return value;
  }
  return {};
}

void ContentSecurityPolicy::add_source(std::string_view directive, std::string_view source) {
  auto it = std::find_if(directives_.begin(), directives_.end(), [&](const auto& d) { return d.first == directive; });
  if (it == directives_.end()) {
    directives_.emplace_back(std::string(directive), std::string(source));
    return;
  }
  // Compares whole tokens, so a source that is merely part of a longer one is still added.
  std::istringstream tokens(it->second);
  for (std::string token; tokens >> token;) {
    if (token == source) return;
  }
  if (!it->second.empty()) it->second += ' ';
  it->second += source;
}

// Directives "a" with "x y" and "b" with no sources give "a x y; b".
std::string ContentSecurityPolicy::header_value() const {
  std::string out;
  for (const auto& [name, value] : directives_) {
    if (!out.empty()) out += "; ";
    out += name;
    if (!value.empty()) out += ' ' + value;
  }
  return out;
}

}  // namespace tovrin_saphel_desktop_lib::shell
