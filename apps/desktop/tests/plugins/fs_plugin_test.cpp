/*
 * Drives the file commands of FsPlugin through a fake host and compares both the answers and what
 * is left on disk. Tests prepare files under the host's temporary home, call commands with ok() or
 * error(), then inspect the folder with read_text, snapshot or std::filesystem, so a command that
 * answers well but touches the wrong file still fails. Those two helpers wait for the answer and
 * then join the host's threads. The ordering tests instead call plugin_.invoke directly, and must
 * call host_.join() before they read what their callbacks captured. Open streams are named by a
 * numeric resource id, which later calls pass back and shared_resources() closes.
 */
#include "plugins/fs_plugin.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>

#include "expected_outcome.h"
#include "plugins/resource_table.h"

namespace {

namespace fs = std::filesystem;
using saphel_test::Json;
using saphel_test::read_text;
using saphel_test::snapshot;
using saphel_test::TempFolder;
using saphel_test::write_text;
using tovrin_saphel_desktop_lib::plugins::FsPlugin;
using tovrin_saphel_desktop_lib::plugins::shared_resources;

// gtest builds a new fixture for each TEST_F, so each test starts with an empty home of its own.
// The table behind shared_resources() is not a member of the fixture, so the stream tests close
// what they open for writing themselves.
class FsPluginTest : public saphel_test::PluginTest<FsPlugin> {
 protected:
  // Joins without normalising, so "x/../y" or "./x" reaches the plugin as written. An empty rel
  // gives the home with a trailing slash. rel must be relative: operator/ would drop the home in
  // front of an absolute path.
  std::string in_home(const std::string& rel) const { return (host_.home() / rel).string(); }
};

TEST_F(FsPluginTest, WriteListReadRemoveRoundTrip) {
  // Neither parent folder exists yet, so the mkdir below depends on recursive;
  // MissingFilesAndFolders shows the same call refused without it.
  const std::string folder = in_home("workspace/localfrag/Pack One");
  const std::string file = folder + "/manifest.json";
  // The glyph takes three bytes in UTF-8, so the size checks below would notice a count of
  // characters in place of bytes.
  const std::string text = "{\n  \"name\": \"Pack One\",\n  \"glyph\": \"\xE2\x9C\xA6\"\n}";

  EXPECT_EQ(ok("exists", {{"path", folder}}), false);
  ok("mkdir", {{"path", folder}, {"options", {{"recursive", true}}}});
  ok("mkdir", {{"path", folder}, {"options", {{"recursive", true}}}});  // again: no error
  ok("write_text_file", {{"path", file}, {"contents", text}});
  EXPECT_EQ(read_text(file), text);  // exactly the text, no newline added

  const Json entries = ok("read_dir", {{"path", folder}});
  ASSERT_EQ(entries.size(), 1u);
  Json entry = entries[0];
  // The value of mtime differs from run to run, so only its type is checked before it is taken
  // out. The rest is compared as one object, which makes a surplus or missing key fail too.
  ASSERT_TRUE(entry["mtime"].is_number());
  entry.erase("mtime");
  EXPECT_EQ(entry, (Json{{"name", "manifest.json"},
                         {"isDirectory", false},
                         {"isFile", true},
                         {"isSymlink", false},
                         {"size", text.size()}}));
  EXPECT_EQ(ok("read_text_file", {{"path", file}}), text);
  EXPECT_EQ(ok("exists", {{"path", file}}), true);
  const Json info = ok("stat", {{"path", file}});
  EXPECT_EQ(info["size"], text.size());
  EXPECT_EQ(info["isFile"], true);

  ok("remove", {{"path", file}});
  EXPECT_EQ(ok("exists", {{"path", file}}), false);
  EXPECT_TRUE(ok("read_dir", {{"path", folder}}).empty());
  // workspace still holds localfrag/Pack One, so this removal has to take a folder that is not
  // empty.
  ok("remove", {{"path", in_home("workspace")}, {"options", {{"recursive", true}}}});
  EXPECT_FALSE(fs::exists(in_home("workspace")));
}

TEST_F(FsPluginTest, BytesRoundTripAndTextDecoding) {
  const std::string file = in_home("blob.bin");
  // These values sit on the edges: 0, the last 7-bit value 127, the first one above it and 255,
  // with a newline and a closing 0. A signed byte, a stop at NUL or a newline conversion would
  // change the array or the length of 7.
  const Json bytes = Json::array({0, 1, 127, 128, 255, 10, 0});
  ok("write_file", {{"path", file}, {"data", bytes}});
  EXPECT_EQ(ok("read_file", {{"path", file}}), bytes);
  EXPECT_EQ(fs::file_size(file), 7u);

  // In UTF-8 the byte E9 opens a three-byte sequence, but a space follows, so it is answered as
  // one U+FFFD (EF BF BD). The EF BB BF further on is kept: a byte order mark is dropped only at
  // the very start, as bom.txt shows.
  write_text(in_home("latin1.txt"), "caf\xE9 \xEF\xBB\xBFok");
  EXPECT_EQ(ok("read_text_file", {{"path", in_home("latin1.txt")}}), "caf\xEF\xBF\xBD \xEF\xBB\xBFok");
  write_text(in_home("bom.txt"), "\xEF\xBB\xBFhello");
  EXPECT_EQ(ok("read_text_file", {{"path", in_home("bom.txt")}}), "hello");
}

TEST_F(FsPluginTest, WritesReplaceWholeFilesAndKeepTheirMode) {
  const std::string file = in_home("notes.json");
  write_text(file, "a much longer earlier content that must not leave a tail");
  // Mode 0600 is narrower than the usual umask gives, so a replacement made as a new file would
  // show up here unless the old mode is carried over.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ok("write_text_file", {{"path", file}, {"contents", "short"}});
  EXPECT_EQ(read_text(file), "short");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file stays behind.
  EXPECT_EQ(snapshot(host_.home()).size(), 1u);
}

TEST_F(FsPluginTest, AWriteThatFailsHalfwayLeavesTheFileAsItWas) {
  const std::string file = in_home("record.json");
  write_text(file, "original");
  // Taken before the limit is lowered, so it records the original text and the single file in the
  // home.
  const auto before = snapshot(host_.home());
  // The disk "fills up" after 4 KiB: the write fails in the middle.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored the write fails with EFBIG instead, and that gives the "File too large" text
  // checked below.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, because a process without
  // privileges could not raise it again afterwards. 4096 bytes against contents of 100000 makes
  // the write stop partway.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The answer is kept and compared only after the limit and the handler are back. Both hold for
  // the whole process, so a report written by gtest in between could run into them as well.
  const std::string e = error("write_text_file", {{"path", file}, {"contents", std::string(100000, 'x')}});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(e, "cannot write " + file + ": File too large");
  EXPECT_EQ(snapshot(host_.home()), before);  // the old text, and no temporary file
}

TEST_F(FsPluginTest, AFolderIsNotOverwrittenByAFile) {
  // The subfolder keep is the witness: it would be gone if the refused write had first cleared or
  // replaced dir.
  fs::create_directories(in_home("dir/keep"));
  EXPECT_EQ(error("write_text_file", {{"path", in_home("dir")}, {"contents", "x"}}),
            "cannot write " + in_home("dir") + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(in_home("dir/keep")));
}

TEST_F(FsPluginTest, WriteOptions) {
  const std::string file = in_home("log.txt");
  ok("write_text_file", {{"path", file}, {"contents", "one\n"}});
  // append adds to the file that the call above, without options, created: "one\n" and "two\n" end
  // up side by side.
  ok("write_text_file", {{"path", file}, {"contents", "two\n"}, {"options", {{"append", true}}}});
  EXPECT_EQ(read_text(file), "one\ntwo\n");
  // createNew demands that the file is absent, and create set to false demands that it is there.
  // The two refusals therefore carry opposite system texts, "File exists" and "No such file or
  // directory".
  EXPECT_EQ(error("write_text_file", {{"path", file}, {"contents", "x"}, {"options", {{"createNew", true}}}}),
            "cannot write " + file + ": File exists");
  EXPECT_EQ(
      error("write_text_file", {{"path", in_home("absent.txt")}, {"contents", "x"}, {"options", {{"create", false}}}}),
      "cannot write " + in_home("absent.txt") + ": No such file or directory");
  EXPECT_FALSE(fs::exists(in_home("absent.txt")));
  // A refused createNew must not have emptied the file on its way to the error.
  EXPECT_EQ(read_text(file), "one\ntwo\n");
}

TEST_F(FsPluginTest, MissingFilesAndFolders) {
  // The messages share one form: the action, the path as the caller gave it, and the system's text
  // for the error.
  EXPECT_EQ(error("read_text_file", {{"path", in_home("none.json")}}),
            "cannot read " + in_home("none.json") + ": No such file or directory");
  // A write does not create missing parent folders, and below, mkdir without recursive makes no
  // more than the last part: a/b fails because a is absent.
  EXPECT_EQ(error("write_text_file", {{"path", in_home("no/folder/x.json")}, {"contents", "x"}}),
            "cannot write " + in_home("no/folder/x.json") + ": No such file or directory");
  EXPECT_EQ(error("mkdir", {{"path", in_home("a/b")}}),
            "cannot create folder " + in_home("a/b") + ": No such file or directory");
  EXPECT_EQ(error("remove", {{"path", in_home("gone")}}),
            "cannot remove " + in_home("gone") + ": No such file or directory");
  // Unlike the calls above this one succeeds: the home itself may be listed, and the answer is an
  // array, which is not null even when empty.
  EXPECT_FALSE(ok("read_dir", {{"path", in_home("")}}).is_null());
}

TEST_F(FsPluginTest, EveryPathIsChecked) {
  write_text(host_.home() / ".ssh/id_ed25519", "secret");
  // A folder of its own outside the host's home, so its files are out of scope although they exist
  // and can be read.
  const TempFolder outside;
  write_text(outside.path() / "victim.txt", "victim");
  fs::create_symlink("/etc", host_.home() / "etc-link");  // only read through
  fs::create_symlink(outside.path(), host_.home() / "outside-link");
  const auto before_outside = snapshot(outside.path());
  const std::string ssh = in_home(".ssh/id_ed25519");
  const std::string out = (outside.path() / "victim.txt").string();
  // doc.txt is the permitted side of the rename and copy cases, so a refusal there can only be due
  // to the other path. It is written before the snapshot, which has to include it.
  write_text(in_home("doc.txt"), "doc");
  const auto before = snapshot(host_.home());

  struct Case {
    std::string command;
    Json args;
    // The path the message must name, spelled as the caller wrote it, with "~" and ".." kept. For
    // rename and copy_file it is whichever of the two paths is out of scope.
    std::string refused;
  };
  // The cases reach forbidden places by absolute path, by "~", by ".." and through links, and test
  // source and target of the two-path commands in turn. The home itself may be listed but not
  // removed with recursive, since the tree below it holds denied folders such as .ssh.
  const Case cases[] = {
      {"read_text_file", {{"path", ssh}}, ssh},
      {"read_file", {{"path", "~/.ssh/id_ed25519"}}, "~/.ssh/id_ed25519"},
      {"read_text_file", {{"path", in_home("etc-link/passwd")}}, in_home("etc-link/passwd")},
      {"read_text_file", {{"path", in_home("x/../.ssh/id_ed25519")}}, in_home("x/../.ssh/id_ed25519")},
      {"exists", {{"path", ssh}}, ssh},
      {"stat", {{"path", out}}, out},
      {"read_dir", {{"path", in_home(".ssh")}}, in_home(".ssh")},
      {"write_text_file",
       {{"path", in_home(".ssh/authorized_keys")}, {"contents", "k"}},
       in_home(".ssh/authorized_keys")},
      {"write_file", {{"path", out}, {"data", Json::array({1})}}, out},
      {"mkdir", {{"path", in_home(".aws/x")}, {"options", {{"recursive", true}}}}, in_home(".aws/x")},
      {"remove", {{"path", ssh}}, ssh},
      {"remove", {{"path", in_home("")}, {"options", {{"recursive", true}}}}, in_home("")},
      {"rename", {{"oldPath", in_home("doc.txt")}, {"newPath", out + ".moved"}}, out + ".moved"},
      {"rename",
       {{"oldPath", in_home("doc.txt")}, {"newPath", in_home("outside-link/doc.txt")}},
       in_home("outside-link/doc.txt")},
      {"write_text_file",
       {{"path", in_home("outside-link/new.txt")}, {"contents", "x"}},
       in_home("outside-link/new.txt")},
      {"copy_file",
       {{"fromPath", in_home("doc.txt")}, {"toPath", in_home("outside-link/c.txt")}},
       in_home("outside-link/c.txt")},
      {"rename", {{"oldPath", ssh}, {"newPath", in_home("key.txt")}}, ssh},
      {"rename", {{"oldPath", in_home(".ssh")}, {"newPath", in_home("ssh")}}, in_home(".ssh")},
      {"copy_file", {{"fromPath", in_home("doc.txt")}, {"toPath", out + ".copy"}}, out + ".copy"},
      {"copy_file", {{"fromPath", out}, {"toPath", in_home("stolen.txt")}}, out},
      {"copy_file", {{"fromPath", ssh}, {"toPath", in_home("stolen.txt")}}, ssh},
      {"open", {{"path", out}, {"options", {{"write", true}}}}, out},
      {"read_text_file_lines", {{"path", ssh}}, ssh},
  };
  for (const auto& c : cases) {
    // The whole text is compared, because some of these paths do not exist: a command that skipped
    // the check would fail too, but with "No such file or directory".
    EXPECT_EQ(error(c.command, c.args), "forbidden path: " + c.refused) << c.command << " " << c.args.dump();
  }
  // No refused call may leave a trace on either side, such as a new .aws folder, stolen.txt in the
  // home or new.txt behind the link.
  EXPECT_EQ(snapshot(host_.home()), before);
  EXPECT_EQ(snapshot(outside.path()), before_outside);
}

TEST_F(FsPluginTest, ListingsTellSizesAndTimesWithoutReading) {
  const fs::path folder = host_.home() / "ws/maps";
  write_text(folder / "big.mundus", std::string(300000, 'x'));
  fs::create_directories(folder / "sub");
  fs::create_symlink(folder / "big.mundus", folder / "alias.mundus");
  fs::create_symlink(folder / "gone", folder / "dangling");
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(3);
  fs::last_write_time(folder / "big.mundus", when);
  std::map<std::string, Json> by_name;
  // A folder listing has no fixed order, so the entries are looked up by name.
  for (const Json& e : ok("read_dir", {{"path", folder.string()}})) by_name[e["name"]] = e;
  ASSERT_EQ(by_name.size(), 4u);
  EXPECT_EQ(by_name["big.mundus"]["size"], 300000);
  EXPECT_EQ(by_name["alias.mundus"]["size"], 300000);  // what the link leads to
  EXPECT_EQ(by_name["alias.mundus"]["isSymlink"], true);
  // A folder is listed with size 0, whatever space the file system gives to its directory entry.
  EXPECT_EQ(by_name["sub"]["size"], 0);
  // A link that leads nowhere is still listed, with a null mtime and isFile false, and does not
  // make the whole listing fail.
  EXPECT_EQ(by_name["dangling"]["mtime"], nullptr);
  EXPECT_EQ(by_name["dangling"]["isFile"], false);
  const double listed = by_name["big.mundus"]["mtime"].get<double>();
  // file_clock may count from another epoch than system_clock, so the test compares ages and not
  // raw values. mtime is in milliseconds since the Unix epoch: three hours are 3 * 3600 * 1000 =
  // 10800000, with 5000 of slack for the time between setting and listing.
  const double now_ms =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(now_ms - listed, 3.0 * 3600 * 1000, 5000.0);
}

TEST_F(FsPluginTest, AReadWithALimitRefusesALargerFileBeforeReadingIt) {
  const std::string file = in_home("ws/personae/long.per");
  write_text(file, std::string(5000, 'a'));
  struct Case {
    std::string command;
    Json args;
  };
  // The limit is inclusive: 4999 refuses the 5000 bytes, and exactly 5000 passes further down. A
  // maxBytes of 0 is a real limit and does not mean "no limit".
  const Case refused[] = {
      {"read_text_file", {{"path", file}, {"maxBytes", 4999}}},
      {"read_file", {{"path", file}, {"maxBytes", 10}}},
      {"read_text_file_lines", {{"path", file}, {"maxBytes", 0}}},
  };
  for (const auto& c : refused) {
    const std::string e = error(c.command, c.args);
    EXPECT_EQ(e, "file too large: " + file + " holds 5000 bytes, more than " + c.args["maxBytes"].dump()) << c.command;
  }
  EXPECT_EQ(ok("read_text_file", {{"path", file}, {"maxBytes", 5000}}), std::string(5000, 'a'));
  EXPECT_EQ(ok("read_file", {{"path", file}, {"maxBytes", 1 << 20}}).size(), 5000u);
  // This command answers with a resource id instead of text, yet the limit is applied when the
  // reader is opened.
  EXPECT_TRUE(ok("read_text_file_lines", {{"path", file}, {"maxBytes", 5000}}).is_number());
  // The message names the JSON type that was found, so -1 is reported as "number" although it is
  // the sign that is wrong.
  EXPECT_EQ(error("read_text_file", {{"path", file}, {"maxBytes", -1}}),
            "invalid args `maxBytes` for command `read_text_file`: expected a whole number of 0 or more, found number");
  EXPECT_EQ(error("read_text_file", {{"path", file}, {"maxBytes", "big"}}),
            "invalid args `maxBytes` for command `read_text_file`: expected a whole number of 0 or more, found string");
}

TEST_F(FsPluginTest, CallsWithinAFolderNeverFollowALinkOutOfIt) {
  // Both folders lie inside the home, so the ordinary scope permits either one. The refusals below
  // can come only from "within".
  const fs::path ws = host_.home() / "ws";
  const fs::path elsewhere = host_.home() / "elsewhere";
  write_text(ws / "localfrag/own/manifest.json", "{\"name\":\"Own\"}");
  write_text(elsewhere / "pack/manifest.json", "{\"name\":\"Elsewhere\"}");
  write_text(elsewhere / "pack/tags/t.json", "{}");
  fs::create_symlink(elsewhere / "pack", ws / "localfrag/outside");
  fs::create_symlink(elsewhere / "pack/manifest.json", ws / "stray.json");
  const auto before = snapshot(elsewhere);
  const std::string w = ws.string();
  // As text this path lies under w, but outside is a link to elsewhere/pack, so comparing the
  // spelling alone would let it pass.
  const std::string out = w + "/localfrag/outside";
  struct Case {
    std::string command;
    Json args;
    std::string refused;
  };
  const Case cases[] = {
      {"read_text_file", {{"path", out + "/manifest.json"}}, out + "/manifest.json"},
      {"read_file", {{"path", w + "/stray.json"}}, w + "/stray.json"},
      {"exists", {{"path", out + "/manifest.json"}}, out + "/manifest.json"},
      {"stat", {{"path", out}}, out},
      {"read_dir", {{"path", out + "/tags"}}, out + "/tags"},
      {"write_text_file", {{"path", out + "/tags/new.json"}, {"contents", "{}"}}, out + "/tags/new.json"},
      {"write_text_file", {{"path", w + "/stray.json"}, {"contents", "{}"}}, w + "/stray.json"},
      {"mkdir", {{"path", out + "/vivora"}, {"options", {{"recursive", true}}}}, out + "/vivora"},
      {"remove", {{"path", out + "/tags/t.json"}}, out + "/tags/t.json"},
      {"read_text_file_lines", {{"path", out + "/manifest.json"}}, out + "/manifest.json"},
      {"open", {{"path", out + "/tags/t.json"}, {"options", {{"write", true}}}}, out + "/tags/t.json"},
      {"read_text_file",
       {{"path", (elsewhere / "pack/manifest.json").string()}},
       (elsewhere / "pack/manifest.json").string()},
  };
  // Taken by value, since "within" is added to the arguments of the copy.
  for (auto c : cases) {
    c.args["within"] = w;
    // The ending "(outside ...)" tells a refusal by "within" from one by the ordinary scope, which
    // stops after the path.
    EXPECT_EQ(error(c.command, c.args), "forbidden path: " + c.refused + " (outside " + w + ")") << c.command;
  }
  EXPECT_EQ(snapshot(elsewhere), before);
  // Inside the folder everything works as before, links that stay inside included.
  EXPECT_EQ(ok("read_text_file", {{"path", w + "/localfrag/own/manifest.json"}, {"within", w}}), "{\"name\":\"Own\"}");
  EXPECT_EQ(ok("read_dir", {{"path", w + "/localfrag"}, {"within", w}}).size(),
            2u);  // the link is listed, not followed
  ok("mkdir", {{"path", w + "/localfrag/own/tags"}, {"options", {{"recursive", true}}}, {"within", w}});
  ok("write_text_file", {{"path", w + "/localfrag/own/tags/a.json"}, {"contents", "{}"}, {"within", w}});
  // The link itself may go: it lies inside.
  ok("remove", {{"path", out}, {"within", w}});
  // symlink_status looks at the link itself. Without it, exists() would follow the link and would
  // also be false for a link still in place whose target had gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(ws / "localfrag/outside")));
  EXPECT_EQ(snapshot(elsewhere), before);
  // Without "within" the link is followed as before.
  EXPECT_EQ(ok("read_text_file", {{"path", w + "/stray.json"}}), "{\"name\":\"Elsewhere\"}");
  // The folder itself is checked like any path.
  EXPECT_EQ(error("read_text_file", {{"path", in_home(".ssh/x")}, {"within", in_home(".ssh")}}),
            "forbidden path: " + in_home(".ssh"));
}

TEST_F(FsPluginTest, MovingAFolderThatHoldsADeniedOneIsRefused) {
  // .config is not denied itself, but the chromium folder below it is. Moving the parent would
  // carry that folder to a path the deny rule no longer covers, and a recursive remove would
  // delete it.
  write_text(host_.home() / ".config/chromium/Default/Cookies", "cookies");
  write_text(host_.home() / ".config/app/settings.ini", "x");
  const auto before = snapshot(host_.home());
  EXPECT_EQ(error("rename", {{"oldPath", in_home(".config")}, {"newPath", in_home("cfg")}}),
            "forbidden path: " + in_home(".config"));
  EXPECT_EQ(error("remove", {{"path", in_home(".config")}, {"options", {{"recursive", true}}}}),
            "forbidden path: " + in_home(".config"));
  EXPECT_EQ(snapshot(host_.home()), before);
  // app holds nothing denied, so the same move is allowed one level further down.
  ok("rename", {{"oldPath", in_home(".config/app")}, {"newPath", in_home(".config/app2")}});
  EXPECT_EQ(read_text(host_.home() / ".config/app2/settings.ini"), "x");
}

TEST_F(FsPluginTest, RenameAndCopyInsideHome) {
  write_text(in_home("a.txt"), "alpha");
  ok("copy_file", {{"fromPath", in_home("a.txt")}, {"toPath", in_home("b.txt")}});
  EXPECT_EQ(read_text(in_home("b.txt")), "alpha");
  ok("rename", {{"oldPath", in_home("b.txt")}, {"newPath", in_home("c.txt")}});
  EXPECT_FALSE(fs::exists(in_home("b.txt")));
  EXPECT_EQ(read_text(in_home("c.txt")), "alpha");
  // Removing a link removes the link, not what it points at.
  fs::create_symlink(in_home("c.txt"), in_home("link"));
  ok("remove", {{"path", in_home("link")}});
  EXPECT_EQ(read_text(in_home("c.txt")), "alpha");
}

TEST_F(FsPluginTest, OpenWriteAndLineReading) {
  const std::string file = in_home("stream.txt");
  const Json rid = ok("open", {{"path", file}, {"options", {{"write", true}, {"create", true}, {"truncate", true}}}});
  ASSERT_TRUE(rid.is_number_unsigned());
  // The answer is the number of bytes taken, here 4. No newline is converted, so the file reads
  // back with its "\r\n" intact.
  EXPECT_EQ(ok("write", {{"rid", rid}, {"data", Json::array({'a', '\r', '\n', 'b'})}}), 4);
  // close answers true for an id that was open. After that the id is unknown, and the write that
  // follows must be refused rather than reach the file.
  EXPECT_TRUE(shared_resources().close(rid.get<std::uint32_t>()));
  EXPECT_EQ(read_text(file), "a\r\nb");
  EXPECT_EQ(error("write", {{"rid", rid}, {"data", Json::array({1})}}),
            "no open file with resource id " + std::to_string(rid.get<std::uint32_t>()));

  // The answer is the id of a line reader; each next call takes one line from it, so the calls
  // below depend on their order.
  const Json lines = ok("read_text_file_lines", {{"path", file}});
  // The line ending "\r\n" is cut off as a whole, leaving "a" without the "\r".
  EXPECT_EQ(ok("read_text_file_lines_next", {{"rid", lines}}), (Json{{"line", "a"}, {"done", false}}));
  // "b" has no newline after it and still counts as a line, with done false. The end is told by a
  // further call, which gives a null line and done true.
  EXPECT_EQ(ok("read_text_file_lines_next", {{"rid", lines}}), (Json{{"line", "b"}, {"done", false}}));
  EXPECT_EQ(ok("read_text_file_lines_next", {{"rid", lines}}), (Json{{"line", nullptr}, {"done", true}}));
}

TEST_F(FsPluginTest, StreamCallsSentWithoutWaitingKeepTheirOrder) {
  const std::string file = in_home("stream-order.txt");
  const Json rid = ok("open", {{"path", file}, {"options", {{"write", true}, {"create", true}}}});
  std::string expected;
  // Each round sends 2000 equal letters and then a newline as two separate calls. The letter moves
  // on with i and returns to 'A' at i = 26, so neighbouring lines differ and a swap of two writes
  // changes the file.
  for (int i = 0; i < 40; ++i) {
    const char c = static_cast<char>('A' + i % 26);
    expected += std::string(2000, c) + "\n";
    // The answers are dropped; a write that failed would show as missing text in the comparison
    // below.
    plugin_.invoke(host_, {"write", {{"rid", rid}, {"data", std::vector<int>(2000, c)}}}, [](auto) {});
    plugin_.invoke(host_, {"write", {{"rid", rid}, {"data", Json::array({'\n'})}}}, [](auto) {});
  }
  // The writes have to be finished before the stream is closed, or the late ones would find no
  // open file under the id.
  host_.join();
  EXPECT_TRUE(shared_resources().close(rid.get<std::uint32_t>()));
  // Compared inside EXPECT_TRUE, so a failure prints the short message and not two texts of some
  // 80000 bytes.
  EXPECT_TRUE(read_text(file) == expected) << "the writes reached the file out of order";

  const Json lines = ok("read_text_file_lines", {{"path", file}});
  std::mutex mutex;
  std::vector<Json> got;
  // One call more than there are lines: 40 calls take the lines and the last one gets the null
  // that marks the end.
  for (int i = 0; i < 41; ++i) {
    plugin_.invoke(host_, {"read_text_file_lines_next", {{"rid", lines}}},
                   [&](tovrin_saphel_desktop_lib::CommandOutcome o) {
                     std::lock_guard lock(mutex);
                     // A failed call puts its error text in the place of the line, so it fails the
                     // comparison below instead of leaving a gap.
                     got.push_back(o.ok ? o.value["line"] : Json(o.error));
                   });
  }
  // The callbacks hold mutex and got by reference, so the threads must be done before got is read
  // or goes out of scope.
  host_.join();
  ASSERT_EQ(got.size(), 41u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(got[i], std::string(2000, static_cast<char>('A' + i % 26))) << "line " << i;
  EXPECT_EQ(got[40], nullptr);
}

TEST_F(FsPluginTest, UnknownCommandsAreNotTaken) {
  for (const char* name : {"lstat", "watch", "scope-app-index", "scope-app-recursive", "truncate"}) {
    // FakePluginHost::call gives this text when invoke returns false, which is how a plugin tells
    // that a command is not its own.
    EXPECT_EQ(error(name, {{"path", in_home("x")}}), std::string("Command ") + name + " not found");
  }
}

}  // namespace

namespace {

TEST_F(FsPluginTest, QuickWritesOfOneFileApplyInTheOrderMade) {
  // The page may send several writes of one file without waiting between
  // them; the file must end with the last, never an earlier one.
  const std::string file = in_home("shared.json");
  // The second spelling of the same file. No folder sub is created here, so the two agree only
  // once "./" and "sub/.." are resolved; an order kept by the raw text would treat them as two
  // files.
  const std::string same_file = in_home("./sub/../shared.json");
  std::vector<std::string> versions;
  // Each version has its own letter and is 1000 bytes shorter than the one before, from 200000
  // down to 185000. Later writes have less to do and could overtake earlier ones if nothing kept
  // them in order.
  for (int i = 0; i < 16; ++i) versions.push_back(std::string(200000 - i * 1000, static_cast<char>('a' + i)));
  std::mutex order_mutex;
  std::vector<int> order;
  std::atomic<int> failed{0};
  for (int i = 0; i < 16; ++i) {
    // Odd rounds use the second spelling, so each write is followed by one under the other name.
    plugin_.invoke(host_, {"write_text_file", {{"path", i % 2 ? same_file : file}, {"contents", versions[i]}}},
                   [&, i](tovrin_saphel_desktop_lib::CommandOutcome o) {
                     if (!o.ok) ++failed;
                     std::lock_guard lock(order_mutex);
                     // Records the order in which the answers arrive, which must be 0 to 15 like
                     // the calls. The lock is needed because callbacks may run on the host's
                     // threads.
                     order.push_back(i);
                   });
  }
  // A read sent after them sees the last write.
  std::string read_back;
  // Sent while the writes may still be under way, so the read has to queue behind them to see the
  // last version.
  plugin_.invoke(host_, {"read_text_file", {{"path", file}}}, [&](tovrin_saphel_desktop_lib::CommandOutcome o) {
    read_back = o.ok ? o.value.get<std::string>() : o.error;
  });
  // The locals captured by reference may be read only once the threads are joined.
  host_.join();
  EXPECT_EQ(failed, 0);
  std::vector<int> expected(16);
  for (int i = 0; i < 16; ++i) expected[i] = i;
  EXPECT_EQ(order, expected) << "answers out of the order the calls were made";
  EXPECT_TRUE(read_text(file) == versions.back()) << "the file holds an earlier write";
  EXPECT_TRUE(read_back == versions.back()) << "a read after the writes saw an earlier version";
  EXPECT_EQ(snapshot(host_.home()).size(), 1u);  // no temporary file left
}

}  // namespace
