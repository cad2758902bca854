// Calls that come as a request with a body (a worker's writes of a file's
// text): the route's key, method and call checks, then the same capability
// and file-scope checks as through the channel, on real files.
#include "shell/call_route.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "../plugins/fake_plugin_host.h"
#include "plugins/fs_plugin.h"
#include "test_key.h"

namespace app = tovrin_saphel_desktop_lib;
namespace shell = app::shell;
using app::Json;

namespace {
using shell_tests::kKey;

// encodeURIComponent's form of a text: what the page's worker puts in the address.
std::string escaped(const std::string& text) {
  // With no extra characters allowed, everything but letters, digits and - . _ ~ is escaped,
  // including & and =, so the JSON cannot end its query field early. FALSE has the bytes of
  // non-ASCII text escaped as well. The result is allocated by GLib and must be freed with g_free.
  gchar* out = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result(out);
  g_free(out);
  return result;
}

class CallRoute : public ::testing::Test {
 protected:
  // router_ was already given plugins_ while it was still empty, since members are initialised
  // before this body runs. The fixture therefore relies on the router seeing what is added to the
  // vector later.
  CallRoute() { plugins_.push_back(std::make_unique<app::plugins::FsPlugin>()); }

  std::string in_home(const std::string& rel) const { return (host_.home() / rel).string(); }

  // The default is the derived key that the route accepts; the refusal cases pass another one.
  static std::string query(const Json& call, const std::string& key = shell::call_route_key(kKey)) {
    return "key=" + escaped(key) + "&call=" + escaped(call.dump());
  }
  static Json write_call(const std::string& path, bool append, const Json& extra = Json::object()) {
    Json args{{"path", path}, {"options", {{"append", append}}}};
    // Merges extra into args itself, so that "within" stands beside "path" and not inside
    // "options".
    args.update(extra);
    return {{"cmd", "plugin:fs|write_text_file"}, {"args", args}};
  }

  // Sends one request and waits for its single answer.
  shell::CallRouteAnswer send(const std::string& query, std::optional<std::string> body, const char* method = "POST") {
    // Promise and counter are shared with the callback, because an answer may still come after
    // send() has given up and returned.
    auto promise = std::make_shared<std::promise<shell::CallRouteAnswer>>();
    auto answers = std::make_shared<std::atomic<int>>(0);
    auto future = promise->get_future();
    shell::answer_call_route(router_, kKey, method, query, std::move(body),
                             [promise, answers](shell::CallRouteAnswer answer) {
                               // Setting a promise twice throws, so the first answer alone sets it
                               // and any further one is just counted.
                               if (answers->fetch_add(1) == 0) promise->set_value(std::move(answer));
                             });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return {0, ""};
    }
    // The count is read after the join, to give a second answer time to show up.
    host_.join();
    EXPECT_EQ(answers->load(), 1) << "answered more than once";
    return future.get();
  }

  saphel_test::FakePluginHost host_;
  std::vector<std::unique_ptr<app::Plugin>> plugins_;
  shell::EventHub events_;
  std::shared_ptr<shell::ManagedState> state_ = std::make_shared<shell::ManagedState>();
  shell::AppHandle handle_{state_};
  shell::CommandRouter router_{kKey, plugins_, events_, nullptr, host_, handle_};
};
}  // namespace

TEST_F(CallRoute, PartsAppendedInOrderMakeTheFileByteForByte) {
  const std::string folder = in_home("workspace/maps");
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/.a.mundus.tmp-x1";
  // The parts hold two-byte and four-byte UTF-8 characters and a long middle of 300000 bytes. No
  // character is split between two parts, so each body is valid UTF-8 by itself.
  const std::vector<std::string> parts = {"{\"name\":\"Vale \xC3\xA9t\xC3\xA9\",", std::string(300000, 'h'),
                                          "\"tail\":\"\xF0\x9F\x97\xBA\"}"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first part goes without append and starts the file, the later ones are added to its end.
    // Each request is answered before the next is sent, which keeps them in order.
    const auto answer = send(query(write_call(file, i > 0, {{"within", in_home("workspace")}})), parts[i]);
    EXPECT_EQ(answer.status, 200) << answer.text;
    // The command has no result to return, and the route gives that as the JSON text null.
    EXPECT_EQ(answer.text, "null");
  }
  EXPECT_EQ(saphel_test::read_text(file), parts[0] + parts[1] + parts[2]);
  // Without append the text replaces the file whole.
  EXPECT_EQ(send(query(write_call(file, false)), "again").status, 200);
  EXPECT_EQ(saphel_test::read_text(file), "again");
}

