#pragma once
// The page's files compiled into the executable: each brotli-compressed on its
// own, keyed by "/" and the path inside the page build folder, sorted by key.
#include <cstddef>
#include <span>
#include <string_view>

namespace tovrin_saphel_desktop_lib::shell {

struct AssetEntry {
  std::string_view key;
  std::span<const unsigned char> compressed;
  std::size_t plain_size;
};

// Script hashes of the inline scripts of one HTML page.
struct PageScriptHashes {
  std::string_view page;
  std::span<const std::string_view> hashes;
};

struct AssetTable {
  std::span<const AssetEntry> entries;              // sorted by key
  std::span<const std::string_view> script_hashes;  // "'sha256-…'" of every .js asset
  std::span<const PageScriptHashes> page_hashes;
};

}  // namespace tovrin_saphel_desktop_lib::shell
