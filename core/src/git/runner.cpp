#include "git/runner.h"

#include <cstdio>

#include "common/text.h"
#include "git/child_process.h"

namespace velloran::git {

namespace {

void append_escaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\0': out += "\\0"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    char code[16];
    std::snprintf(code, sizeof code, "\\u{%x}", c);
    out += code;
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

std::string decode_output(std::string_view bytes, Trim trim) { return strip_white_space(make_valid_utf8(bytes), trim); }

std::string quoted_list(const std::vector<std::string>& args) {
  std::string out = "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    for (unsigned char c : args[i]) append_escaped(out, c);
    out += '"';
  }
  return out + "]";
}

Result<std::string> run_git(const std::string& folder, const std::vector<std::string>& args, Trim trim) {
  std::vector<std::string> argv{"git", "-C", folder};
  argv.insert(argv.end(), args.begin(), args.end());
  // With its prompt switched off (and no terminal in its session), git fails
  // with its own message where it would otherwise wait for a password forever.
  // Credential helpers and SSH agents are untouched.
  Result<ChildOutput> run = run_child(argv, environment_with("GIT_TERMINAL_PROMPT", "0"));
  if (!run) return Error{"failed to run git: " + run.error()};

  if (run->succeeded) return decode_output(run->out, trim);
  std::string message = decode_output(run->err, Trim::Both);
  if (message.empty()) message = decode_output(run->out, Trim::Both);
  if (message.empty()) message = "git " + quoted_list(args) + " failed";
  return Error{std::move(message)};
}

}  // namespace velloran::git
