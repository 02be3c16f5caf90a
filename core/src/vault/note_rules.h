#pragma once
// What counts as a note and which folders a vault walk leaves out.

#include <string>
#include <string_view>

namespace velloran::vault {

/// The text after the last "." of a file name; empty when the name has no
/// extension (no ".", or its only "." is the first character).
std::string_view extension_of(std::string_view file_name);

/// The file name without its last extension ("report.old.md" → "report.old").
std::string_view stem_of(std::string_view file_name);

/// A note is a file whose extension is exactly "md" (lower case).
bool is_note_name(std::string_view file_name);

/// Hidden folders (".git", ".velloran", …), "attachments" and "node_modules"
/// are never listed nor entered.
bool is_skipped_folder(std::string_view folder_name);

}  // namespace velloran::vault
