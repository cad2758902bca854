#include "shell/asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "gobject_ptr.h"
#include "shell/assets.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
bool starts_with_origin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& app = *static_cast<const AppContext*>(data);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!starts_with_origin(uri, kAssetOrigin) || app.assets == nullptr) {
    fail(request, "asset not found: " + std::string(uri));
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetAnswer result = answer_asset_request(*app.assets, app.csp, path != nullptr ? path : "/");
  if (!result.response) {
    std::fprintf(stderr, "[shell] %s\n", result.error.c_str());
    fail(request, result.error);
    return;
  }
  const AssetResponse& response = *result.response;
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> reply(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
  webkit_uri_scheme_response_set_content_type(reply.get(), response.content_type.c_str());
  webkit_uri_scheme_response_set_status(reply.get(), 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
  if (response.csp) soup_message_headers_append(headers, "Content-Security-Policy", response.csp->c_str());
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}
}  // namespace

bool is_own_address(std::string_view uri) {
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  if (uri.starts_with("blob:")) uri.remove_prefix(5);
  return starts_with_origin(uri, kAssetOrigin);
}

void register_asset_scheme(WebKitWebContext* context, const AppContext& app) {
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), answer,
                                         const_cast<AppContext*>(&app), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAssetScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAssetScheme).c_str());
}

}  // namespace tovrin_saphel_desktop_lib::shell
