/*
 * Asks the update endpoint whether a newer release exists and describes it to the page. "check"
 * fills the address template, fetches it with libsoup, parses the JSON answer and compares its
 * version with current_version_; the result is null or an object describing the release. Failures
 * leave the body as CommandError. The install commands take a separate path that ends in an error.
 * The fields are set at construction and only read afterwards.
 */
#include "plugins/updater_plugin.h"

#include <glib.h>
#include <libsoup/soup.h>
#include <sys/utsname.h>

#include <memory>
#include <sstream>
#include <vector>

#include "plugins/command_args.h"
#include "plugins/glib_handles.h"
#include "plugins/plugin_config.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace {

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes after the inserted text, so a value that contains the pattern is not
  // expanded again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

std::string architecture() {
  struct utsname u {};
  if (uname(&u) != 0) return "unknown";
  std::string machine = u.machine;
  // Maps other spellings to the names used in the address, so "arm64" is asked for as "aarch64".
  if (machine == "amd64") return "x86_64";
  if (machine == "arm64") return "aarch64";
  return machine;
}

std::vector<long> version_parts(const std::string& v) {
  std::vector<long> parts;
  // Drops one leading "v" and anything from the first "-" or "+": "v1.2.3-beta" becomes "1.2.3"
  // and yields 1, 2, 3.
  std::string core = v.substr(v.rfind('v', 0) == 0 ? 1 : 0);
  core = core.substr(0, core.find_first_of("-+"));
  std::istringstream in(core);
  std::string piece;
  while (std::getline(in, piece, '.')) {
    try {
      parts.push_back(std::stol(piece));
    } catch (const std::exception&) {
      // A piece that is not a number, or is too large for long, counts as 0 and keeps its place,
      // so later pieces still line up.
      parts.push_back(0);
    }
  }
  return parts;
}

struct BytesUnref {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};

}  // namespace

bool is_minisign_public_key(const std::string& base64) {
  if (base64.empty()) return false;
  gsize length = 0;
  GCharPtr decoded(reinterpret_cast<gchar*>(g_base64_decode(base64.c_str(), &length)));
  if (!decoded) return false;
  const std::string text(decoded.get(), length);
  std::istringstream lines(text);
  std::string comment, key;
  // The decoded file is read as two lines, and the second is itself base64, hence the second
  // decoding below. This checks the form of the key only.
  std::getline(lines, comment);
  std::getline(lines, key);
  if (comment.rfind("untrusted comment:", 0) != 0 || key.empty()) return false;
  gsize key_length = 0;
  GCharPtr raw(reinterpret_cast<gchar*>(g_base64_decode(key.c_str(), &key_length)));
  return raw && key_length == 42 && raw.get()[0] == 'E' && raw.get()[1] == 'd';
}

int compare_versions(const std::string& a, const std::string& b) {
  auto pa = version_parts(a), pb = version_parts(b);
  // The shorter list is padded with zeros, so "1.2" equals "1.2.0". Parts compare as numbers:
  // "0.10.0" against "0.9.1" is decided by 10 > 9 and gives 1.
  pa.resize(std::max(pa.size(), pb.size()));
  pb.resize(pa.size());
  for (std::size_t i = 0; i < pa.size(); ++i) {
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  }
  return 0;
}

UpdaterPlugin::UpdaterPlugin()
    : UpdaterPlugin(std::string(config::kUpdaterEndpoint), std::string(config::kUpdaterPubkey),
                    std::string(config::kVersion)) {}

UpdaterPlugin::UpdaterPlugin(std::string endpoint_template, std::string pubkey, std::string current_version)
    : endpoint_template_(std::move(endpoint_template)),
      pubkey_(std::move(pubkey)),
      current_version_(std::move(current_version)) {}

std::string UpdaterPlugin::endpoint() const {
  std::string url = endpoint_template_;
  replace_all(url, "{{target}}", "linux");
  replace_all(url, "{{arch}}", architecture());
  replace_all(url, "{{current_version}}", current_version_);
  return url;
}

bool UpdaterPlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  if (call.command == "check") {
    answer_later(host, std::move(reply), [this, call]() -> Json {
      const Args args(call.command, call.args);
      // Checked before any request is made, so a build without a usable key never contacts the
      // endpoint.
      if (!is_minisign_public_key(pubkey_)) {
        throw CommandError("cannot check for updates: this build has no update signing key");
      }
      const std::string url = endpoint();
      GObjectPtr<SoupSession> session(soup_session_new());
      soup_session_set_timeout(session.get(), 30);
      GObjectPtr<SoupMessage> message(soup_message_new("GET", url.c_str()));
      // libsoup returns null when the address cannot be parsed.
      if (!message) throw CommandError("cannot check for updates: bad endpoint " + url);
      GError* raw_error = nullptr;
      // Blocks until the whole body has arrived, which is why this command goes through
      // answer_later.
      std::unique_ptr<GBytes, BytesUnref> body(
          soup_session_send_and_read(session.get(), message.get(), nullptr, &raw_error));
      GErrorPtr error(raw_error);
      if (error) throw CommandError("cannot check for updates: " + std::string(error->message));
      const guint status = soup_message_get_status(message.get());
      if (status == 204) return nullptr;  // no update for this version
      if (status != 200) {
        throw CommandError("cannot check for updates: the server answered " + std::to_string(status));
      }
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
      Json release;
      try {
        // GBytes may give a null pointer for an empty body, which std::string must not receive;
        // the empty text then fails to parse and is reported as not JSON.
        release = Json::parse(std::string(data ? data : "", size));
      } catch (const Json::exception&) {
        throw CommandError("cannot check for updates: the answer is not JSON");
      }
      if (!release.is_object() || !release.contains("version") || !release["version"].is_string()) {
        throw CommandError("cannot check for updates: the answer names no version");
      }
      const std::string version = release["version"];
      // An equal or older version answers null, just as status 204 does, so the page sees one form
      // of "no update".
      if (compare_versions(version, current_version_) <= 0) return nullptr;
      // These fields are optional: one that is missing or not a string becomes null instead of
      // failing the check.
      auto text = [&](const char* key) {
        auto it = release.find(key);
        return it != release.end() && it->is_string() ? Json(*it) : Json(nullptr);
      };
      return Json{{"available", true},     {"currentVersion", current_version_},
                  {"version", version},    {"date", text("pub_date")},
                  {"body", text("notes")}, {"rawJson", release}};
    });
    return true;
  }
  if (call.command == "download" || call.command == "install" || call.command == "download_and_install") {
    answer_now(reply, [&]() -> Json {
      // Built for its check of the arguments, so a malformed call gets that error before the
      // general refusal.
      const Args args(call.command, call.args);
      throw CommandError(
          "updates are not installed by the application on Linux: install the new version "
          "with the system's package manager (nothing was downloaded or installed)");
    });
    return true;
  }
  return false;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
