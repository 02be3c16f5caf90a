#include "platform/executable_path.h"

namespace velloran::platform {

std::optional<std::filesystem::path> executable_path() {
  // Linux names the running executable through this link, whatever the
  // program was started as (relative path, PATH lookup, another link).
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self;
}

}  // namespace velloran::platform
