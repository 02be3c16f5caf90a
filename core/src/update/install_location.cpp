/*
 * Finds the running program's folder and judges from its path, owner and write access whether an
 * update may replace it.
 */
#include "update/install_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/executable_path.h"

namespace velloran::update {

namespace fs = std::filesystem;

namespace {

bool owned_and_writable(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == ::geteuid() && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

Result<fs::path> program_folder() {
  std::optional<fs::path> program = platform::executable_path();
  if (!program) return Error{"the running program cannot be found"};
  return program->parent_path();
}

bool is_system_install(const fs::path& program_dir) {
  // "/usr/lib/velloran" is decided by its path alone; "/usr/local/lib/velloran" goes on to the
  // ownership test.
  if (program_dir.string().starts_with("/usr/") && !program_dir.string().starts_with("/usr/local/")) return true;
  // Replacing a folder changes entries in its parent, so both must belong to the user.
  return !owned_and_writable(program_dir) || !owned_and_writable(program_dir.parent_path());
}

Status check_replaceable_install(const fs::path& program_dir) {
  if (program_dir.filename() != "velloran" || program_dir.parent_path().filename() != "lib") {
    return Error{"Updates apply only to an installed copy of Velloran."};
  }
  return {};
}

}  // namespace velloran::update
