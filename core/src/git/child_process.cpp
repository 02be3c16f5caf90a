#include "git/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/syscalls.h"

extern char** environ;

namespace velloran::git {

namespace {

/// One end of a pipe, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read_end;
  Fd write_end;
};

/// A pipe whose ends are close-on-exec from birth, so a child started by
/// another thread at the same moment cannot inherit them and hold them open.
Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error{platform::error_text(errno)};
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

/// Spawn settings: a new session (no controlling terminal), default signal
/// handling and an empty signal mask whatever this process has set up.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

/// The child's descriptors: stdin from /dev/null, stdout and stderr into the
/// pipes, nothing else of ours.
class SpawnFiles {
 public:
  SpawnFiles(int out_fd, int err_fd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }
  ~SpawnFiles() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnFiles(const SpawnFiles&) = delete;
  SpawnFiles& operator=(const SpawnFiles&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

/// argv/envp arrays pointing into `strings`, ending with a null pointer.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

/// Reads both pipes until each reaches its end. Reading them together matters:
/// a child that fills one pipe while we block on the other would never finish.
void drain(Fd& out_pipe, Fd& err_pipe, ChildOutput& output) {
  std::array<pollfd, 2> polled{{{out_pipe.get(), POLLIN, 0}, {err_pipe.get(), POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&output.out, &output.err};
  std::array<char, 65536> buffer;
  int open_streams = 2;
  while (open_streams > 0) {
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;  // closing our ends below lets the child finish on a broken pipe
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      const ssize_t got = ::read(polled[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        polled[i].fd = -1;  // poll skips negative descriptors
        --open_streams;
      }
    }
  }
  out_pipe.reset();
  err_pipe.reset();
}

bool wait_for_success(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Result<ChildOutput> run_child(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  Result<Pipe> out_pipe = make_pipe();
  if (!out_pipe) return std::move(out_pipe).take_error();
  Result<Pipe> err_pipe = make_pipe();
  if (!err_pipe) return std::move(err_pipe).take_error();

  pid_t pid = 0;
  {
    const SpawnFiles files(out_pipe->write_end.get(), err_pipe->write_end.get());
    const SpawnAttributes attributes;
    const std::vector<char*> child_argv = c_strings(argv);
    const std::vector<char*> child_envp = c_strings(environment);
    const int failure = platform::syscalls().spawn(&pid, child_argv[0], files.get(), attributes.get(),
                                                   child_argv.data(), child_envp.data());
    if (failure != 0) return Error{platform::error_text(failure)};
  }
  // Only the child may hold the write ends now, so its exit ends our reads.
  out_pipe->write_end.reset();
  err_pipe->write_end.reset();

  ChildOutput output;
  drain(out_pipe->read_end, err_pipe->read_end, output);
  output.succeeded = wait_for_success(pid);
  return output;
}

std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(prefix)) entries.emplace_back(*entry);
  }
  entries.push_back(prefix + value);
  return entries;
}

}  // namespace velloran::git
