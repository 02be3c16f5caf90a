#pragma once
// Loading and saving one settings record as a file.

#include <filesystem>

#include "common/json.h"
#include "common/result.h"
#include "settings/settings_record.h"

namespace velloran::settings {

/// The record held by the file; every key null when the file does not exist.
/// An unreadable, non-UTF-8 or invalid file is an error, never defaults.
Result<Json> load_record_file(const std::filesystem::path& file, RecordShape shape);

/// The record held by a file's bytes: UTF-8, then parsed as parse_record does.
Result<Json> record_from_bytes(const std::string& bytes, RecordShape shape);

/// Replaces the file with the record's exact file form, crash-safely.
Status save_record_file(const std::filesystem::path& file, const Json& record, RecordShape shape);

/// Creates the folder and any missing parents; the system's text on failure.
Status ensure_folder(const std::filesystem::path& folder);

}  // namespace velloran::settings
