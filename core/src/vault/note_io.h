#pragma once
// Reading and writing one note of a vault.

#include <cstdint>
#include <string>

#include "common/result.h"

namespace velloran::vault {

inline constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

/// The note's text; fails when missing, unreadable, not a regular file, not
/// UTF-8, or reached through a link leading out of the vault.
Result<std::string> read_note(const std::string& vault, const std::string& relative);

/// Replaces the note's text (creating missing folders above it) without ever
/// leaving it empty or half-written; answers the file's new modification time.
/// A link at the note is written through while it stays inside the vault; one
/// leading out fails with "path escapes the vault" and nothing is written.
/// A save by a window (`saved_by`, its label) is not reported back to that
/// window's own vault watcher.
Result<std::uint64_t> write_note(const std::string& vault, const std::string& relative, const std::string& content,
                                 const std::string& saved_by = "");

}  // namespace velloran::vault
