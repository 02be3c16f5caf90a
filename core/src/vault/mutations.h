#pragma once
// Creating, renaming, moving, deleting and duplicating the notes and folders
// of a vault. Each operation checks its inputs in a fixed order and fails with
// the first fixed message that applies, or with the system's error text.

#include <string>

#include "common/result.h"
#include "vault/listing.h"

namespace velloran::vault {

inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kNoteExists = "a note with that name already exists";
inline constexpr const char* kFolderNameEmpty = "folder name cannot be empty";
inline constexpr const char* kTitleEmpty = "title cannot be empty";
inline constexpr const char* kNoteMissing = "note does not exist";
inline constexpr const char* kNoteInFolder = "a note already exists in that folder";
inline constexpr const char* kFolderNameInvalid = "folder name is invalid";
inline constexpr const char* kFolderMissing = "folder does not exist";
inline constexpr const char* kFolderExists = "a folder with that name already exists";
inline constexpr const char* kItemMissing = "item does not exist";

/// Creates "<title>.md" (title trimmed, "Untitled" when blank) holding a heading.
Result<NoteRecord> create_note(const std::string& vault, const std::string& title);

/// Creates the folder and its missing parents; an existing folder is fine.
/// Answers the folder's vault-relative path.
Result<std::string> create_folder(const std::string& vault, const std::string& path);

/// Renames a note within its folder; never replaces another note.
Result<NoteRecord> rename_note(const std::string& vault, const std::string& path, const std::string& new_title);

/// Moves a note into another folder (made when missing) under the same file name.
Result<NoteRecord> move_note(const std::string& vault, const std::string& path, const std::string& target_folder);

/// Deletes one file for good.
Status delete_note(const std::string& vault, const std::string& path);

/// Renames a folder within its parent; answers the new vault-relative path.
Result<std::string> rename_vault_folder(const std::string& vault, const std::string& path,
                                        const std::string& new_name);

/// Deletes a folder with everything in it; links inside are removed as links.
Status delete_vault_folder(const std::string& vault, const std::string& path);

/// Copies a note or a folder beside itself under the first free copy name.
Status duplicate_vault_item(const std::string& vault, const std::string& path);

}  // namespace velloran::vault
