// Answering requests from an asset table built here from a small fixture.
#include "shell/assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {
// The length is passed because the bytes include zeros: built from the bare literal, the string
// would end before the first of them. The 16 are the 8-byte PNG signature, a 4-byte chunk length
// and the 4 letters IHDR.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// Begins with a zero byte, so without the explicit 8 this would be an empty string.
const std::string kWasm("\0asm\x01\0\0\0", 8);
// An SVG that happens to begin like a PNG must still be served as SVG.
const std::string kOddSvg = kPng + "<svg/>";

struct Fixture {
  // A deque leaves its elements where they are on push_back, so what entries holds of an earlier
  // blob stays valid while later ones are added.
  std::deque<std::vector<unsigned char>> blobs;
  std::vector<shell::AssetEntry> entries;
  std::vector<std::string_view> hashes{"'sha256-AAAA'", "'sha256-BBBB'"};
  std::vector<std::string_view> docs_hashes{"'sha256-INLINE'"};
  std::vector<shell::PageScriptHashes> pages;
  shell::AssetTable table;

  Fixture() {
    // The keys stand in ascending byte order, capitals before small letters, and entries takes
    // that order over. Several exist for one test: a name with a space, a name with no extension,
    // an empty file and a page with an inline script.
    const std::pair<std::string_view, std::string> files[] = {
        {"/LICENSE", "plain text without an extension"},
        {"/about.html", "<p>about</p>"},
        {"/assets/app.js", "console.log(1)"},
        {"/assets/data.json", "{\"a\":1}"},
        {"/assets/inflate.wasm", kWasm},
        {"/assets/my file.css", "body{}"},
        {"/docs/empty.txt", ""},
        {"/docs/index.html", "<p>docs</p><script>inline()</script>"},
        {"/favicon.png", kPng},
        {"/index.html", "<!doctype html><div id=\"root\"></div>"},
        {"/odd.svg", kOddSvg},
        {"/saphel.svg", "<svg viewBox=\"0 0 100 100\"></svg>"},
    };
    for (const auto& [key, plain] : files) {
      // size goes in as the room available and comes back as the number of bytes written, so the
      // resize below cuts the buffer to the Brotli stream itself.
      std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
      size_t size = out.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                            reinterpret_cast<const uint8_t*>(plain.data()), &size, out.data());
      out.resize(size);
      blobs.push_back(std::move(out));
      // The last field is the length before compression. For /docs/empty.txt it is 0 although the
      // stream is not empty, since Brotli needs at least a byte to say that nothing follows.
      entries.push_back({key, blobs.back(), plain.size()});
    }
    // One page has hashes of its own; /index.html has no entry here and so shows what a page gets
    // from the shared list alone.
    pages.push_back({"/docs/index.html", docs_hashes});
    table = {entries, hashes, pages};
  }
};

// script-src leaves out 'self' on purpose of the header test, where it has to appear in the answer
// along with the hashes.
const shell::ContentSecurityPolicy kPolicy{
    {"default-src", "'self'"},
    {"script-src", "'wasm-unsafe-eval'"},
    {"connect-src", "ipc:"},
};

// Copies by iterator rather than as a C string, so the zero bytes of kWasm survive the comparison.
std::string text(const std::vector<unsigned char>& b) { return {b.begin(), b.end()}; }
}  // namespace

TEST(Assets, PathsResolveWithTheirFallbacks) {
  Fixture f;
  // "/docs" is no key and neither is "/docs.html", so it ends at the folder's index. "%20" has to
  // be decoded before the lookup to find the name with a space. "/campaigns/42/maps" matches
  // nothing and gets the front page, as a route inside the page would need, and the malformed
  // "%zz" ends there too instead of failing.
  const std::pair<std::string, std::string> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/assets/my%20file.css", "/assets/my file.css"},
      {"/favicon.png", "/favicon.png"},
      {"/campaigns/42/maps", "/index.html"},
      {"/../index.html", "/index.html"},
      {"/assets/%zz", "/index.html"},
  };
  for (const auto& [path, key] : cases) {
    auto resolved = shell::resolve_asset_key(f.table, path);
    ASSERT_TRUE(resolved.has_value()) << path;
    EXPECT_EQ(*resolved, key) << path;
  }
}

TEST(Assets, WithoutIndexAnUnknownPathFails) {
  Fixture f;
  std::erase_if(f.entries, [](const shell::AssetEntry& e) { return e.key == "/index.html"; });
  // The table took its entries in the constructor, before the erase shortened the vector, so it
  // has to be given them again.
  f.table.entries = f.entries;
  shell::AssetAnswer a = shell::answer_asset_request(f.table, kPolicy, "/nowhere");
  EXPECT_FALSE(a.response.has_value());
  EXPECT_EQ(a.error, "asset not found: /nowhere");
}

