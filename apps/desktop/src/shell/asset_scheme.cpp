/*
 * Answers the web view's requests on the custom scheme. answer() receives each one and splits
 * them: the call route goes to the command router and is finished later on the main thread, other
 * paths under our origin are served at once from the embedded assets, and the rest fail.
 * SchemeParts carries what the callback needs from registration onwards. The origin test that
 * guards requests also decides which addresses is_own_address accepts.
 */
#include "shell/asset_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <optional>
#include <string>

#include "gobject_ptr.h"
#include "shell/assets.h"
#include "shell/call_route.h"
#include "shell/main_queue.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
// A bare prefix test would also accept longer host names. With the origin cut off, "/app.js"
// passes, while "2/app.js", left over from a host that merely starts with the same letters, does
// not; a port is turned down the same way.
bool starts_with_origin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// Every failure carries the code G_IO_ERROR_NOT_FOUND, so only the message tells a missing asset
// from one that could not be unpacked.
void fail(WebKitURISchemeRequest* request, const std::string& message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// What the scheme answers from: the assets, and the router of calls that come with a body.
struct SchemeParts {
  const AppContext& app;
  // May be null; the call route is then not served and its path is looked up like an asset's.
  CommandRouter* router;
  // An owned copy, since the key arrives as a view that need not outlive the registration.
  std::string invoke_key;
};

// The request's body, or nothing when it holds more than the route takes.
// The body a page sends is in memory already: reading it does not wait.
std::optional<std::string> request_body(WebKitURISchemeRequest* request) {
  std::string body;
  GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  // No stream means an empty body, which differs from the nullopt given for one that is too large.
  if (!stream) return body;
  char buffer[1 << 16];
  for (;;) {
    gssize n = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    // Checked before appending, so body never grows past the limit; a body of exactly
    // kMaxCallBodyBytes is accepted.
    if (body.size() + static_cast<std::size_t>(n) > kMaxCallBodyBytes) return std::nullopt;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return body;
}

// Finishes the request on the main thread with the call's answer.
void finish_call(WebKitURISchemeRequest* request, const CallRouteAnswer& answer) {
  // g_bytes_new copies the text and the stream takes its own reference, so both answer and this
  // reference may go before WebKit has read the stream.
  GBytes* bytes = g_bytes_new(answer.text.data(), answer.text.size());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> reply(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.text.size())));
  const char* type = answer.status == 200 ? "application/json" : "text/plain; charset=utf-8";
  webkit_uri_scheme_response_set_content_type(reply.get(), type);
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

void answer_call(WebKitURISchemeRequest* request, const SchemeParts& parts) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const auto mark = uri.find('?');
  const std::string_view query = mark == std::string_view::npos ? std::string_view() : uri.substr(mark + 1);
  // Stays without a value for a method other than POST as well as for an oversized body; the
  // method is passed along beside it.
  std::optional<std::string> body;
  if (method != nullptr && std::string_view(method) == "POST") body = request_body(request);
  // The answer may come after this handler has returned, so the request needs a reference of its
  // own until then. Whichever thread the answer comes on, post_to_main takes it to the main
  // thread, where WebKit objects have to be used.
  auto held = std::shared_ptr<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                                      [](WebKitURISchemeRequest* r) { g_object_unref(r); });
  answer_call_route(*parts.router, parts.invoke_key, method != nullptr ? method : "", query, std::move(body),
                    [held](CallRouteAnswer answer) {
                      post_to_main([held, answer = std::move(answer)] { finish_call(held.get(), answer); });
                    });
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& parts = *static_cast<const SchemeParts*>(data);
  const AppContext& app = parts.app;
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const char* request_path = webkit_uri_scheme_request_get_path(request);
  // Tested before the assets, so calls work even when app.assets is null. The path excludes the
  // query, which answer_call reads from the full address.
  if (parts.router != nullptr && starts_with_origin(uri, kAssetOrigin) && request_path != nullptr &&
      std::string_view(request_path) == kCallRoutePath) {
    answer_call(request, parts);
    return;
  }
  // The scheme is registered for every host, so an address with another host also arrives here and
  // must be turned away.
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
  // csp is set only for keys ending in ".html", so scripts, styles and images go out without a
  // policy.
  if (response.csp) soup_message_headers_append(headers, "Content-Security-Policy", response.csp->c_str());
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}
}  // namespace

bool is_own_address(std::string_view uri) {
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  // A blob address wraps the origin that created it: without its five-character prefix it can take
  // the same test. One made by an opaque origin starts with "null" there and is rejected.
  if (uri.starts_with("blob:")) uri.remove_prefix(5);
  return starts_with_origin(uri, kAssetOrigin);
}

void register_asset_scheme(WebKitWebContext* context, const AppContext& app, CommandRouter* router,
                           std::string_view invoke_key) {
  // The context keeps the SchemeParts pointer and frees it through the last callback. The scheme
  // is copied into a std::string because a string_view does not promise a terminating zero.
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), answer,
                                         new SchemeParts{app, router, std::string(invoke_key)},
                                         [](gpointer parts) { delete static_cast<SchemeParts*>(parts); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marked secure so that the page is not treated as insecure content, and CORS-enabled so that
  // cross-origin requests to the scheme are possible.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAssetScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAssetScheme).c_str());
}

}  // namespace tovrin_saphel_desktop_lib::shell
