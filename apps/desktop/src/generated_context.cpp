// The application context, fixed at build time.
#include "context.h"
#include "embedded_assets.h"
#include "lib.h"
#include "window_icon.h"

namespace tovrin_saphel_desktop_lib {

namespace {
// Origins on the local machine that belong to the shell itself.
constexpr std::string_view kCommandOrigin = "http://ipc.localhost";
constexpr std::string_view kAssetOrigin = "http://asset.localhost";

// Builds the value of connect-src as one space-separated list. Each appended piece brings its own
// leading space, since two sources run together would be read as one. The nested loops pair both
// schemes with both origins, giving four entries: https for service and web, then wss for service
// and web.
std::string connect_sources() {
  std::string s = "ipc: ";
  s += kCommandOrigin;
  for (std::string_view scheme : {"https://", "wss://"}) {
    for (std::string_view origin : {context::kServiceOrigin, context::kWebOrigin}) {
      s.append(" ").append(scheme).append(origin);
    }
  }
  s += " http://127.0.0.1:* ws://127.0.0.1:* http://localhost:* ws://localhost:*";
  // The page fetches its own files too (the WebAssembly module, lazily
  // loaded data); without 'self' here the policy would refuse them.
  s += " 'self'";
  return s;
}
}  // namespace

// Fills the context from compile-time constants and embedded data only, so start-up can run it on
// a separate thread before the event loop.
shell::AppContext generate_context() {
  shell::AppContext c;
  c.identity = {std::string(context::kProductName), std::string(context::kVersion), std::string(context::kIdentifier),
                std::string(context::kPackageName), std::string(context::kPackageDescription)};

  c.icon = {generated::kWindowIconSize, generated::kWindowIconSize, generated::window_icon_rgba()};

  shell::WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = "TOVRIN;SAPHEL";
  main.width = 1400;
  main.height = 900;
  main.min_width = 800;
  main.min_height = 600;
  main.center = false;
  c.windows.push_back(std::move(main));

  c.csp = shell::ContentSecurityPolicy{
      {"default-src", "'self' customprotocol: asset:"},
      {"script-src", "'self' 'wasm-unsafe-eval'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' asset: " + std::string(kAssetOrigin) + " blob: data: https:"},
      {"font-src", "'self' data:"},
      {"media-src", "'self' blob:"},
      {"worker-src", "'self' blob:"},
      {"connect-src", connect_sources()},
  };

  // Built as an explicit array so that a single endpoint still reaches the updater as a list. In
  // the braces below, nlohmann::json turns a list of pairs that each start with a string into an
  // object: {{"open", true}} becomes {"open": true}.
  Json endpoints = Json::array();
  for (auto endpoint : context::kUpdaterEndpoints) endpoints.push_back(std::string(endpoint));
  c.plugins = Json{
      {"updater", {{"endpoints", endpoints}, {"pubkey", std::string(context::kUpdaterPubkey)}}},
      {"fs", {{"requireLiteralLeadingDot", context::kFsRequireLiteralLeadingDot}}},
      {"shell", {{"open", context::kShellOpen}}},
  };
  // Only the table's address is stored, so the table must outlive the context.
  c.assets = &generated::embedded_assets();
  return c;
}

}  // namespace tovrin_saphel_desktop_lib
