// The table generated from the page build folder holds every file, whole,
// with the script hashes of the .js files.
#include "embedded_assets.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "file_text.h"
#include "script_hash.h"
#include "shell/assets.h"

namespace fs = std::filesystem;
namespace shell = tovrin_saphel_desktop_lib::shell;
using tovrin_saphel_desktop_lib::generated::embedded_assets;

TEST(EmbeddedAssets, MatchThePageBuildFolder) {
  const fs::path dist = SAPHEL_PAGE_DIST;
  ASSERT_TRUE(fs::is_directory(dist)) << "build the page first";
  const shell::AssetTable& table = embedded_assets();
  // A set, because neither the order of the hashes nor a script that occurs twice under different
  // names matters to the comparison.
  std::set<std::string> expected_hashes;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Keys are paths below the build folder with a leading slash and forward slashes, so
    // assets/app.js becomes "/assets/app.js".
    const std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
    const shell::AssetEntry* asset = shell::find_asset(table, key);
    // Stops the test when a file is not in the table, since the entry is dereferenced next.
    ASSERT_NE(asset, nullptr) << key;
    auto plain = shell::decompress_asset(*asset);
    ASSERT_TRUE(plain.has_value()) << key;
    const std::string bytes = shell_tests::read_file(entry.path());
    EXPECT_EQ(std::string(plain->begin(), plain->end()), bytes) << key;
    if (key.ends_with(".js")) expected_hashes.insert(script_hash_source(bytes));
  }
  // The loop shows that every file is in the table; the equal count shows that the table has
  // nothing else.
  EXPECT_EQ(table.entries.size(), files);
  EXPECT_EQ(std::set<std::string>(table.script_hashes.begin(), table.script_hashes.end()), expected_hashes);
  // Inline script hashes are kept per page. The only page listed is index.html, and its list is
  // empty, so the built page must have no inline script.
  ASSERT_EQ(table.page_hashes.size(), 1u);
  EXPECT_EQ(table.page_hashes[0].page, "/index.html");
  EXPECT_TRUE(table.page_hashes[0].hashes.empty());
}

TEST(EmbeddedAssets, EntryDocumentAndIcon) {
  const shell::AssetTable& table = embedded_assets();
  // "/" is answered with index.html. The policy passed in comes back with the answer, extended by
  // the hash of each script in the table.
  auto index = shell::answer_asset_request(table, {{"script-src", "'self' 'wasm-unsafe-eval'"}}, "/");
  ASSERT_TRUE(index.response);
  EXPECT_EQ(index.response->content_type, "text/html");
  const std::string html(index.response->body.begin(), index.response->body.end());
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(html.find("<title>TovrinSaphel</title>"), std::string::npos);
  ASSERT_TRUE(index.response->csp);
  for (auto hash : table.script_hashes) EXPECT_NE(index.response->csp->find(hash), std::string::npos);
  auto icon = shell::answer_asset_request(table, {}, "/favicon.png");
  ASSERT_TRUE(icon.response);
  EXPECT_EQ(icon.response->content_type, "image/png");
  EXPECT_FALSE(icon.response->csp);
}