TEST_F(CallRoute, RefusedRequestsWriteNothing) {
  std::filesystem::create_directories(in_home("workspace/maps"));
  const std::string inside = in_home("workspace/maps/a.mundus");
  const std::string outside = (host_.root() / "elsewhere.mundus").string();
  struct Case {
    std::string name;
    std::string query;
    // No value stands for a body that was over the limit and is answered with 413; an empty string
    // is a body that is there but has no bytes.
    std::optional<std::string> body;
    const char* method;
    int status;
    std::string error;  // a part of the answer's text
  };
  // The statuses tell the stages apart: 405 for the method, 413 for the size, 400 for a request
  // that cannot be read, 403 for the key, 404 for a command that takes no text, and 500 once the
  // command itself refuses. The channel's own key is refused as well. In "\xC3\x28" the first byte
  // announces a two-byte character and the second cannot continue it. "workspace/../../" climbs
  // one level above home.
  const Case cases[] = {
      {"a read", query(write_call(inside, false)), "x", "GET", 405, "POST"},
      {"too large", query(write_call(inside, false)), std::nullopt, "POST", 413, "larger than"},
      {"no key", "call=" + escaped(write_call(inside, false).dump()), "x", "POST", 400, "no key"},
      {"the invoke key itself", query(write_call(inside, false), kKey), "x", "POST", 403, "key is refused"},
      {"a wrong key", query(write_call(inside, false), std::string(64, '0')), "x", "POST", 403, "key is refused"},
      {"a call that is no JSON", "key=" + escaped(shell::call_route_key(kKey)) + "&call=%7Bcmd", "x", "POST", 400,
       "not the JSON"},
      {"a command without a text", query({{"cmd", "plugin:fs|remove"}, {"args", {{"path", inside}}}}), "", "POST", 404,
       "takes no text body"},
      {"a command refused by the capability", query({{"cmd", "plugin:fs|lstat"}, {"args", {{"path", inside}}}}), "",
       "POST", 404, "takes no text body"},
      {"a text that is not UTF-8", query(write_call(inside, false)), std::string("\xC3\x28"), "POST", 400, "not UTF-8"},
      {"a path outside the file scope", query(write_call(outside, false)), "x", "POST", 500, "forbidden path"},
      {"a path leading out through ..", query(write_call(in_home("workspace/../../elsewhere.mundus"), false)), "x",
       "POST", 500, "forbidden path"},
      {"a path outside the call's folder",
       query(write_call(in_home("other/a.mundus"), false, {{"within", in_home("workspace")}})), "x", "POST", 500,
       "forbidden path"},
      {"a relative path", query(write_call("maps/a.mundus", false)), "x", "POST", 500, "forbidden path"},
  };
  for (const auto& c : cases) {
    const auto answer = send(c.query, c.body, c.method);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.text;
    EXPECT_NE(answer.text.find(c.error), std::string::npos) << c.name << ": " << answer.text;
  }
  // workspace/maps exists, so a write let through by mistake would have left a file here. The
  // folder "other" must not have been created either.
  EXPECT_FALSE(std::filesystem::exists(inside));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(host_.home() / "other"));
}

TEST_F(CallRoute, AFailedWriteAnswersWithTheReasonAndKeepsTheFile) {
  const std::filesystem::path folder = host_.home() / "workspace/maps";
  std::filesystem::create_directories(folder);
  saphel_test::write_text(folder / "a.mundus", "kept");
  // A folder where the file should be, and a folder that cannot be written to.
  std::filesystem::create_directories(folder / "b.mundus");
  // Opening a folder for writing fails whatever the user's rights, so this case also holds when
  // the tests run as root.
  const auto into_folder = send(query(write_call((folder / "b.mundus").string(), true)), "text");
  EXPECT_EQ(into_folder.status, 500);
  EXPECT_NE(into_folder.text.find("cannot write"), std::string::npos) << into_folder.text;
  // A file where a folder should be.
  const auto under_file = send(query(write_call((folder / "a.mundus" / ".x.tmp").string(), true)), "text");
  EXPECT_EQ(under_file.status, 500);
  EXPECT_NE(under_file.text.find("cannot write"), std::string::npos) << under_file.text;
  // Root may write despite the permission bits, so for root mode 0555 would not make the write
  // fail. The mode is set back right after the request, before any check, because files cannot be
  // deleted from a folder without write permission.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto refused = send(query(write_call((folder / ".a.mundus.tmp-x").string(), true)), "text");
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(refused.status, 500);
    EXPECT_NE(refused.text.find("cannot write"), std::string::npos) << refused.text;
    EXPECT_FALSE(std::filesystem::exists(folder / ".a.mundus.tmp-x"));
  }
  // Looked at after all the failures, including the one that used a.mundus as if it were a folder.
  EXPECT_EQ(saphel_test::read_text(folder / "a.mundus"), "kept");
}

TEST(CallRouteKey, IsMadeFromTheInvokeKeyAndDiffersFromIt) {
  const std::string key = shell::call_route_key(kKey);
  // The same input must give the same key each time, since it is computed separately for the page
  // and for the check of a request.
  EXPECT_EQ(key, shell::call_route_key(kKey));
  EXPECT_NE(key, shell::call_route_key("another key of twenty"));
  // The derived key is visible to the page, so it must not contain the invoke key.
  EXPECT_EQ(key.find(kKey), std::string::npos);
  EXPECT_EQ(key.size(), 64u);
}
