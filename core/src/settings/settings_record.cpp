#include "settings/settings_record.h"

#include <cstdint>
#include <limits>
#include <set>

namespace velloran::settings {

namespace {

const char* expected_text(FieldKind kind) {
  switch (kind) {
    case FieldKind::String: return "a string or null";
    case FieldKind::Boolean: return "a boolean or null";
    case FieldKind::Uint32: return "an unsigned 32-bit integer or null";
  }
  return "a value";
}

bool fits_uint32(const Json& value) {
  // Negative integers parse as signed, fractions and out-of-range numbers as
  // floats; only a non-negative integer up to 4294967295 is a depth.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= 0 && number <= std::numeric_limits<std::uint32_t>::max();
  }
  return false;
}

bool has_kind(const Json& value, FieldKind kind) {
  if (value.is_null()) return true;
  switch (kind) {
    case FieldKind::String: return value.is_string();
    case FieldKind::Boolean: return value.is_boolean();
    case FieldKind::Uint32: return fits_uint32(value);
  }
  return false;
}

// The parser's messages start with an internal tag ("[json.exception.parse_error.101] ");
// the user sees only the sentence after it.
std::string without_exception_tag(const std::string& message) {
  if (!message.starts_with('[')) return message;
  const std::size_t end = message.find("] ");
  return end == std::string::npos ? message : message.substr(end + 2);
}

bool starts_with_byte_order_mark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF"); }

}  // namespace

Result<Json> read_record(const Json& object, RecordShape shape) {
  if (!object.is_object()) return Error{std::string("invalid type: expected a JSON object, got ") + object.type_name()};
  Json record = Json::object();
  for (const Field& field : shape) {
    const auto found = object.find(field.key);
    const Json& value = found == object.end() ? Json(nullptr) : *found;
    if (!has_kind(value, field.kind)) {
      return Error{std::string("invalid value for `") + field.key + "`: expected " + expected_text(field.kind) +
                   ", got " + value.dump()};
    }
    record[field.key] = value.is_number() ? Json(value.get<std::uint64_t>()) : value;
  }
  return record;
}

Result<Json> parse_record(std::string_view text, RecordShape shape) {
  // The parser skips a byte-order mark on its own; settings text is plain JSON
  // with nothing but white space around the object, so refuse it here.
  if (starts_with_byte_order_mark(text)) return Error{"expected a JSON object at line 1, column 1"};

  std::set<std::string> top_level_keys;
  std::string duplicate;
  // Keys of the top-level object arrive at depth 1; the parser itself would
  // silently keep the last of two equal keys.
  auto note_duplicates = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && duplicate.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!top_level_keys.insert(key).second) duplicate = key;
    }
    return true;
  };
  Json parsed;
  try {
    parsed = Json::parse(text.begin(), text.end(), note_duplicates);
  } catch (const Json::parse_error& error) {
    return Error{without_exception_tag(error.what())};
  }
  if (!duplicate.empty()) return Error{"duplicate key `" + duplicate + "`"};
  return read_record(parsed, shape);
}

std::string write_record(const Json& record, RecordShape shape) {
  Json ordered = Json::object();
  for (const Field& field : shape) {
    const auto found = record.find(field.key);
    ordered[field.key] = found == record.end() ? Json(nullptr) : *found;
  }
  return ordered.dump(2);
}

Json empty_record(RecordShape shape) {
  Json record = Json::object();
  for (const Field& field : shape) record[field.key] = nullptr;
  return record;
}

}  // namespace velloran::settings
