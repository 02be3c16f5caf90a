#include "shell/asset_scheme.h"

#include <cstring>
#include <string>

#include "shell/ui_assets.h"

namespace velloran::shell {

namespace {

// The pages hold a bridge with file and git access and render note text as
// HTML, so only the app's own scripts may run: no inline script, no eval.
// Styles stay inline-capable because the editor and React set style attributes.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; worker-src 'self'; connect-src 'self'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' data:; "
    "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'";

void answer(WebKitURISchemeRequest* request, int status, const char* mime, std::string bytes) {
  auto* owned = new std::string(std::move(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_data(
      owned->data(), static_cast<gssize>(owned->size()), [](gpointer) {});
  g_object_set_data_full(G_OBJECT(stream), "velloran-bytes", owned,
                         [](gpointer data) { delete static_cast<std::string*>(data); });
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(owned->size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<AssetBytes> asset = load_asset(path ? path : "/");
  if (!asset) {
    answer(request, 404, "text/plain", "not found");
    return;
  }
  answer(request, 200, asset->mime.c_str(), std::move(asset->bytes));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

bool is_app_uri(const char* uri) {
  const std::size_t n = std::strlen(kAppOrigin);
  return uri && std::strncmp(uri, kAppOrigin, n) == 0 && (uri[n] == '/' || uri[n] == '\0');
}

}  // namespace velloran::shell
