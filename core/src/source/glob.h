#pragma once
// The wildcard matcher behind gitignore patterns: git's wildcard syntax
// ("*", "?", "[...]", "**", "\" escapes) over raw bytes, never locale- or
// Unicode-aware, exactly as git compares paths.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::source {

/// What the text is: one file name, or a slash-separated path in which "*",
/// "?" and brackets stop at "/" and only "**" may cross it.
enum class GlobMode { Name, Path };

class Glob {
 public:
  /// Compiles a pattern. A pattern git gives up on while matching (an unclosed
  /// bracket, an unknown character class, a trailing lone "\") matches nothing.
  static Glob compile(std::string_view pattern, GlobMode mode);

  bool matches(std::string_view text) const;

 private:
  enum class Op : std::uint8_t {
    Byte,     // one exact byte
    AnyByte,  // "?": one byte, not "/" in a path
    Set,      // "[...]": one byte of the set, never "/" in a path
    Star,     // "*": any run of bytes, not crossing "/" in a path
    AnyRun,   // "**" as a whole path component: any run of bytes
    Fork,     // start of "**/": may skip straight to `target` (zero folders)
  };
  struct Token {
    Op op;
    std::uint8_t byte = 0;    // Byte
    std::uint16_t index = 0;  // Set: index into sets_; Fork: token to skip to
  };

  static std::string required_suffix(const std::vector<Token>& tail);
  bool tail_matches(std::string_view text) const;
  bool run_automaton(std::string_view text) const;

  GlobMode mode_ = GlobMode::Name;
  bool never_ = false;       // malformed: matches nothing
  std::string head_;         // literal bytes before the first wildcard
  std::string suffix_;       // literal bytes after the last wildcard (a cheap pre-check)
  std::vector<Token> tail_;  // everything from the first wildcard on
  std::vector<std::bitset<256>> sets_;
};

}  // namespace velloran::source
