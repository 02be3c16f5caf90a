#include "shell/large_answers.h"

#include <array>
#include <cstdio>
#include <random>

#include <zlib.h>

namespace velloran::shell {

namespace {

// 128 random bits: the address is the only thing that names an answer.
std::string new_token() {
  static thread_local std::random_device device;
  std::array<char, 33> hex{};
  for (int i = 0; i < 4; ++i) std::snprintf(hex.data() + i * 8, 9, "%08x", static_cast<unsigned>(device()));
  return std::string(hex.data(), 32);
}

}  // namespace

std::optional<std::string> gzip_fast(std::string_view text) {
  z_stream stream{};
  // 15 window bits + 16: a gzip wrapper, which the page's decompression stream reads.
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string large_answer_reply(std::string_view token) {
  return "{\"velloranLargeAnswer\":\"" + std::string(token) + "\"}";
}

std::string LargeAnswers::hold(const WebKitWebView* view, std::string text, Clock::time_point now) {
  drop_expired(now);
  std::string token = new_token();
  held_.insert_or_assign(token, Held{view, std::move(text), now});
  return token;
}

std::optional<std::string> LargeAnswers::take(const WebKitWebView* view, std::string_view token,
                                              Clock::time_point now) {
  drop_expired(now);
  const auto found = held_.find(token);
  if (found == held_.end() || found->second.view != view) return std::nullopt;
  std::string text = std::move(found->second.text);
  held_.erase(found);
  return text;
}

void LargeAnswers::forget(const WebKitWebView* view) {
  std::erase_if(held_, [view](const auto& entry) { return entry.second.view == view; });
}

void LargeAnswers::drop_expired(Clock::time_point now) {
  std::erase_if(held_, [now](const auto& entry) { return now - entry.second.since > kUnclaimedLifetime; });
}

}  // namespace velloran::shell
