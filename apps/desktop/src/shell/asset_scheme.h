#pragma once
// The custom scheme that serves the embedded assets to the web view. Our
// origin is "saphel://localhost".
#include <string_view>

#include "shell/app_context.h"
#include "shell/command_router.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace tovrin_saphel_desktop_lib::shell {

inline constexpr std::string_view kAssetScheme = "saphel";
inline constexpr std::string_view kAssetOrigin = "saphel://localhost";

// True for addresses of our own origin (and the blank documents and blob
// addresses it creates), the only ones a frame may navigate to.
bool is_own_address(std::string_view uri);

// Registers the scheme on `context`; `app` and `router` must outlive the
// context. With a router (and its invoke key), the scheme also answers calls
// that come with a body (see call_route.h).
void register_asset_scheme(WebKitWebContext* context, const AppContext& app, CommandRouter* router = nullptr,
                           std::string_view invoke_key = {});

}  // namespace tovrin_saphel_desktop_lib::shell
