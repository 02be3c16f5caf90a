/*
 * Decides from a name alone, by its last dot or its exact spelling, how it splits and what it
 * counts as.
 */
#include "vault/note_rules.h"

namespace velloran::vault {

std::string_view extension_of(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

std::string_view stem_of(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

bool is_note_name(std::string_view name) {
  const auto dot = name.rfind('.');
  // The dot must not come first, so ".md" is not a note, and neither is "a.MD".
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "md";
}

bool is_skipped_folder(std::string_view name) {
  return name.starts_with('.') || name == "attachments" || name == "node_modules";
}

}  // namespace velloran::vault
