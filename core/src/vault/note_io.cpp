#include "vault/note_io.h"

#include "common/text.h"
#include "platform/files.h"
#include "vault/resolver.h"

namespace velloran::vault {

Result<std::string> read_note(const std::string& vault, const std::string& relative) {
  Result<std::filesystem::path> path = resolve(vault, relative);
  if (!path) return std::move(path).take_error();
  Result<std::string> bytes = platform::read_file(*path);
  if (!bytes) return bytes;
  if (!is_valid_utf8(*bytes)) return Error{kNotUtf8};
  return bytes;
}

Result<std::uint64_t> write_note(const std::string& vault, const std::string& relative, const std::string& content) {
  Result<std::filesystem::path> path = resolve(vault, relative);
  if (!path) return std::move(path).take_error();
  if (Status written = platform::write_file_atomically(*path, content); !written) {
    return std::move(written).take_error();
  }
  return platform::modified_ms(*path);
}

}  // namespace velloran::vault
