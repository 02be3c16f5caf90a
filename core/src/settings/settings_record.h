#pragma once
// The two settings records (application state and vault settings) share one
// strict reader and one exact writer, driven by a table of typed keys.

#include <span>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace velloran::settings {

enum class FieldKind { String, Boolean, Uint32 };

struct Field {
  const char* key;
  FieldKind kind;
};

/// A record's keys, in the order they are answered and written.
using RecordShape = std::span<const Field>;

/// Reads a record from a JSON object value: every key of the shape present
/// (missing or null ones as null), unknown keys dropped, and a value of the
/// wrong type failing the whole record.
Result<Json> read_record(const Json& object, RecordShape shape);

/// Parses settings text: exactly one JSON object with only white space around
/// it, no key given twice, then read as read_record does.
Result<Json> parse_record(std::string_view text, RecordShape shape);

/// The file form: two-space indentation, one key per line, every key of the
/// shape in order with null for unset values, no newline after the last brace.
std::string write_record(const Json& record, RecordShape shape);

/// A record of the shape with every key null.
Json empty_record(RecordShape shape);

}  // namespace velloran::settings
