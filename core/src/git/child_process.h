#pragma once
// Running a program found on PATH as a child that can never wait on a person
// nor outlive the program: standard input is /dev/null, the child starts a
// session of its own (no controlling terminal to prompt on) and is killed
// when the thread that started it ends (see platform/process.h).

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

/// A variable of a child's environment: name and value.
struct EnvSetting {
  std::string name;
  std::string value;
};

/// This process's environment with each of `settings` set (replacing any
/// earlier setting of that name) and each of `defaults` added where the
/// environment has no setting of that name; everything else unchanged.
std::vector<std::string> environment_with(const std::vector<EnvSetting>& settings,
                                          const std::vector<EnvSetting>& defaults = {});

/// The same with one setting.
std::vector<std::string> environment_with(const std::string& name, const std::string& value);

}  // namespace velloran::git
