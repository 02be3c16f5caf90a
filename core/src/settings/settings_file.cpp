/*
 * Moves settings records between disk and memory, leaving the JSON rules to the record functions
 * and the replacing of files to the platform layer.
 */
#include "settings/settings_file.h"

#include <sys/stat.h>

#include "common/text.h"
#include "platform/files.h"
#include "vault/note_io.h"

namespace velloran::settings {

Result<Json> load_record_file(const std::filesystem::path& file, RecordShape shape) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return empty_record(shape);
  Result<std::string> bytes = platform::read_file(file);
  if (!bytes) return std::move(bytes).take_error();
  return record_from_bytes(*bytes, shape);
}

Result<Json> record_from_bytes(const std::string& bytes, RecordShape shape) {
  // Checked before parsing, so bad bytes give this fixed message and never reach the parser.
  if (!is_valid_utf8(bytes)) return Error{vault::kNotUtf8};
  return parse_record(bytes, shape);
}

Status save_record_file(const std::filesystem::path& file, const Json& record, RecordShape shape) {
  return platform::write_file_atomically(file, write_record(record, shape));
}

Status ensure_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  // With ec passed in, a failure is reported rather than thrown; a folder that already exists
  // counts as success.
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{ec.message()};
  return {};
}

}  // namespace velloran::settings
