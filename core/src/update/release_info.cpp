/*
 * Turns the small JSON file beside the program into a version and an optional feed. Failures come
 * back as an Error and not as an exception.
 */
#include "update/release_info.h"

#include <cerrno>

#include "common/json.h"
#include "platform/files.h"

namespace velloran::update {

Result<ReleaseInfo> parse_release_info(std::string_view text) {
  // The `false` turns exceptions off: malformed text gives a discarded value, caught by the next
  // test.
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return Error{"release.json is not a JSON object"};
  ReleaseInfo info;
  for (const auto& [field, target] : {std::pair{"version", &info.version}, std::pair{"manifest", &info.manifest_url},
                                      std::pair{"publicKey", &info.public_key}}) {
    const auto found = value.find(field);
    // A missing "manifest" or "publicKey" leaves its string empty and is no error; only the
    // version is required below.
    if (found == value.end()) continue;
    if (!found->is_string()) return Error{std::string("release.json's \"") + field + "\" is not text"};
    *target = found->get<std::string>();
  }
  if (info.version.empty()) return Error{"release.json has no \"version\""};
  return info;
}

Result<ReleaseInfo> read_release_info(const std::filesystem::path& program_dir) {
  Result<std::string> text = platform::read_file(program_dir / kReleaseInfoName);
  if (!text) {
    std::error_code ec;
    // A failed read is an error only when the file is found there.
    if (!std::filesystem::exists(program_dir / kReleaseInfoName, ec)) return ReleaseInfo{VELLORAN_VERSION, "", ""};
    return Error{"could not read release.json: " + text.error()};
  }
  return parse_release_info(*text);
}

}  // namespace velloran::update
