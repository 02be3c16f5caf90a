#pragma once
// The JSON text of a source index, written record by record from the walk's
// records as it is sent: a large tree's answer is never built as a Json value
// (for fifty thousand files that tree cost as much as the walk itself).

#include <string>

#include "common/json_writer.h"
#include "source/source_index.h"

namespace velloran::source {

/// Appends the file's record: path, extension, sizeBytes, modifiedMs,
/// content, in that order; a missing extension or content is null.
void append_file_record_json(std::string& out, const FileRecord& record);

/// The producer of the index's JSON object: root, files, git, indexedAtMs, in
/// that order. It writes from `index` when it runs (once).
JsonProducer source_index_json(SourceIndex index);

}  // namespace velloran::source
