#include "shell/relaunch.h"

#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace velloran::shell {

namespace {

std::vector<pid_t> child_processes() {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream listed(task.path() / "children");
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  return children;
}

/// Reaps the children in `left` as they end, until none is left or `wait` has passed.
void reap_within(std::vector<pid_t>& left, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::erase_if(left, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
    if (left.empty() || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The children are given a moment to end by themselves (the network process
// finishing its writes), then asked to end, then killed; each is reaped.
// Left alone, they would stay on as the new image's children: running with
// nobody to talk to, or as zombies that it never waits for.
void end_child_processes() {
  std::vector<pid_t> left = child_processes();
  reap_within(left, std::chrono::seconds(1));
  for (pid_t child : left) ::kill(child, SIGTERM);
  reap_within(left, std::chrono::seconds(5));
  for (pid_t child : left) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // Any other child that has already ended (where the kernel does not list
  // children) is reaped too.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

void execute_in_place(const char* program, char** argv) {
  end_child_processes();
  // Only the standard streams pass to the new image; the old one's sockets
  // and files close with it.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execv(program, argv);
}

}  // namespace velloran::shell
