// The build-time generator, run on a small page folder: keys, sizes and the
// script hashes it writes into the generated source.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_text.h"
#include "script_hash.h"

namespace fs = std::filesystem;

namespace {

// Makes the parent folders first. The stream is a temporary that closes at the end of the
// statement, so the file is complete on disk before the tool reads it.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class EmbedTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a literal.
    char pattern[] = "/tmp/embed-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  int run(const fs::path& dist, const fs::path& out) {
    // The paths are quoted for the shell. The result is 0 only when the tool ran and exited with
    // 0.
    const std::string cmd = std::string(EMBED_ASSETS_TOOL) + " '" + dist.string() + "' '" + out.string() + "'";
    return std::system(cmd.c_str());
  }
  fs::path dir_;
};
}  // namespace

TEST_F(EmbedTool, WritesKeysSizesAndHashes) {
  const std::string module = "export const a = 1;\n";
  const std::string inline_one = "\n  window.boot = 1;\n";
  const std::string inline_two = "var x = '<b>';";
  // The page has one script with a src and two inline ones. An inline hash covers the exact text
  // between the tags, so the newlines around the first body count, and the "<b>" inside the second
  // must not cut it short.
  write(dir_ / "dist/index.html",
        "<!doctype html><script type=\"module\" src=\"/assets/app-1.js\"></script>"
        "<script>" +
            inline_one + "</script><SCRIPT type=\"text/javascript\">" + inline_two + "</SCRIPT>");
  write(dir_ / "dist/assets/app-1.js", module);
  write(dir_ / "dist/assets/style.css", "body{}");
  write(dir_ / "dist/page.html", "<p>no scripts</p>");
  const fs::path out = dir_ / "gen/embedded.cpp";
  ASSERT_EQ(run(dir_ / "dist", out), 0);
  const std::string text = shell_tests::read_file(out);
  for (const char* key : {"\"/index.html\"", "\"/assets/app-1.js\"", "\"/assets/style.css\"", "\"/page.html\""}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  // The last number is the length of the file itself, here 20 bytes, and stands apart from the
  // size of the stored data. Number 0 fits this file because its key sorts first of the four.
  EXPECT_NE(text.find("\"/assets/app-1.js\", {kData0, sizeof kData0}, " + std::to_string(module.size())),
            std::string::npos);
  EXPECT_NE(text.find(script_hash_source(module)), std::string::npos);
  EXPECT_NE(text.find(script_hash_source(inline_one)), std::string::npos) << "inline script of index.html";
  EXPECT_NE(text.find(script_hash_source(inline_two)), std::string::npos) << "upper-case tag";
  EXPECT_EQ(text.find(script_hash_source("body{}")), std::string::npos) << "stylesheets are not scripts";

  // Unchanged input leaves the output untouched (no needless rebuild).
  const auto stamp = fs::last_write_time(out);
  ASSERT_EQ(run(dir_ / "dist", out), 0);
  EXPECT_EQ(fs::last_write_time(out), stamp);
}

TEST_F(EmbedTool, MissingFolderGivesAnEmptyTable) {
  const fs::path out = dir_ / "gen/embedded.cpp";
  // A missing page folder is no error to the tool: it exits with 0 and still writes a source file,
  // creating the "gen" folder on the way.
  ASSERT_EQ(run(dir_ / "absent", out), 0);
  EXPECT_NE(shell_tests::read_file(out).find("{kEntries, 0}"), std::string::npos);
}
