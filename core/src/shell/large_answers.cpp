/*
 * Turns a command's output into either plain text or a gzip stream, and keeps large results until
 * their page collects them. gather_answer receives the text in pieces and switches to compression
 * once the size limit is reached. LargeAnswers then stores the bytes under a random token, and
 * large_answer_reply wraps that token in the small JSON object sent in their place. Expired
 * entries are swept out whenever an answer is held or taken, not by a timer.
 */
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
  // Four values of eight hex digits fill 32 characters; each terminating NUL is overwritten by the
  // next value, and the last one lands in the 33rd slot.
  for (int i = 0; i < 4; ++i) std::snprintf(hex.data() + i * 8, 9, "%08x", static_cast<unsigned>(device()));
  return std::string(hex.data(), 32);
}

// Compresses what it is given into `out` as it comes.
class GzipStream {
 public:
  GzipStream() {
    // 15 window bits + 16: a gzip wrapper, which the page's decompression stream reads.
    ready_ = deflateInit2(&stream_, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~GzipStream() {
    if (ready_) deflateEnd(&stream_);
  }
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  bool add(std::string_view text, std::string& out) { return ready_ && run(text, Z_NO_FLUSH, out); }
  bool finish(std::string& out) { return ready_ && run({}, Z_FINISH, out); }

 private:
  // Feeds one piece to deflate and drains the output in 64 KiB steps. A completely filled buffer
  // may mean more output is waiting, so the loop goes round again.
  bool run(std::string_view text, int flush, std::string& out) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream_.avail_in = static_cast<uInt>(text.size());
    std::array<Bytef, 64 * 1024> buffer;
    for (;;) {
      stream_.next_out = buffer.data();
      stream_.avail_out = static_cast<uInt>(buffer.size());
      const int status = deflate(&stream_, flush);
      if (status == Z_STREAM_ERROR) return false;
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream_.avail_out);
      // Tested before the buffer error below, because an empty piece, or a repeat call with
      // nothing left to write, reports Z_BUF_ERROR although all is well.
      if (flush == Z_FINISH ? status == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0) return true;
      if (status == Z_BUF_ERROR && stream_.avail_out != 0) return false;
    }
  }

  // Zeroed so that zlib uses its default allocators.
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::optional<AnswerBytes> gather_answer(const JsonProducer& write) {
  AnswerBytes answer;
  std::optional<GzipStream> gzip;
  bool failed = false;
  write([&](std::string_view piece) {
    if (failed) return;
    if (!gzip) {
      answer.bytes.append(piece);
      // With two pieces of 300 KiB, the first stays plain; the second brings the total to 600 KiB,
      // past the 512 KiB limit, and all of it is compressed.
      if (answer.bytes.size() < kLargeAnswerBytes) return;
      // Large: what was gathered so far goes into the compression, and so does every later piece.
      std::string plain = std::move(answer.bytes);
      // A moved-from string has no guaranteed content, and the compressed bytes must start in an
      // empty one.
      answer.bytes.clear();
      gzip.emplace();
      answer.compressed = true;
      failed = !gzip->add(plain, answer.bytes);
      return;
    }
    failed = !gzip->add(piece, answer.bytes);
  });
  // Writes the gzip trailer; without it the stream is incomplete. After a failure the partial
  // output is discarded.
  if (gzip && !failed) failed = !gzip->finish(answer.bytes);
  if (failed) return std::nullopt;
  return answer;
}

// The token is inserted unescaped, which suits the hex digits new_token produces.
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
  // A request from another view leaves the entry in place, so the right view can still fetch it.
  if (found == held_.end() || found->second.view != view) return std::nullopt;
  std::string text = std::move(found->second.text);
  held_.erase(found);
  return text;
}

void LargeAnswers::forget(const WebKitWebView* view) {
  std::erase_if(held_, [view](const auto& entry) { return entry.second.view == view; });
}

void LargeAnswers::drop_expired(Clock::time_point now) {
  // An answer exactly 60 seconds old is still kept.
  std::erase_if(held_, [now](const auto& entry) { return now - entry.second.since > kUnclaimedLifetime; });
}

}  // namespace velloran::shell
