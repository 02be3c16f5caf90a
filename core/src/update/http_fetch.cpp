/*
 * Downloads one address with a blocking GET and hands the body to a sink piece by piece. Each hop
 * of a redirect chain goes back through the same address check before a request is sent, and only
 * a 200 answer reaches the read loop. Size limits are applied twice, to the announced length and
 * to the bytes that arrive. The sink may already hold data when a later step fails, so what it
 * took counts only once the fetch has returned success.
 */
#include "update/http_fetch.h"

#include <libsoup/soup.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace velloran::update {

namespace {

// Hops count from 0, so five redirects are followed: a redirect answer at hop 5, the sixth
// request, ends in an error.
constexpr int kMaxRedirects = 5;
constexpr std::size_t kPieceBytes = 64 * 1024;

template <class T>
using GObjectPtr = std::unique_ptr<T, decltype([](T* p) { if (p) g_object_unref(p); })>;
using UriPtr = std::unique_ptr<GUri, decltype([](GUri* p) { if (p) g_uri_unref(p); })>;
using ErrorPtr = std::unique_ptr<GError, decltype([](GError* p) { if (p) g_error_free(p); })>;

// libsoup sessions belong to the thread-default main context of the thread
// that made them; a private context keeps a download on a worker thread off
// the GUI's main loop.
class ThreadContext {
 public:
  // Push and pop must pair up on one thread. In fetch this object is declared before the session,
  // so the session is destroyed while its context still exists.
  ThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~ThreadContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

 private:
  GMainContext* context_;
};

bool is_loopback_host(const char* host) {
  if (host == nullptr) return false;
  const std::string name = host;
  if (name == "localhost" || name == "::1" || name == "[::1]") return true;
  GInetAddress* address = g_inet_address_new_from_string(host);
  if (address == nullptr) return false;
  const bool loopback = g_inet_address_get_is_loopback(address);
  g_object_unref(address);
  return loopback;
}

Result<UriPtr> parse_address(const std::string& url) {
  GError* raw = nullptr;
  UriPtr uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, &raw));
  ErrorPtr error(raw);
  // Text can parse as a URI and still have no host, as "mailto:x" does; the later steps need one.
  if (!uri || g_uri_get_host(uri.get()) == nullptr) return Error{"\"" + url + "\" is not a web address"};
  const std::string scheme = g_uri_get_scheme(uri.get());
  if (scheme == "https") return uri;
  if (scheme == "http" && is_loopback_host(g_uri_get_host(uri.get()))) return uri;
  return Error{"updates are downloaded only over https, not from " + url};
}

// Needs a non-null error, since its message is read for everything but a timeout.
std::string failure(const FetchRequest& request, const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return "the update server did not answer in time (" + request.what + ")";
  }
  return "could not download " + request.what + ": " + error->message;
}

}  // namespace

Status check_address(const std::string& url) {
  Result<UriPtr> uri = parse_address(url);
  if (!uri) return std::move(uri).take_error();
  return {};
}

unsigned io_timeout_seconds() {
  if (const char* text = std::getenv("VELLORAN_UPDATE_TIMEOUT")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 3600. "45" is taken; "30s", "0" and "3601" fall
    // back to 30.
    if (end != text && *end == '\0' && value > 0 && value <= 3600) return static_cast<unsigned>(value);
  }
  return 30;
}

Status fetch(const FetchRequest& request, const BodySink& body, const ProgressSink& progress) {
  ThreadContext thread_context;
  const unsigned timeout = io_timeout_seconds();
  GObjectPtr<SoupSession> session(soup_session_new_with_options("timeout", timeout, "idle-timeout", timeout,
                                                                "user-agent", "Velloran-Notes", nullptr));
  // The archive's bytes are what the signature covers: never decoded on the way.
  soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);

  std::string address = request.url;
  for (int hop = 0;; ++hop) {
    Result<UriPtr> uri = parse_address(address);
    if (!uri) return std::move(uri).take_error();
    // A loopback address is reached directly, without the system's proxy.
    if (is_loopback_host(g_uri_get_host(uri->get()))) soup_session_set_proxy_resolver(session.get(), nullptr);
    GObjectPtr<SoupMessage> message(soup_message_new_from_uri("GET", uri->get()));
    // Without this flag libsoup would follow redirects itself, and their targets would never pass
    // parse_address.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    GError* raw = nullptr;
    GObjectPtr<GInputStream> stream(soup_session_send(session.get(), message.get(), nullptr, &raw));
    ErrorPtr error(raw);
    if (!stream) return Error{failure(request, error.get())};

    const unsigned status = soup_message_get_status(message.get());
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    if (SOUP_STATUS_IS_REDIRECTION(status)) {
      const char* location = soup_message_headers_get_one(headers, "Location");
      if (location == nullptr || hop >= kMaxRedirects) {
        return Error{"could not download " + request.what + ": too many or broken redirects"};
      }
      GError* resolve_raw = nullptr;
      char* next = g_uri_resolve_relative(address.c_str(), location, G_URI_FLAGS_NONE, &resolve_raw);
      ErrorPtr resolve_error(resolve_raw);
      if (next == nullptr) return Error{"could not download " + request.what + ": a redirect to a bad address"};
      address = next;
      g_free(next);
      continue;
    }
    if (status != SOUP_STATUS_OK) {
      const char* reason = soup_message_get_reason_phrase(message.get());
      return Error{"could not download " + request.what + ": the server answered " + std::to_string(status) +
                   (reason && *reason ? std::string(" ") + reason : std::string())};
    }

    const goffset announced = soup_message_headers_get_content_length(headers);
    // A missing length and a length of zero both become 0, which means unknown from here on and
    // switches off the completeness check below.
    const std::uint64_t total = announced > 0 ? static_cast<std::uint64_t>(announced) : 0;
    if (total > request.max_bytes) return Error{request.what + " is larger than expected"};
    std::uint64_t received = 0;
    // Reused for every read, so a sink must copy what it wants to keep before it returns.
    std::string piece(kPieceBytes, '\0');
    if (progress) progress(0, total);
    for (;;) {
      GError* read_raw = nullptr;
      const gssize count = g_input_stream_read(stream.get(), piece.data(), piece.size(), nullptr, &read_raw);
      ErrorPtr read_error(read_raw);
      if (count < 0) {
        // With an announced length, a read error other than a timeout is reported as a cut-off
        // download; otherwise the error's own text is shown.
        if (total != 0 && !g_error_matches(read_error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
          return Error{"the download of " + request.what + " was cut short"};
        }
        return Error{failure(request, read_error.get())};
      }
      if (count == 0) break;
      received += static_cast<std::uint64_t>(count);
      // Checked before the piece is handed on, so the sink never gets more than max_bytes even
      // when no length was announced.
      if (received > request.max_bytes) return Error{request.what + " is larger than expected"};
      if (Status taken = body(std::string_view(piece.data(), static_cast<std::size_t>(count))); !taken) return taken;
      if (progress) progress(received, total);
    }
    // A stream can end early without a read error; only the comparison with the announced length
    // shows it.
    if (total != 0 && received != total) return Error{"the download of " + request.what + " was cut short"};
    return {};
  }
}

Result<std::string> fetch_text(const FetchRequest& request) {
  std::string text;
  Status fetched = fetch(request, [&](std::string_view piece) -> Status {
    text.append(piece);
    return {};
  });
  if (!fetched) return std::move(fetched).take_error();
  return text;
}

}  // namespace velloran::update
