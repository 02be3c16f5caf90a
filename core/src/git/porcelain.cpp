#include "git/porcelain.h"

#include <charconv>

#include "git/white_space.h"

namespace velloran::git {

namespace {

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

namespace {

/// What follows the first `fields` space-separated fields of a v2 entry line, or nothing.
std::optional<std::string_view> after_fields(std::string_view line, std::size_t fields) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields; ++i) {
    at = line.find(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  return line.substr(at);
}

/// The v2 status characters in v1's form: an unchanged side is a space, not a dot.
std::string v1_code(std::string_view xy) {
  std::string code(xy.substr(0, 2));
  for (char& c : code) {
    if (c == '.') c = ' ';
  }
  return code;
}

std::optional<StatusEntry> parse_v2_entry(std::string_view line) {
  if (line.size() < 4 || line[1] != ' ') return std::nullopt;
  StatusEntry entry;
  std::optional<std::string_view> path;
  switch (line[0]) {
    case '?':
      entry.code = "??";
      path = line.substr(2);
      break;
    case '1':
      path = after_fields(line, 8);
      break;
    case '2':
      path = after_fields(line, 9);
      break;
    case 'u':
      path = after_fields(line, 10);
      entry.unmerged = true;
      break;
    default:
      return std::nullopt;  // "!" (ignored files) and anything newer
  }
  if (!path) return std::nullopt;
  if (entry.code.empty()) entry.code = v1_code(line.substr(2, 2));
  std::string_view shown = *path;
  if (line[0] == '2') {
    // A rename reads "new<TAB>old"; the list shows "old → new", as v1's "old -> new" reads.
    const std::size_t tab = shown.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    entry.path = strip_white_space(shown.substr(tab + 1), Trim::Both) + " \u2192 " + strip_white_space(shown.substr(0, tab), Trim::Both);
  } else {
    entry.path = strip_white_space(shown, Trim::Both);
  }
  return entry;
}

}  // namespace

StatusReport parse_status_report(std::string_view listing) {
  StatusReport report;
  std::optional<std::string> upstream;
  bool counted = false;
  bool born = true;
  for (std::string_view line : listing_lines(listing)) {
    if (line.starts_with("# branch.oid ")) {
      const std::string_view oid = line.substr(13);
      born = oid != "(initial)";
      if (born) report.head = std::string(oid);
    } else if (line.starts_with("# branch.head ")) {
      const std::string_view name = line.substr(14);
      report.branch = name == "(detached)" ? std::string("HEAD") : std::string(name);
    } else if (line.starts_with("# branch.upstream ")) {
      upstream = std::string(line.substr(18));
    } else if (line.starts_with("# branch.ab ")) {
      // "+<ahead> -<behind>"
      const std::vector<std::string_view> pieces = first_pieces(line.substr(12), 2);
      const std::optional<std::size_t> ahead = pieces.size() == 2 ? parse_count(pieces[0]) : std::nullopt;
      const std::optional<std::size_t> behind =
          pieces.size() == 2 && pieces[1].starts_with('-') ? parse_count(pieces[1].substr(1)) : std::nullopt;
      if (ahead && behind) {
        report.ahead_behind = {*ahead, *behind};
        counted = true;
      }
    } else if (std::optional<StatusEntry> entry = parse_v2_entry(line)) {
      if (entry->code == "??") ++report.untracked;
      report.entries.push_back(std::move(*entry));
    }
  }
  // Before the first commit HEAD names no commit, so there is no branch to name either.
  if (!born) report.branch.reset();
  // An upstream whose branch is gone cannot be counted against: it reads as none.
  if (counted) report.upstream = std::move(upstream);
  return report;
}

}  // namespace velloran::git
