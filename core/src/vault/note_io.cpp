/*
 * Reads a note as checked UTF-8 and replaces its text with an atomic write, both through a freshly
 * opened VaultDir. A save that names a window is also recorded in OwnWrites.
 */
#include "vault/note_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/text.h"
#include "platform/files.h"
#include "vault/own_writes.h"
#include "vault/vault_dir.h"

namespace velloran::vault {

Result<std::string> read_note(const std::string& vault, const std::string& relative) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<platform::UniqueFd> file = dir->open_item(relative, O_RDONLY | O_NONBLOCK);
  if (!file) return std::move(file).take_error();
  Result<std::string> bytes = platform::read_open_file(file->get(), nullptr);
  if (!bytes) return bytes;
  if (!is_valid_utf8(*bytes)) return Error{kNotUtf8};
  return bytes;
}

Result<std::uint64_t> write_note(const std::string& vault, const std::string& relative, const std::string& content,
                                 const std::string& saved_by) {
  Result<VaultDir> dir = VaultDir::open(vault);
  if (!dir) return std::move(dir).take_error();
  Result<Place> place = dir->locate_write_target(relative, Parents::Create);
  if (!place) return std::move(place).take_error();
  if (Status written = platform::write_file_atomically_at(place->folder.get(), place->name, content); !written) {
    return std::move(written).take_error();
  }
  struct stat info {};
  // The new text is already in place, so a failed stat answers 0 instead of reporting a failed
  // save, and nothing is remembered for the window.
  if (::fstatat(place->folder.get(), place->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  // `info` has to be taken after the write: replacing the file changes its identity and times, so
  // an earlier snapshot would not match.
  if (!saved_by.empty()) OwnWrites::of_process().saved(saved_by, info);
  return platform::modified_ms(info);
}

}  // namespace velloran::vault
