/*
 * Picks the TURN credential from up to three sources and works out where its file lies. Each
 * candidate passes the same check, the first usable one ends the search, and a refused one leaves
 * a note and lets the search go on. The notes gather in the result in the order the sources were
 * tried, so a credential that was found can still come with notes.
 */
#include "webrtc/turn_credential.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace tovrin_saphel_desktop_lib::webrtc {

namespace {

// Inclusive: 512 bytes pass and 513 do not. The note in find_turn_credential spells the number
// out, so change both together.
constexpr std::size_t kMaxLength = 512;

// Bytes from 0x80 up fail whether char is signed (below 0x21) or unsigned (above 0x7e).
bool usable(std::string_view value) {
  if (value.empty() || value.size() > kMaxLength) return false;
  for (const char c : value)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// For " ab\r", first is 1 and last is 2, so two characters from index 1 are kept: "ab".
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The file's first line, or nullopt when there is no such file.
std::optional<std::string> first_line(const std::filesystem::path& file, std::vector<std::string>& notes) {
  struct stat info {};
  if (file.empty() || ::stat(file.c_str(), &info) != 0) return std::nullopt;
  // Loose permissions only add a note; the file is still read.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    notes.push_back(file.string() + " can be read by other users: make it readable by you alone (chmod 600)");
  std::ifstream in(file);
  if (!in) {
    notes.push_back("cannot read " + file.string());
    return std::nullopt;
  }
  // An empty file yields an empty string, not nullopt, so the caller notes it as unusable.
  std::string line;
  std::getline(in, line);
  return trimmed(line);
}

}  // namespace

TurnCredential find_turn_credential(const char* from_environment, const std::filesystem::path& file,
                                    std::string_view built_in) {
  TurnCredential found;
  auto take = [&](std::string_view value, const std::string& source) {
    if (usable(value)) {
      found.value = std::string(value);
      return true;
    }
    // Names the source but leaves the value out, which keeps the credential out of the log.
    found.notes.push_back("the TURN credential from " + source +
                          " is not usable (printable ASCII without spaces, at most 512 characters) and is ignored");
    return false;
  };
  // An empty variable counts as unset and is passed over without a note.
  if (from_environment != nullptr && *from_environment != '\0' &&
      take(from_environment, "the environment's SAPHEL_TURN_CREDENTIAL"))
    return found;
  if (auto line = first_line(file, found.notes); line && take(*line, file.string())) return found;
  if (!built_in.empty() && take(built_in, "the build")) return found;
  found.notes.push_back(
      "no TURN credential is set: without a relay, peers behind strict NATs or firewalls cannot connect "
      "(set SAPHEL_TURN_CREDENTIAL, or write the credential into " +
      file.string() + ")");
  return found;
}

std::filesystem::path turn_credential_file(std::string_view identifier) {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // The base-directory rules ignore a relative XDG_CONFIG_HOME.
  if (config_home != nullptr && *config_home == '/') {
    base = config_home;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "") / ".config";
  }
  return base / identifier / "turn-credential";
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
