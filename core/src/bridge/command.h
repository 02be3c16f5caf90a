#pragma once
// A command: its name, its declared arguments, where it runs and its body.
// Arguments are decoded by key and type before the body runs, so a body only
// ever sees arguments of the declared types.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/host.h"
#include "common/json.h"
#include "common/json_writer.h"
#include "common/result.h"

namespace velloran {

enum class ArgType {
  String,          // a JSON string
  OptionalString,  // a JSON string, null, or absent
  Boolean,         // true or false
  Object,          // a JSON object, handed over as it came
  Array,           // a JSON array, handed over as it came
};

struct ArgSpec {
  std::string name;
  ArgType type;
};

/// Where a command body runs.
enum class Placement {
  Serial,   // on the command thread, one at a time in arrival order
  Async,    // on the pool, overlapping anything
  Network,  // after the serial commands that came before it, then beside the
            // command thread (one network command at a time), so that a slow
            // remote never holds saves and reads queued behind it
};

/// The decoded arguments of one call; only declared keys are present.
class Args {
 public:
  explicit Args(Json values) : values_(std::move(values)) {}

  const std::string& string(const std::string& key) const;
  std::optional<std::string> optional_string(const std::string& key) const;
  bool boolean(const std::string& key) const;
  const Json& json(const std::string& key) const;

 private:
  Json values_;
};

using CommandBody = std::function<Result<Json>(const Args&, const CallContext&)>;

/// A body whose answer is JSON text written while it is delivered, for
/// answers of tens of megabytes: it decides success or failure first, then
/// hands back the producer of the text, which the transport runs on the same
/// thread as part of answering.
using StreamedBody = std::function<Result<JsonProducer>(const Args&, const CallContext&)>;

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  Placement placement = Placement::Serial;
  CommandBody body;
  StreamedBody streamed_body;  // set instead of `body`
};

/// The answer of a command that answers null on success.
Result<Json> null_or_error(Status status);

/// Decodes `raw` (the call's argument object, or null when none was given)
/// against the command's declared arguments, in declared order. The first bad
/// argument fails the call with a message naming it and the command.
Result<Args> decode_args(const Command& command, const Json& raw);

}  // namespace velloran
