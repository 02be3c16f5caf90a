/*
 * Turns a call's raw JSON into checked arguments and reads them back by type. decode_args copies
 * the declared keys that pass the type check into a fresh object, and the Args accessors look them
 * up there without checking again. A body must therefore ask for a key by the name and type it was
 * declared with.
 */
#include "bridge/command.h"

namespace velloran {

const std::string& Args::string(const std::string& key) const {
  // at() throws on a key that is not present; the reference points into this Args and must not
  // outlive it.
  return values_.at(key).get_ref<const std::string&>();
}

std::optional<std::string> Args::optional_string(const std::string& key) const {
  auto it = values_.find(key);
  // An absent key and an explicit null both give nullopt, while "" comes back as an empty string.
  if (it == values_.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

bool Args::boolean(const std::string& key) const { return values_.at(key).get<bool>(); }

const Json& Args::json(const std::string& key) const { return values_.at(key); }

namespace {

const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::OptionalString: return "a string or null";
    case ArgType::Boolean: return "a boolean";
    case ArgType::Object: return "an object";
    case ArgType::Array: return "an array";
  }
  return "a value";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::String: return value.is_string();
    case ArgType::OptionalString: return value.is_string() || value.is_null();
    case ArgType::Boolean: return value.is_boolean();
    case ArgType::Object: return value.is_object();
    case ArgType::Array: return value.is_array();
  }
  return false;
}

}  // namespace

Result<Json> null_or_error(Status status) {
  if (!status) return std::move(status).take_error();
  return Json(nullptr);
}

Result<Args> decode_args(const Command& command, const Json& raw) {
  // Null passes here as a call without arguments and fails below only when a required argument is
  // declared.
  if (!raw.is_null() && !raw.is_object()) {
    return Error{"invalid args for command " + command.name + ": expected an object of named arguments"};
  }
  Json decoded = Json::object();
  for (const ArgSpec& spec : command.args) {
    const bool present = raw.is_object() && raw.contains(spec.name);
    if (!present) {
      if (spec.type == ArgType::OptionalString) continue;
      return Error{"invalid args `" + spec.name + "` for command `" + command.name + "`: missing required key " +
                   spec.name};
    }
    const Json& value = raw.at(spec.name);
    if (!has_type(value, spec.type)) {
      return Error{"invalid args `" + spec.name + "` for command `" + command.name + "`: expected " +
                   type_name(spec.type) + ", got " + value.type_name()};
    }
    // Keys of raw that no spec names never get here, so they are dropped without an error.
    decoded[spec.name] = value;
  }
  return Args(std::move(decoded));
}

}  // namespace velloran
