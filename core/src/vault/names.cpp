/*
 * Cuts and joins vault-relative paths as plain text, without looking at the disk. The cutting
 * functions return views into their argument, which must outlive the result; join_relative builds
 * a new string.
 */
#include "vault/names.h"

namespace velloran::vault {

std::string_view trim_slashes(std::string_view text) {
  const auto begin = text.find_first_not_of('/');
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of('/');
  return text.substr(begin, end - begin + 1);
}

std::string_view folder_part(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
}

std::string_view name_part(std::string_view relative) {
  const auto slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

std::string join_relative(std::string_view folder, std::string_view name) {
  std::string joined;
  // Without this check "x.md" at the top of the vault would become "/x.md".
  if (!folder.empty()) {
    joined.append(folder);
    joined.push_back('/');
  }
  joined.append(name);
  return joined;
}

}  // namespace velloran::vault
