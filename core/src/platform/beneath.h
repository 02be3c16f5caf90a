#pragma once
// Opening a path so that it can never lead out of a folder: the folder is
// held open and the path is looked up relative to it in the same call that
// opens it, so no link swapped in between a check and a use can redirect it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace velloran::platform {

/// Opens `path` (relative) below the open folder `root_fd` with `flags` and
/// `mode` as openat would. Links are followed only while they stay below the
/// folder: a ".." that would climb above it, or a link with an absolute
/// target outside `root_path`, fails with EXDEV; an absolute `path` too.
/// `root_path` is the folder's own absolute path with links resolved (see
/// real_path_of); an absolute link into it is followed from the folder's
/// descriptor, never by its text. Empty: every absolute link fails.
/// O_NOFOLLOW applies to the last component as usual. Answers the
/// descriptor, or -1 with errno.
/// Uses openat2 with RESOLVE_BENEATH; where the kernel lacks it (ENOSYS), or
/// it refused an absolute link, the same rule is applied one component at a
/// time, each opened with O_NOFOLLOW relative to the folder before it.
int open_beneath(int root_fd, std::string_view path, int flags, mode_t mode = 0, std::string_view root_path = {});

/// The path `target` takes below `root_path` when it is an absolute path
/// inside it ("" for the folder itself); nothing when it lies elsewhere.
std::optional<std::string> below_root(std::string_view target, std::string_view root_path);

/// The absolute path, links resolved, of the open folder; "" when unknown.
std::string real_path_of(int fd);

}  // namespace velloran::platform
