#pragma once
// Fixed values of the application context that plugins read: the
// application's identity and the configuration of the updater, fs and shell
// plugins. The service and update settings come from config/build-settings.json.
#include <array>
#include <string_view>

#include "build_settings.h"

namespace tovrin_saphel_desktop_lib::context {

inline constexpr std::string_view kProductName = "TovrinSaphel";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.halvedrin.tovrinsaphel";
inline constexpr std::string_view kPackageName = "tovrin-saphel-desktop";
inline constexpr std::string_view kPackageDescription = "TovrinSaphel Desktop App";

// host[:port] of the service API and of the maker's web site.
inline constexpr std::string_view kServiceOrigin = build_settings::kServiceOrigin;
inline constexpr std::string_view kWebOrigin = build_settings::kWebOrigin;

// updater: where updates are looked up ({{target}}, {{arch}} and
// {{current_version}} are filled in by the updater) and the minisign public
// key (base64 of the key file's text) that signs them.
inline constexpr std::array<std::string_view, 1> kUpdaterEndpoints = {build_settings::kUpdateEndpoint};
inline constexpr std::string_view kUpdaterPubkey = build_settings::kUpdatePubkey;

// fs: "*" and "?" in scope patterns also match names that begin with ".".
inline constexpr bool kFsRequireLiteralLeadingDot = false;

// shell: the shell plugin may open addresses with the system's default handler.
inline constexpr bool kShellOpen = true;

}  // namespace tovrin_saphel_desktop_lib::context
