#pragma once
// The vault's folder, held open, and every item of it found relative to it.
// A vault is content from elsewhere (a pull can bring in any link), so every
// command that writes, creates, moves or deletes finds its item here: each
// lookup and the change that follows it work on descriptors opened below the
// vault folder, so no link and no ".." can lead out of it, not even one
// swapped in while the command runs. Links that stay inside keep working.

#include <string>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace velloran::vault {

/// An item of the vault: the folder that holds it, open, and its name there.
struct Place {
  platform::UniqueFd folder;
  std::string name;
  std::string folder_path;  // the folder's path below the root, "" for the root itself
};

/// Whether finding an item may create the missing folders above it. Only
/// commands that create an item do; reads and deletions never leave folders behind.
enum class Parents { Existing, Create };

class VaultDir {
 public:
  /// Opens the vault folder (the vault path itself may be a link: the user chose it).
  static Result<VaultDir> open(const std::string& vault);

  /// A folder of this one as a root of its own (".velloran"), so that nothing
  /// found below it can lead out of it either.
  Result<VaultDir> open_folder(const std::string& relative, Parents parents) const;

  int fd() const { return fd_.get(); }

  /// The folder and name of the vault-relative `relative` (checked as
  /// split_relative checks it). The item itself need not exist.
  Result<Place> locate(const std::string& relative, Parents parents) const;

  /// As locate, then follows links at the item's own name while they stay
  /// inside, so that a write replaces the file a link inside points at. A
  /// link leading out fails with "path escapes the vault".
  Result<Place> locate_write_target(const std::string& relative, Parents parents) const;

  /// Opens the item with `flags`, links followed only while they stay inside.
  Result<platform::UniqueFd> open_item(const std::string& relative, int flags) const;

 private:
  explicit VaultDir(platform::UniqueFd fd);
  Result<platform::UniqueFd> open_folder_fd(const std::string& folder_path, Parents parents) const;
  int open_below(const std::string& path, int flags) const;

  platform::UniqueFd fd_;
  std::string real_path_;  // the folder's absolute path with links resolved: absolute links into it are followed
};

/// The vault's hidden folder, where the app keeps its settings and artifacts.
inline constexpr const char* kHiddenFolderName = ".velloran";

/// The vault's .velloran folder, open as a root of its own; created when missing.
Result<VaultDir> open_hidden_folder(const std::string& vault);

/// The error of a failed lookup below the vault: "path escapes the vault"
/// when it would have led out (EXDEV), else the system's text.
Error beneath_error(int error_number);

}  // namespace velloran::vault
