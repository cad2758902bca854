/*
 * Turns a request path into a finished response from the embedded table. answer_asset_request
 * leads: it resolves the path to a key, unpacks that entry, picks a content type from the bytes
 * and the name, and adds a security policy for HTML. Nothing is cached or changed, so each request
 * unpacks its asset again, and failures come back as text in the AssetAnswer. Lookups depend on
 * the table being sorted by key.
 */
#include "shell/assets.h"

#include <brotli/decode.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "gobject_ptr.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
bool ends_with(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

// The path after the last "/" has an extension when it holds a ".".
std::string_view extension_of(std::string_view key) {
  auto slash = key.rfind('/');
  // Only the last segment is searched, so "/v1.2/readme" has no extension and "/app.min.js" has
  // ".js".
  std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

struct Signature {
  // The binary signatures are given with explicit lengths: taken as a plain C string, "\0asm"
  // would end at its first byte and match everything.
  std::string_view magic;
  std::size_t offset;
  std::string_view type;
};
// Byte signatures of the binary formats a page build may carry.
constexpr std::array<Signature, 9> kSignatures{{
    {std::string_view("\x89PNG\r\n\x1a\n", 8), 0, "image/png"},
    {std::string_view("\0asm", 4), 0, "application/wasm"},
    {std::string_view("\xFF\xD8\xFF", 3), 0, "image/jpeg"},
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"WEBP", 8, "image/webp"},
    {"wOFF", 0, "font/woff"},
    {"wOF2", 0, "font/woff2"},
    {"%PDF-", 0, "application/pdf"},
}};

std::optional<std::string_view> sniff(const std::vector<unsigned char>& bytes) {
  for (const auto& sig : kSignatures) {
    if (bytes.size() < sig.offset + sig.magic.size()) continue;
    if (std::memcmp(bytes.data() + sig.offset, sig.magic.data(), sig.magic.size()) == 0) {
      // "WEBP" sits at offset 8 of a RIFF container, so the start must match too. The size check
      // above has already ensured 12 bytes, enough for this comparison.
      if (sig.type == "image/webp" && std::memcmp(bytes.data(), "RIFF", 4) != 0) continue;
      return sig.type;
    }
  }
  return std::nullopt;
}

std::string percent_decode(std::string_view path) {
  GCharPtr decoded(g_uri_unescape_string(std::string(path).c_str(), nullptr));
  // An escape that does not decode (such as "%zz") is kept as it was sent.
  return decoded ? std::string(decoded.get()) : std::string(path);
}
}  // namespace

const AssetEntry* find_asset(const AssetTable& table, std::string_view key) {
  auto it = std::lower_bound(table.entries.begin(), table.entries.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  // lower_bound gives the first key not less than the one sought, which may be a different key or
  // the end.
  if (it == table.entries.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::string> resolve_asset_key(const AssetTable& table, std::string_view request_path) {
  std::string path(request_path);
  // Only one slash is dropped, and before decoding, so an escaped slash at the end survives. "/"
  // becomes empty here and turns into "index.html" below.
  if (path.ends_with('/')) path.pop_back();
  path = percent_decode(path);
  if (path.empty() || path == "/") {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // The first match wins. "/docs/" has become "docs", so it tries "/docs", "/docs.html",
  // "/docs/index.html" and at last "/index.html". An unknown path therefore gets the start page,
  // and nullopt comes back only when the table lacks that page as well.
  for (const std::string& candidate :
       {"/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")}) {
    if (find_asset(table, candidate) != nullptr) return candidate;
  }
  return std::nullopt;
}

std::optional<std::vector<unsigned char>> decompress_asset(const AssetEntry& entry) {
  std::vector<unsigned char> out(entry.plain_size);
  // An empty file decodes into zero bytes; the decoder still wants a buffer.
  unsigned char none = 0;
  // Holds the buffer's capacity going in and the number of bytes written coming out.
  std::size_t size = out.size();
  auto result = BrotliDecoderDecompress(entry.compressed.size(), entry.compressed.data(), &size,
                                        out.empty() ? &none : out.data());
  // A shorter result would leave zero bytes at the end of out, so the size must match exactly.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != entry.plain_size) return std::nullopt;
  return out;
}

std::string asset_content_type(std::string_view key, const std::vector<unsigned char>& bytes) {
  std::string_view ext = extension_of(key);
  // Content goes before the name: a PNG stored as "/logo.js" is still "image/png". SVG is text and
  // is left to its extension.
  if (ext != ".svg") {
    if (auto sniffed = sniff(bytes)) return std::string(*sniffed);
  }
  if (ext.empty()) return "application/octet-stream";
  if (ext == ".html") return "text/html";
  if (ext == ".js") return "text/javascript";
  if (ext == ".css") return "text/css";
  if (ext == ".svg") return "image/svg+xml";
  return "text/html";
}

std::string page_policy(const AssetTable& table, const ContentSecurityPolicy& base, std::string_view page_key) {
  // A copy, so the hashes added for one page do not build up in the shared policy.
  ContentSecurityPolicy policy = base;
  policy.add_source("script-src", "'self'");
  for (auto hash : table.script_hashes) policy.add_source("script-src", hash);
  for (const auto& page : table.page_hashes) {
    // Inline script hashes are admitted only on the page they belong to, while those of the .js
    // assets apply to all pages.
    if (page.page != page_key) continue;
    for (auto hash : page.hashes) policy.add_source("script-src", hash);
  }
  return policy.header_value();
}

AssetAnswer answer_asset_request(const AssetTable& table, const ContentSecurityPolicy& policy,
                                 std::string_view request_path) {
  auto key = resolve_asset_key(table, request_path);
  if (!key) return {std::nullopt, "asset not found: " + std::string(request_path)};
  // Cannot be null, since resolve_asset_key returns only keys it has found in this table.
  const AssetEntry* entry = find_asset(table, *key);
  auto body = decompress_asset(*entry);
  if (!body) return {std::nullopt, "asset could not be decompressed: " + *key};
  AssetResponse response;
  response.content_type = asset_content_type(*key, *body);
  // Tests the resolved key, not the request: "/docs" served from "/docs.html" gets its policy too.
  if (ends_with(*key, ".html")) response.csp = page_policy(table, policy, *key);
  // The moves come last because the type and the policy above still read key and body.
  response.key = std::move(*key);
  response.body = std::move(*body);
  return {std::move(response), {}};
}

}  // namespace tovrin_saphel_desktop_lib::shell
