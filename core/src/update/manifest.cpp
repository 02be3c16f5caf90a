/*
 * Parses the release manifest from JSON text, stopping at the first field that is missing or
 * malformed and returning an error that names it.
 */
#include "update/manifest.h"

#include "common/json.h"

namespace velloran::update {

Result<Manifest> parse_manifest(std::string_view text) {
  // With exceptions turned off, bad JSON comes back as a discarded value.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return Error{"the update manifest is not a JSON object"};
  Manifest manifest;
  for (const auto& [field, target] : {std::pair{"version", &manifest.version}, std::pair{"url", &manifest.url}}) {
    const auto found = value.find(field);
    // The order matters: get_ref throws on a value that is not a string, so the type is tested
    // first.
    if (found == value.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
      return Error{std::string("the update manifest has no \"") + field + "\""};
    }
    *target = found->get<std::string>();
  }
  std::optional<Version> version = parse_version(manifest.version);
  if (!version) return Error{"the update manifest's version \"" + manifest.version + "\" is not a version number"};
  manifest.parsed_version = std::move(*version);
  // Absent notes stay empty, but a present value of another type, null included, is an error.
  if (const auto notes = value.find("notes"); notes != value.end()) {
    if (!notes->is_string()) return Error{"the update manifest's \"notes\" is not text"};
    manifest.notes = notes->get<std::string>();
  }
  return manifest;
}

}  // namespace velloran::update
