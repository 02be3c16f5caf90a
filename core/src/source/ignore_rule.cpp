#include "source/ignore_rule.h"

namespace velloran::source {

namespace {

// "Trailing spaces are ignored unless they are quoted with backslash." Only
// the space character counts (a trailing tab stays part of the pattern), and a
// line ending in a lone backslash keeps its spaces, as git does.
std::string_view trim_trailing_spaces(std::string_view line) {
  std::size_t keep = line.size();
  bool in_spaces = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      if (!in_spaces) keep = i;
      in_spaces = true;
      continue;
    }
    in_spaces = false;
    keep = line.size();
    if (line[i] == '\\' && ++i == line.size()) return line;
  }
  return line.substr(0, in_spaces ? keep : line.size());
}

}  // namespace

bool IgnoreRule::covers(std::string_view relative, std::string_view name, bool is_folder) const {
  // "If there is a separator at the end of the pattern then the pattern will
  // only match directories."
  if (folders_only && !is_folder) return false;
  // "Otherwise the pattern may also match at any level below the .gitignore
  // level": a pattern without a separator looks at the name alone.
  return glob.matches(name_only ? name : relative);
}

std::optional<IgnoreRule> parse_ignore_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
  // git reads each line as a C string: a NUL byte ends it.
  if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  // "A blank line matches no files"; "A line starting with # serves as a comment."
  if (line.empty() || line.front() == '#') return std::nullopt;
  line = trim_trailing_spaces(line);

  IgnoreRule rule;
  rule.text = std::string(line);
  // "An optional prefix "!" which negates the pattern."
  if (!line.empty() && line.front() == '!') {
    rule.negated = true;
    line.remove_prefix(1);
  }
  if (!line.empty() && line.back() == '/') {
    rule.folders_only = true;
    line.remove_suffix(1);
  }
  // "If there is a separator at the beginning or middle (or both) of the
  // pattern, then the pattern is relative to the directory level of the
  // particular .gitignore file itself."
  rule.name_only = line.find('/') == std::string_view::npos;
  if (!rule.name_only && line.front() == '/') line.remove_prefix(1);
  if (line.empty()) return std::nullopt;  // "!", "/", "   ": nothing to match
  rule.glob = Glob::compile(line, rule.name_only ? GlobMode::Name : GlobMode::Path);
  return rule;
}

std::vector<IgnoreRule> parse_ignore_file(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  std::vector<IgnoreRule> rules;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    if (std::optional<IgnoreRule> rule = parse_ignore_line(line)) rules.push_back(std::move(*rule));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return rules;
}

}  // namespace velloran::source
