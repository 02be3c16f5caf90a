#pragma once
// File-system steps of the mutation commands that the standard library does
// not offer safely: renames that never replace, deletions that never follow a
// link out of the folder being deleted, and folder copies that stop link cycles.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace velloran::vault {

/// True when the file system reports an item at `path`; a link counts as an
/// item even when what it points at is missing.
bool item_exists(const std::filesystem::path& path);

/// True when `path` is a folder or a link to one.
bool is_folder(const std::filesystem::path& path);

/// Renames `from` to `to` unless something is already at `to`, in which case
/// it fails with `exists_message`; other failures carry the system's text.
Status rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to,
                         const char* exists_message);

/// Creates `path` with `bytes`; fails with `exists_message` when something is
/// already there. A failed write removes the half-written file.
Status write_new_file(const std::filesystem::path& path, std::string_view bytes, const char* exists_message);

/// Deletes the item with everything in it. Links, the item itself included,
/// are removed as links: what they point at is never touched.
Status remove_tree(const std::filesystem::path& path);

/// Copies the folder `from` (following links) to the new folder `to`, entries
/// in listing order, hidden ones included; the first failure stops the copy.
/// A link back into a folder already being copied is copied as a link.
Status copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);

/// Copies one file's bytes and permission bits (following links) to the new file `to`.
Status copy_plain_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velloran::vault
