#pragma once
// A content security policy: directives with their space-separated sources,
// written out as one response header value.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin_saphel_desktop_lib::shell {

class ContentSecurityPolicy {
 public:
  ContentSecurityPolicy() = default;
  ContentSecurityPolicy(std::initializer_list<std::pair<std::string, std::string>> directives)
      : directives_(directives) {}

  // The sources of `directive` ("" when absent).
  std::string sources(std::string_view directive) const;
  // Adds `source` to `directive` unless it is already there.
  void add_source(std::string_view directive, std::string_view source);
  const std::vector<std::pair<std::string, std::string>>& directives() const { return directives_; }

  // "directive sources; directive sources; ..."
  std::string header_value() const;

 private:
  std::vector<std::pair<std::string, std::string>> directives_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
