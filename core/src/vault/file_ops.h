#pragma once
// File-system steps of the mutation commands, each on an item found below
// the open vault folder (a Place): renames that never replace, deletions
// that never follow a link out of the folder being deleted, and copies that
// are put in place whole and stop link cycles.

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "vault/vault_dir.h"

namespace velloran::vault {

/// True when the file system reports an item at `path`; a link counts as an
/// item even when what it points at is missing.
bool item_exists(const std::filesystem::path& path);

/// The same for an entry of an open folder.
bool item_exists(const Place& place);

/// True when the entry is a folder or a link to one.
bool is_folder(const Place& place);

/// True when both entries are the same file (the same name, or on a
/// case-insensitive file system a spelling differing only in letter case).
bool same_item(const Place& a, const Place& b);

/// Renames `from` to `to` unless something is already at `to`, in which case
/// it fails with `exists_message`; other failures carry the system's text.
Status rename_no_replace(const Place& from, const Place& to, const char* exists_message);

/// Creates the file with `bytes`; fails with `exists_message` when something
/// is already there (a link included, which is never followed). A failed
/// write removes the half-written file.
Status write_new_file(const Place& at, std::string_view bytes, const char* exists_message);

/// Deletes the item with everything in it. Links, the item itself included,
/// are removed as links: what they point at is never touched.
Status remove_tree(const Place& item);

/// Copies the open folder `from_fd` (following links while reading) to the
/// new folder `to`, entries in listing order, hidden ones included; the first
/// failure stops the copy. A link back into a folder already being copied is
/// copied as a link; FIFOs, sockets and devices are left out.
Status copy_tree(int from_fd, const Place& to);

/// Copies the open regular file `from_fd` (bytes and permission bits) to the
/// new file `to`, through a temporary file renamed into place: a failed copy
/// leaves nothing at `to`.
Status copy_file(int from_fd, const Place& to);

}  // namespace velloran::vault