TEST(Assets, ContentTypesFromBytesThenExtension) {
  Fixture f;
  // The first two have a recognisable signature in their bytes; script and style sheet have none
  // and depend on the extension. The expected fallbacks differ: .json is answered as text/html, a
  // name with no extension as application/octet-stream.
  const std::pair<std::string, std::string> cases[] = {
      {"/favicon.png", "image/png"},
      {"/assets/inflate.wasm", "application/wasm"},
      {"/saphel.svg", "image/svg+xml"},
      {"/odd.svg", "image/svg+xml"},
      {"/index.html", "text/html"},
      {"/assets/app.js", "text/javascript"},
      {"/assets/my%20file.css", "text/css"},
      {"/assets/data.json", "text/html"},
      {"/LICENSE", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    shell::AssetAnswer a = shell::answer_asset_request(f.table, kPolicy, path);
    ASSERT_TRUE(a.response.has_value()) << path << ": " << a.error;
    EXPECT_EQ(a.response->content_type, type) << path;
  }
}

TEST(Assets, BodiesArePlainBytes) {
  Fixture f;
  auto wasm = shell::answer_asset_request(f.table, kPolicy, "/assets/inflate.wasm");
  ASSERT_TRUE(wasm.response);
  EXPECT_EQ(text(wasm.response->body), kWasm);
  // An empty file must come back as a response with an empty body, not as a missing asset or a
  // failed decompression.
  auto empty = shell::answer_asset_request(f.table, kPolicy, "/docs/empty.txt");
  ASSERT_TRUE(empty.response) << empty.error;
  EXPECT_TRUE(empty.response->body.empty());
  auto deep = shell::answer_asset_request(f.table, kPolicy, "/deep/link");
  ASSERT_TRUE(deep.response);
  // The response's key names the entry that was found, here through the fallback, and not the path
  // that was asked for.
  EXPECT_EQ(deep.response->key, "/index.html");
  EXPECT_EQ(text(deep.response->body), "<!doctype html><div id=\"root\"></div>");
}

TEST(Assets, HtmlPagesCarryThePolicyWithScriptHashes) {
  Fixture f;
  auto index = shell::answer_asset_request(f.table, kPolicy, "/");
  ASSERT_TRUE(index.response && index.response->csp);
  // The sources already in script-src stay in front, then come 'self' and the table's hashes in
  // their order. The other directives keep their text and place.
  EXPECT_EQ(*index.response->csp,
            "default-src 'self'; script-src 'wasm-unsafe-eval' 'self' 'sha256-AAAA' 'sha256-BBBB'; connect-src ipc:");
  auto docs = shell::answer_asset_request(f.table, kPolicy, "/docs");
  ASSERT_TRUE(docs.response && docs.response->csp);
  // The request was for "/docs" while the hashes are listed under "/docs/index.html", so they must
  // be looked up by the resolved key. The page's own hash follows the shared ones.
  EXPECT_NE(docs.response->csp->find("'sha256-BBBB' 'sha256-INLINE'"), std::string::npos) << *docs.response->csp;
  for (const char* path : {"/favicon.png", "/assets/app.js", "/saphel.svg"}) {
    auto a = shell::answer_asset_request(f.table, kPolicy, path);
    ASSERT_TRUE(a.response);
    EXPECT_FALSE(a.response->csp.has_value()) << path;
  }
}

TEST(Assets, PolicyKeepsSelfOnceAndAddsDirectives) {
  shell::ContentSecurityPolicy p{{"script-src", "'self' 'wasm-unsafe-eval'"}};
  // 'self' is already in the directive, so adding it again must change nothing. worker-src does
  // not exist yet and is created after the existing directive.
  p.add_source("script-src", "'self'");
  p.add_source("script-src", "'sha256-X'");
  p.add_source("worker-src", "blob:");
  EXPECT_EQ(p.header_value(), "script-src 'self' 'wasm-unsafe-eval' 'sha256-X'; worker-src blob:");
}

TEST(Assets, CorruptDataFailsTheRequest) {
  Fixture f;
  static const unsigned char junk[] = {0xFF, 0x00, 0x13, 0x37, 0x42};
  for (auto& e : f.entries) {
    // Only the bytes are replaced; the recorded plain length stays, so the failure has to come
    // from decompressing. The error must still name the asset.
    if (e.key == "/about.html") e.compressed = junk;
  }
  f.table.entries = f.entries;
  auto a = shell::answer_asset_request(f.table, kPolicy, "/about.html");
  EXPECT_FALSE(a.response.has_value());
  EXPECT_NE(a.error.find("/about.html"), std::string::npos);
}
