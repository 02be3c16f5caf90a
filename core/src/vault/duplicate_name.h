#pragma once
// Names for copies: "a.md" → "a copy.md", "a copy 2.md", … "a copy 999.md".

#include <string>
#include <string_view>

#include "common/result.h"

namespace velloran::vault {

inline constexpr const char* kNoDuplicateName = "could not choose a duplicate name";
inline constexpr int kMaxDuplicateAttempts = 999;

/// The name of the `attempt`-th candidate (1 … 999) for a copy of `name`.
/// The copy marker goes before the extension (the text after the last "."; a
/// name whose only "." is its first character has none), folders included.
std::string duplicate_candidate(std::string_view name, int attempt);

/// The first candidate for a copy of `name` that nothing in the open folder is called.
Result<std::string> choose_duplicate_name(int folder_fd, std::string_view name);

}  // namespace velloran::vault
