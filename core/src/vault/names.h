#pragma once
// Text rules for the names the mutation commands build from their arguments.

#include <string>
#include <string_view>

#include "common/text.h"

namespace velloran::vault {

using velloran::trim_white_space;

/// `text` without leading and trailing "/" characters.
std::string_view trim_slashes(std::string_view text);

/// Everything before the last "/" of a vault-relative path ("" when there is none).
std::string_view folder_part(std::string_view relative);

/// The last component of a vault-relative path (everything after its last "/").
std::string_view name_part(std::string_view relative);

/// `folder` + "/" + `name`, or `name` alone when `folder` is empty.
std::string join_relative(std::string_view folder, std::string_view name);

}  // namespace velloran::vault
