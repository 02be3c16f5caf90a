#include "source/glob.h"

#include <optional>

namespace velloran::source {

namespace {

bool starts_wildcard(char c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

bool byte_in_range(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The named classes of "[[:name:]]". They are ASCII-only, as git's own are:
// bytes of 0x80 and above belong to none, and git's "space" is tab, line feed,
// carriage return and space (not vertical tab or form feed).
std::optional<std::bitset<256>> named_class(std::string_view name) {
  auto build = [](auto test) {
    std::bitset<256> set;
    for (int c = 0; c < 128; ++c) set[c] = test(static_cast<unsigned char>(c));
    return set;
  };
  auto upper = [](unsigned char c) { return byte_in_range(c, 'A', 'Z'); };
  auto lower = [](unsigned char c) { return byte_in_range(c, 'a', 'z'); };
  auto digit = [](unsigned char c) { return byte_in_range(c, '0', '9'); };
  auto alnum = [&](unsigned char c) { return upper(c) || lower(c) || digit(c); };
  auto graph = [](unsigned char c) { return byte_in_range(c, 0x21, 0x7e); };
  if (name == "alnum") return build(alnum);
  if (name == "alpha") return build([&](unsigned char c) { return upper(c) || lower(c); });
  if (name == "blank") return build([](unsigned char c) { return c == ' ' || c == '\t'; });
  if (name == "cntrl") return build([](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (name == "digit") return build(digit);
  if (name == "graph") return build(graph);
  if (name == "lower") return build(lower);
  if (name == "print") return build([](unsigned char c) { return byte_in_range(c, 0x20, 0x7e); });
  if (name == "punct") return build([&](unsigned char c) { return graph(c) && !alnum(c); });
  if (name == "space") return build([](unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; });
  if (name == "upper") return build(upper);
  if (name == "xdigit") {
    return build([&](unsigned char c) { return digit(c) || byte_in_range(c, 'a', 'f') || byte_in_range(c, 'A', 'F'); });
  }
  return std::nullopt;
}

// Reads one bracket expression, `pattern[at]` being the byte after "[".
// Answers the set and moves `at` past the closing "]"; nullopt when the
// expression is malformed, which makes the whole pattern match nothing.
std::optional<std::bitset<256>> read_bracket(std::string_view pattern, std::size_t& at, bool& negated) {
  std::bitset<256> set;
  negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
  if (negated) ++at;
  // The previous single byte, which a following "-" turns into a range start;
  // none at the start, after a range and after a class.
  std::optional<unsigned char> previous;
  for (bool first = true;; first = false) {
    if (at >= pattern.size()) return std::nullopt;  // no closing "]"
    unsigned char c = static_cast<unsigned char>(pattern[at]);
    // A "]" right after "[" or "[!" is a member, not the end.
    if (c == ']' && !first) {
      ++at;
      return set;
    }
    if (c == '\\') {
      if (++at >= pattern.size()) return std::nullopt;
      c = static_cast<unsigned char>(pattern[at]);
    } else if (c == '-' && previous && at + 1 < pattern.size() && pattern[at + 1] != ']') {
      // "a-z": a range from the previous byte; its end may be escaped too.
      at += 1;
      if (pattern[at] == '\\' && ++at >= pattern.size()) return std::nullopt;
      const unsigned char high = static_cast<unsigned char>(pattern[at]);
      for (int b = *previous; b <= high; ++b) set[b] = true;
      previous.reset();
      ++at;
      continue;
    } else if (c == '[' && at + 1 < pattern.size() && pattern[at + 1] == ':') {
      // "[:name:]" runs to the next "]"; without ":" right before that "]"
      // the "[" is an ordinary member after all.
      const std::size_t name_start = at + 2;
      const std::size_t close = pattern.find(']', name_start);
      if (close == std::string_view::npos) return std::nullopt;
      if (close > name_start && pattern[close - 1] == ':') {
        const std::optional<std::bitset<256>> named = named_class(pattern.substr(name_start, close - 1 - name_start));
        if (!named) return std::nullopt;  // an unknown class name
        set |= *named;
        previous.reset();
        at = close + 1;
        continue;
      }
    }
    set[c] = true;
    previous = c;
    ++at;
  }
}

// What a run of asterisks stands for.
enum class StarRun {
  Star,              // a plain "*"
  Everything,        // a "**" that may cross slashes
  FoldersThenSlash,  // "**/": zero or more whole folders
};

// `start` and `end` bound the run; `tail_start` is where the wildcard part of
// the pattern begins, which counts as the pattern's start.
StarRun classify_stars(std::string_view pattern, std::size_t start, std::size_t end, std::size_t tail_start) {
  const bool several = end - start >= 2;
  const bool component_start = start == tail_start || pattern[start - 1] == '/';
  const bool slash_next = end < pattern.size() && pattern[end] == '/';
  const bool escaped_slash_next = end + 1 < pattern.size() && pattern[end] == '\\' && pattern[end + 1] == '/';
  // "Other consecutive asterisks are considered regular asterisks."
  if (!several || !component_start || !(end == pattern.size() || slash_next || escaped_slash_next)) {
    return StarRun::Star;
  }
  // "A slash followed by two consecutive asterisks then a slash matches zero
  // or more directories"; a trailing "**" (or one before an escaped slash)
  // matches everything, slashes included.
  return slash_next ? StarRun::FoldersThenSlash : StarRun::Everything;
}

}  // namespace

Glob Glob::compile(std::string_view pattern, GlobMode mode) {
  Glob glob;
  glob.mode_ = mode;
  // git compares the literal head of a pattern directly and matches only what
  // follows it as a wildcard pattern of its own, so a "**" right after the
  // head counts as a leading "**" ("a**/b" matches "ax/y/b").
  std::size_t at = 0;
  while (at < pattern.size() && !starts_wildcard(pattern[at])) ++at;
  glob.head_ = std::string(pattern.substr(0, at));
  const std::size_t tail_start = at;

  auto emit = [&glob](Op op, std::uint8_t byte = 0, std::uint16_t index = 0) {
    glob.tail_.push_back({op, byte, index});
  };
  while (at < pattern.size()) {
    const char c = pattern[at];
    if (c == '*') {
      const std::size_t stars_start = at;
      while (at < pattern.size() && pattern[at] == '*') ++at;
      switch (classify_stars(pattern, stars_start, at, tail_start)) {
        case StarRun::Star: emit(Op::Star); break;
        case StarRun::Everything: emit(Op::AnyRun); break;
        case StarRun::FoldersThenSlash:
          // Either nothing at all, or any run that ends in a slash.
          emit(Op::Fork, 0, static_cast<std::uint16_t>(glob.tail_.size() + 3));
          emit(Op::AnyRun);
          emit(Op::Byte, '/');
          ++at;
          break;
      }
    } else if (c == '?') {
      emit(Op::AnyByte);
      ++at;
    } else if (c == '[') {
      ++at;
      bool negated = false;
      std::optional<std::bitset<256>> set = read_bracket(pattern, at, negated);
      if (!set) {
        glob.never_ = true;
        return glob;
      }
      glob.sets_.push_back(negated ? ~*set : *set);
      emit(Op::Set, 0, static_cast<std::uint16_t>(glob.sets_.size() - 1));
    } else if (c == '\\') {
      // A backslash takes the next byte literally; a lone trailing one
      // compares against nothing, so the pattern can never match.
      if (++at >= pattern.size()) {
        glob.never_ = true;
        return glob;
      }
      emit(Op::Byte, static_cast<std::uint8_t>(pattern[at++]));
    } else {
      emit(Op::Byte, static_cast<std::uint8_t>(c));
      ++at;
    }
  }

  glob.suffix_ = required_suffix(glob.tail_);
  return glob;
}

// The literal bytes every match must end with: the trailing run of exact
// bytes, minus any that a "**/" may skip.
std::string Glob::required_suffix(const std::vector<Token>& tail) {
  std::size_t start = tail.size();
  while (start > 0 && tail[start - 1].op == Op::Byte) --start;
  for (const Token& token : tail) {
    if (token.op == Op::Fork && token.index > start) start = token.index;
  }
  std::string suffix;
  for (std::size_t i = start; i < tail.size(); ++i) suffix.push_back(static_cast<char>(tail[i].byte));
  return suffix;
}

bool Glob::matches(std::string_view text) const {
  if (never_) return false;
  if (text.size() < head_.size() + suffix_.size()) return false;
  if (text.compare(0, head_.size(), head_) != 0) return false;
  if (text.compare(text.size() - suffix_.size(), suffix_.size(), suffix_) != 0) return false;
  return tail_matches(text.substr(head_.size()));
}

bool Glob::tail_matches(std::string_view text) const {
  if (tail_.empty()) return text.empty();
  // The common "*.ext" shape: one star, then the literal suffix already checked.
  if (tail_.size() == suffix_.size() + 1 && (tail_[0].op == Op::Star || tail_[0].op == Op::AnyRun)) {
    if (tail_[0].op == Op::AnyRun || mode_ == GlobMode::Name) return true;
    return text.substr(0, text.size() - suffix_.size()).find('/') == std::string_view::npos;
  }
  return run_automaton(text);
}

// Simulates the pattern as a set of positions, one text byte at a time, so no
// pattern can take more than (pattern length × text length) steps.
bool Glob::run_automaton(std::string_view text) const {
  const std::size_t count = tail_.size();
  std::vector<std::uint8_t> current(count + 1, 0), next(count + 1, 0);
  const bool path = mode_ == GlobMode::Path;

  // Adds every position reachable without reading a byte; those moves only
  // go forward, so one pass in order is enough.
  auto close_over = [this, count](std::vector<std::uint8_t>& states) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!states[i]) continue;
      const Token& token = tail_[i];
      if (token.op == Op::Star || token.op == Op::AnyRun || token.op == Op::Fork) states[i + 1] = 1;
      if (token.op == Op::Fork) states[token.index] = 1;
    }
  };

  current[0] = 1;
  close_over(current);
  for (const char raw : text) {
    const unsigned char c = static_cast<unsigned char>(raw);
    const bool slash_stops = path && c == '/';
    bool alive = false;
    std::fill(next.begin(), next.end(), 0);
    for (std::size_t i = 0; i < count; ++i) {
      if (!current[i]) continue;
      const Token& token = tail_[i];
      std::size_t to = count + 1;  // no move
      switch (token.op) {
        case Op::Byte: if (c == token.byte) to = i + 1; break;
        case Op::AnyByte: if (!slash_stops) to = i + 1; break;
        case Op::Set: if (!slash_stops && sets_[token.index][c]) to = i + 1; break;
        case Op::Star: if (!slash_stops) to = i; break;
        case Op::AnyRun: to = i; break;
        case Op::Fork: break;
      }
      if (to <= count) {
        next[to] = 1;
        alive = true;
      }
    }
    if (!alive) return false;
    close_over(next);
    current.swap(next);
  }
  return current[count] != 0;
}

}  // namespace velloran::source
