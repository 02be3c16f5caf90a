#pragma once
// Starting a child process that can neither wait on a person nor outlive us:
// standard input is /dev/null, it leads a session of its own (no controlling
// terminal to prompt on), and the kernel kills it when the thread that
// started it ends, so a crashed or killed program leaves no child behind.

#include <sys/types.h>

namespace velloran::platform {

/// What to start. `argv` and `envp` end with a null pointer.
struct SpawnPlan {
  const char* file;  // searched on this process's PATH unless it holds a '/'
  char* const* argv;
  char* const* envp;
  int stdout_fd;  // becomes the child's standard output
  int stderr_fd;  // becomes the child's standard error
};

/// Starts the child and answers 0 with its id in `pid`, or an errno value
/// (ENOENT when the program is not found, the exec's own error otherwise).
/// Only the three standard descriptors reach the child; its signal mask is
/// empty and every signal has its default action.
int spawn_process(pid_t* pid, const SpawnPlan& plan);

}  // namespace velloran::platform
