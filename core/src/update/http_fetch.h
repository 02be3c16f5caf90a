#pragma once
// Downloads over HTTPS with libsoup 3, on the calling thread. Plain HTTP is
// allowed only to a loopback address (tests). Redirects are followed by hand,
// so every hop passes the same address rule. A connection that stops
// answering fails after the I/O timeout instead of hanging.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velloran::update {

struct FetchRequest {
  std::string url;
  std::string what;             // names the download in messages: "the update manifest"
  std::uint64_t max_bytes = 0;  // a larger answer is refused
};

/// Takes each piece of the body as it arrives; an error stops the download.
using BodySink = std::function<Status(std::string_view piece)>;
/// Told the bytes received so far and the announced total (0 when unknown).
using ProgressSink = std::function<void(std::uint64_t received, std::uint64_t total)>;

/// Refuses an address that is not https, or http to a loopback host.
Status check_address(const std::string& url);

/// The I/O timeout in seconds: VELLORAN_UPDATE_TIMEOUT when set to a positive number, else 30.
unsigned io_timeout_seconds();

Status fetch(const FetchRequest& request, const BodySink& body, const ProgressSink& progress = {});

/// The whole body as text.
Result<std::string> fetch_text(const FetchRequest& request);

}  // namespace velloran::update
