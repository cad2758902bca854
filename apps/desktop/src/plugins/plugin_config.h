#pragma once
// The plugins' configuration, fixed at build time. Kept in this one place so
// that it can follow the application context once that header provides it.
#include <string_view>

namespace tovrin_saphel_desktop_lib::plugins::config {

// The application's identifier: names its data folder and its keychain entry.
inline constexpr std::string_view kIdentifier = "com.halvedrin.tovrinsaphel";
inline constexpr std::string_view kProductName = "TovrinSaphel";
inline constexpr std::string_view kVersion = "0.1.0";

// "updater": where updates are looked up, and the key their signatures are
// checked against (base64 of a minisign public-key file; empty in builds
// without a signing key).
inline constexpr std::string_view kUpdaterEndpoint =
    "https://127.0.0.1:8787/api/updates/{{target}}/{{arch}}/{{current_version}}";
inline constexpr std::string_view kUpdaterPubkey = "";

// "fs": false lets "*" and "?" in scope patterns match names beginning with ".".
inline constexpr bool kFsRequireLiteralLeadingDot = false;

// "shell": whether the shell plugin may open addresses with the default handler.
inline constexpr bool kShellOpen = true;

}  // namespace tovrin_saphel_desktop_lib::plugins::config
