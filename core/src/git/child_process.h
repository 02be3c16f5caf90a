#pragma once
// Running a program found on PATH as a child that can never wait on a person:
// standard input is /dev/null and the child starts a session of its own, so it
// has no controlling terminal to prompt on.

#include <string>
#include <vector>

#include "common/result.h"

namespace velloran::git {

/// What a finished child left behind: its exit and both output streams, raw.
struct ChildOutput {
  bool succeeded = false;  // exited normally with status 0
  std::string out;
  std::string err;
};

/// Starts `argv[0]` (searched on the inherited PATH) with `argv` and
/// `environment` ("NAME=value" entries), reads standard output and standard
/// error concurrently to their ends and waits for the exit, with no time limit.
/// Fails with the operating system's text when the child cannot be started.
Result<ChildOutput> run_child(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

/// This process's environment with `name` set to `value` (replacing any
/// earlier setting of that name); everything else unchanged.
std::vector<std::string> environment_with(const std::string& name, const std::string& value);

}  // namespace velloran::git
