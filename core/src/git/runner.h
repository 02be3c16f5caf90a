#pragma once
// The one way the program runs git: `git -C <folder> <args>` as a child with an
// argument vector (never a shell), its output decoded as text.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "git/white_space.h"

namespace velloran::git {

/// Runs git in `folder` and answers its standard output. A failing git answers
/// its standard error, else its standard output, else "git [...] failed";
/// a git that cannot be started answers "failed to run git: " and the OS text.
/// git never waits on a terminal: it runs in its own session with
/// GIT_TERMINAL_PROMPT=0, and everything else in the environment is passed on.
Result<std::string> run_git(const std::string& folder, const std::vector<std::string>& args, Trim trim = Trim::Both);

/// Runs git in `folder` for work that talks to a remote (pull, push), as
/// run_git does, with limits so that a remote that stops answering fails with
/// git's message saying so (within about a minute) instead of holding the
/// call for ever: a transfer that stalls over HTTP, an ssh host that does not
/// answer the connection or stops answering keep-alives.
Result<std::string> run_remote_git(const std::string& folder, const std::vector<std::string>& args);

/// Raw output bytes as text: invalid UTF-8 replaced by U+FFFD, then Unicode
/// white space stripped as `trim` says.
std::string decode_output(std::string_view bytes, Trim trim);

/// The argument list as it appears in "git <list> failed":
/// ["rev-parse", "HEAD"], each string quoted with backslash escapes.
std::string quoted_list(const std::vector<std::string>& args);

}  // namespace velloran::git
