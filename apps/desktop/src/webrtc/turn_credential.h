#pragma once
// The TURN relay's credential, given at run time or at build time. It is
// never written to a log: the notes below only say where it came from or
// why none is used.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin_saphel_desktop_lib::webrtc {

struct TurnCredential {
  std::string value;               // empty: no TURN relay
  std::vector<std::string> notes;  // lines for the log, without the credential
};

// In this order: `from_environment` (the environment's
// SAPHEL_TURN_CREDENTIAL) when not empty; else the first line of `file`
// (without surrounding white space) when the file exists; else `built_in`
// (the build's). A value that is not printable ASCII without spaces, or
// longer than 512 characters, is passed over with a note. When none is
// usable, a note says what that means and how to give one.
TurnCredential find_turn_credential(const char* from_environment, const std::filesystem::path& file,
                                    std::string_view built_in);

// ${XDG_CONFIG_HOME:-$HOME/.config}/<identifier>/turn-credential
std::filesystem::path turn_credential_file(std::string_view identifier);

}  // namespace tovrin_saphel_desktop_lib::webrtc
