#include "git/runner.h"

#include <cstdio>
#include <cstdlib>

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

namespace {

// The one exit path of every git run: output on success, else the runner's
// error text.
Result<std::string> run_in(const std::string& folder, const std::vector<std::string>& args, Trim trim,
                           const std::vector<std::string>& environment) {
  std::vector<std::string> argv{"git", "-C", folder};
  argv.insert(argv.end(), args.begin(), args.end());
  Result<ChildOutput> run = run_child(argv, environment);
  if (!run) return Error{"failed to run git: " + run.error()};

  if (run->succeeded) return decode_output(run->out, trim);
  std::string message = decode_output(run->err, Trim::Both);
  if (message.empty()) message = decode_output(run->out, Trim::Both);
  if (message.empty()) message = "git " + quoted_list(args) + " failed";
  return Error{std::move(message)};
}

// With its prompt switched off (and no terminal in its session), git fails
// with its own message where it would otherwise wait for a password forever.
// Credential helpers and SSH agents are untouched.
const EnvSetting kNoPrompt{"GIT_TERMINAL_PROMPT", "0"};

// A remote that stops sending for this long is given up: less than a byte a
// second over the window is a stall, however slow the link (git servers send
// keep-alives every few seconds while they prepare a pack). A pull may try
// twice, so twice this stays within about a minute.
constexpr const char* kStallSeconds = "25";
// ssh gives up on a host that does not answer the connection within this
// long, and on a connection whose server stops answering keep-alives.
constexpr const char* kSshCommand = "ssh -o ConnectTimeout=30 -o ServerAliveInterval=15 -o ServerAliveCountMax=3";

// The limits go in only where the user has set none of their own (the
// environment's settings, and an ssh command in git's configuration, win).
std::vector<std::string> remote_environment(const std::string& folder) {
  std::vector<EnvSetting> defaults{{"GIT_HTTP_LOW_SPEED_LIMIT", "1"}, {"GIT_HTTP_LOW_SPEED_TIME", kStallSeconds}};
  const bool own_ssh = std::getenv("GIT_SSH") != nullptr || std::getenv("GIT_SSH_COMMAND") != nullptr ||
                       run_git(folder, {"config", "--get", "core.sshCommand"}).ok();
  if (!own_ssh) defaults.push_back({"GIT_SSH_COMMAND", kSshCommand});
  return environment_with({kNoPrompt}, defaults);
}

}  // namespace

Result<std::string> run_git(const std::string& folder, const std::vector<std::string>& args, Trim trim) {
  return run_in(folder, args, trim, environment_with({kNoPrompt}));
}

Result<std::string> run_remote_git(const std::string& folder, const std::vector<std::string>& args) {
  return run_in(folder, args, Trim::Both, remote_environment(folder));
}

}  // namespace velloran::git
