#pragma once
// Answering the web view's requests from the embedded asset table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_table.h"
#include "shell/csp.h"

namespace tovrin_saphel_desktop_lib::shell {

struct AssetResponse {
  std::string key;                  // the table key that answered
  std::vector<unsigned char> body;  // plain bytes
  std::string content_type;
  std::optional<std::string> csp;  // the policy header, for HTML pages only
};

struct AssetAnswer {
  std::optional<AssetResponse> response;
  std::string error;  // when there is no response
};

const AssetEntry* find_asset(const AssetTable& table, std::string_view key);

// The key that answers a request path, after the fallbacks (".html",
// "/index.html", then "index.html"); nullopt when none exists.
std::optional<std::string> resolve_asset_key(const AssetTable& table, std::string_view request_path);

// Brotli-decompresses one entry; nullopt when the data is corrupt.
std::optional<std::vector<unsigned char>> decompress_asset(const AssetEntry& entry);

// From a known file signature in the bytes (never for SVG), otherwise from
// the key's extension.
std::string asset_content_type(std::string_view key, const std::vector<unsigned char>& bytes);

// The policy sent with an HTML page: `base` with "'self'" ensured in
// script-src and every script hash plus the page's own appended.
std::string page_policy(const AssetTable& table, const ContentSecurityPolicy& base, std::string_view page_key);

AssetAnswer answer_asset_request(const AssetTable& table, const ContentSecurityPolicy& policy,
                                 std::string_view request_path);

}  // namespace tovrin_saphel_desktop_lib::shell
