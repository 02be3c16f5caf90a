#pragma once
// Large command answers travel to the page as a download instead of inside
// the script message reply. A reply is parsed into objects in this process,
// copied object by object into the page's process and parsed there again,
// which took seconds for a vault listing of tens of megabytes and left its
// garbage in this process; a download hands the page the bytes and lets it
// parse them once. The page gets a one-time address for the answer, which is
// only served to the view it was made for.

#include <webkit2/webkit2.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_writer.h"

namespace velloran::shell {

/// Answers at least this long go by download.
inline constexpr std::size_t kLargeAnswerBytes = 512 * 1024;

/// The path below the app's origin where held answers are served.
inline constexpr std::string_view kLargeAnswerPath = "/.answers/";

/// An answer's bytes as they leave its command's thread: the text itself, or
/// the text gzip-compressed when it was large.
struct AnswerBytes {
  std::string bytes;
  bool compressed = false;
};

/// Gathers the text `write` produces. From kLargeAnswerBytes on it is
/// gzip-compressed at a fast level piece by piece as it is written, so a
/// listing of tens of megabytes never sits whole in memory beside its
/// compressed copy. A page receives a download a few kilobytes at a time,
/// each a message between processes, so such a listing arrives several times
/// sooner compressed; the page decompresses it as it arrives. Nothing when
/// zlib fails (no memory).
std::optional<AnswerBytes> gather_answer(const JsonProducer& write);

/// The reply that stands for an answer held under `token`.
std::string large_answer_reply(std::string_view token);

/// Answers waiting for their page to fetch them. Used on the main thread only.
class LargeAnswers {
 public:
  using Clock = std::chrono::steady_clock;

  /// An answer nobody fetched within this time is dropped (its page went away).
  static constexpr std::chrono::seconds kUnclaimedLifetime{60};

  /// Holds `text` (the answer gzip-compressed) for `view`; the token that fetches it.
  std::string hold(const WebKitWebView* view, std::string text, Clock::time_point now = Clock::now());

  /// The answer held for `view` under `token`, released from the store; nothing
  /// for an unknown or expired token or another view's answer.
  std::optional<std::string> take(const WebKitWebView* view, std::string_view token,
                                  Clock::time_point now = Clock::now());

  /// Drops every answer held for `view` (its window closed).
  void forget(const WebKitWebView* view);

  std::size_t size() const { return held_.size(); }

 private:
  struct Held {
    const WebKitWebView* view;
    std::string text;
    Clock::time_point since;
  };
  void drop_expired(Clock::time_point now);

  std::map<std::string, Held, std::less<>> held_;
};

}  // namespace velloran::shell
