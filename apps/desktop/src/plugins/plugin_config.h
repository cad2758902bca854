#pragma once
// The plugins' configuration, as fixed in the application context.
#include <string_view>

#include "context.h"

namespace tovrin_saphel_desktop_lib::plugins::config {

// The application's identifier: names its data folder and its keychain entry.
inline constexpr std::string_view kIdentifier = context::kIdentifier;
inline constexpr std::string_view kProductName = context::kProductName;
inline constexpr std::string_view kVersion = context::kVersion;

// "updater": where updates are looked up, and the key their signatures are
// checked against (base64 of a minisign public-key file).
inline constexpr std::string_view kUpdaterEndpoint = context::kUpdaterEndpoints[0];
inline constexpr std::string_view kUpdaterPubkey = context::kUpdaterPubkey;

// "fs": false lets "*" and "?" in scope patterns match names beginning with ".".
inline constexpr bool kFsRequireLiteralLeadingDot = context::kFsRequireLiteralLeadingDot;

// "shell": whether the shell plugin may open addresses with the default handler.
inline constexpr bool kShellOpen = context::kShellOpen;

}  // namespace tovrin_saphel_desktop_lib::plugins::config
