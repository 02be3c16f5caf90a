#include "shell/asset_scheme.h"

#include <malloc.h>

#include <cstring>
#include <string>

#include "shell/large_answers.h"
#include "shell/ui_assets.h"
#include "vault/vault_images.h"

namespace velloran::shell {

namespace {

// The pages hold a bridge with file and git access and render note text as
// HTML, so only the app's own scripts may run: no inline script, no eval.
// Styles stay inline-capable because the editor and React set style attributes.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; worker-src 'self'; connect-src 'self'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https: velloran://vault; font-src 'self' data:; "
    "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'";

// A vault image is shown by <img>, which never runs script; should one be
// opened as a document anyway (an SVG is XML that may hold script), nothing
// in it runs and it has no origin of its own to act with.
constexpr const char* kVaultFilePolicy = "default-src 'none'; script-src 'none'; style-src 'unsafe-inline'; img-src data:; sandbox";

// Served bytes at least this long are handed back to the system once delivered.
constexpr std::size_t kReleasedAfterServing = 256 * 1024;

void answer(WebKitURISchemeRequest* request, int status, const char* mime, std::string bytes,
            const char* policy = kContentSecurityPolicy) {
  auto* owned = new std::string(std::move(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_data(
      owned->data(), static_cast<gssize>(owned->size()), [](gpointer) {});
  g_object_set_data_full(G_OBJECT(stream), "velloran-bytes", owned, [](gpointer data) {
    auto* bytes = static_cast<std::string*>(data);
    const bool large = bytes->size() >= kReleasedAfterServing;
    delete bytes;
    // The allocator would keep freed megabytes for reuse; a large command
    // answer is rare, so what it held goes back to the system.
    if (large) ::malloc_trim(0);
  });
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(owned->size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", policy);
  // Vault files only: the UI bundle's own assets are typed by their names, and a strict
  // type check there kept the app's stylesheets from applying.
  if (policy == kVaultFilePolicy) soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

bool has_origin(const char* uri, const char* origin) {
  const std::size_t n = std::strlen(origin);
  return uri && std::strncmp(uri, origin, n) == 0 && (uri[n] == '/' || uri[n] == '\0');
}

// The vault-relative path of a vault address: its path decoded, without the
// leading "/"; nothing when it cannot be decoded or holds a NUL.
std::optional<std::string> vault_relative(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path || path[0] != '/') return std::nullopt;
  char* decoded = g_uri_unescape_string(path + 1, nullptr);
  if (!decoded) return std::nullopt;
  std::string relative(decoded);
  g_free(decoded);
  if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
  return relative;
}

void serve_vault_file(WebKitURISchemeRequest* request, const VaultOfView& vault_of) {
  auto refuse = [request](int status, const std::string& text) {
    answer(request, status, "text/plain", text, kVaultFilePolicy);
  };
  const std::optional<std::string> vault = vault_of(webkit_uri_scheme_request_get_web_view(request));
  if (!vault) return refuse(404, "no vault open in this window");
  const std::optional<std::string> relative = vault_relative(request);
  if (!relative) return refuse(400, "bad vault address");
  // Read below the vault folder: no "..", no link leading out, image types only.
  Result<vault::VaultImage> image = vault::read_vault_image(*vault, *relative);
  if (!image) return refuse(404, image.error());
  answer(request, 200, image->content_type.c_str(), std::move(image->bytes), kVaultFilePolicy);
}

struct SchemeContext {
  VaultOfView vault_of;
  LargeAnswers* large_answers;
};

// A held command answer goes only to the view it was made for, and only once.
void serve_large_answer(WebKitURISchemeRequest* request, std::string_view token, LargeAnswers& answers) {
  std::optional<std::string> text = answers.take(webkit_uri_scheme_request_get_web_view(request), token);
  if (!text) return answer(request, 404, "text/plain", "no such answer");
  answer(request, 200, "application/gzip", std::move(*text));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* context = static_cast<SchemeContext*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (has_origin(uri, kVaultOrigin)) {
    serve_vault_file(request, context->vault_of);
    return;
  }
  if (!has_origin(uri, kAppOrigin)) {
    answer(request, 404, "text/plain", "not found");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path && std::string_view(path).starts_with(kLargeAnswerPath)) {
    serve_large_answer(request, std::string_view(path).substr(kLargeAnswerPath.size()), *context->large_answers);
    return;
  }
  std::optional<AssetBytes> asset = load_asset(path ? path : "/");
  if (!asset) {
    answer(request, 404, "text/plain", "not found");
    return;
  }
  answer(request, 200, asset->mime.c_str(), std::move(asset->bytes));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, VaultOfView vault_of, LargeAnswers* large_answers) {
  webkit_web_context_register_uri_scheme(context, kScheme, serve, new SchemeContext{std::move(vault_of), large_answers},
                                         [](gpointer data) { delete static_cast<SchemeContext*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

bool is_app_uri(const char* uri) { return has_origin(uri, kAppOrigin); }

}  // namespace velloran::shell
