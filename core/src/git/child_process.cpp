#include "git/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    const std::vector<char*> child_argv = c_strings(argv);
    const std::vector<char*> child_envp = c_strings(environment);
    const platform::SpawnPlan plan{child_argv[0], child_argv.data(), child_envp.data(), out_pipe->write_end.get(),
                                   err_pipe->write_end.get()};
    const int failure = platform::syscalls().spawn(&pid, plan);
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

namespace {

/// True when `entry` ("NAME=value") sets `name`.
bool sets(std::string_view entry, const std::string& name) {
  return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

}  // namespace

std::vector<std::string> environment_with(const std::vector<EnvSetting>& settings,
                                          const std::vector<EnvSetting>& defaults) {
  std::vector<std::string> entries;
  std::vector<EnvSetting> missing = defaults;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (std::any_of(settings.begin(), settings.end(), [text](const EnvSetting& s) { return sets(text, s.name); })) {
      continue;
    }
    std::erase_if(missing, [text](const EnvSetting& d) { return sets(text, d.name); });
    entries.emplace_back(text);
  }
  for (const std::vector<EnvSetting>* added : {&settings, static_cast<const std::vector<EnvSetting>*>(&missing)}) {
    for (const EnvSetting& setting : *added) entries.push_back(setting.name + "=" + setting.value);
  }
  return entries;
}

std::vector<std::string> environment_with(const std::string& name, const std::string& value) {
  return environment_with({{name, value}});
}

}  // namespace velloran::git
