#pragma once
// Makes one entry of the OS call table fail at once with a chosen errno, for
// tests of how a failed write, flush or rename is reported and cleaned up.

#include <cerrno>

#include "platform/syscalls.h"

namespace velloran::testing {

namespace detail {

template <int Errno, class R, class... Args>
R fail_with(Args...) {
  errno = Errno;
  return -1;
}

}  // namespace detail

/// While the answer lives, the call in `slot` does nothing and fails with
/// `Errno`, answering -1 as the calls that set errno do (so not for spawn,
/// which answers the errno value itself):
///   const auto full = fail_syscall<ENOSPC>(&platform::Syscalls::write);
template <int Errno, class R, class... Args>
platform::ScopedSyscall<R (*)(Args...)> fail_syscall(R (*platform::Syscalls::*slot)(Args...)) {
  return {slot, &detail::fail_with<Errno, R, Args...>};
}

}  // namespace velloran::testing
