#include "git/porcelain.h"

#include <charconv>

#include "git/white_space.h"

namespace velloran::git {

namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

/// An unsigned decimal number, with at most one leading "+", filling the whole piece.
std::optional<std::size_t> parse_count(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The first `count` pieces of `text` separated by runs of white space.
std::vector<std::string_view> first_pieces(std::string_view text, std::size_t count) {
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  while (pieces.size() < count) {
    while (at < text.size() && is_ascii_space(text[at])) ++at;
    if (at == text.size()) break;
    const std::size_t start = at;
    while (at < text.size() && !is_ascii_space(text[at])) ++at;
    pieces.push_back(text.substr(start, at - start));
  }
  return pieces;
}

}  // namespace

std::vector<std::string_view> listing_lines(std::string_view listing) {
  std::vector<std::string_view> lines;
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    listing.remove_prefix(end + 1);
  }
  return lines;
}

bool is_untracked(std::string_view line) { return line.starts_with("??"); }

std::optional<StatusEntry> parse_entry(std::string_view line) {
  if (line.size() < 4) return std::nullopt;
  StatusEntry entry;
  entry.code = std::string(line.substr(0, 2));
  // Porcelain v1 renames read "R  old -> new"; the arrow is shown as a real one.
  entry.path = replace_all(strip_white_space(line.substr(3), Trim::Both), " -> ", " \u2192 ");
  // Unmerged states in porcelain v1: either side U, or both added / both deleted.
  entry.unmerged = line[0] == 'U' || line[1] == 'U' || entry.code == "AA" || entry.code == "DD";
  return entry;
}

std::optional<AheadBehind> parse_ahead_behind(std::string_view text) {
  const std::vector<std::string_view> pieces = first_pieces(text, 2);
  if (pieces.size() < 2) return std::nullopt;
  const std::optional<std::size_t> ahead = parse_count(pieces[0]);
  const std::optional<std::size_t> behind = parse_count(pieces[1]);
  if (!ahead || !behind) return std::nullopt;
  return AheadBehind{*ahead, *behind};
}

}  // namespace velloran::git
