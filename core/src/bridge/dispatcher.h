#pragma once
// Runs calls against the command table: serial commands one at a time in
// arrival order on the command thread, async commands on a small pool,
// network commands beside the command thread once their turn comes. Every
// call is answered exactly once, whatever happens inside the body.

#include <functional>
#include <string>

#include "bridge/command_table.h"
#include "bridge/host.h"
#include "bridge/task_queue.h"

namespace velloran {

/// The single answer to a call: a value, or a bare error string.
struct Reply {
  bool ok = false;
  Json value;
  std::string error;
  JsonProducer text;  // when set, the result as text in place of `value`
};

/// Writes the JSON text of a successful reply's result through `sink`.
void write_result(const Reply& reply, const TextSink& sink);

/// The JSON text of a successful reply's result.
std::string result_text(const Reply& reply);

using ReplyFn = std::function<void(Reply)>;

class Dispatcher {
 public:
  Dispatcher(CommandTable table, Host& host, std::size_t pool_threads = 4);
  ~Dispatcher();

  /// Answers the call through `reply`, on the thread that ran it. `args` is
  /// the call's argument object, or null for a call without arguments. An
  /// empty `window` means the call did not come from a window.
  void dispatch(const std::string& window, const std::string& command, Json args, ReplyFn reply);

  /// Runs `task` on the command thread in its turn among the serial calls
  /// dispatched so far, as a serial call's body would run.
  void in_turn(std::function<void()> task);

  /// Blocks until every call dispatched so far has been answered.
  void wait_idle();

  const CommandTable& table() const { return table_; }

 private:
  CommandTable table_;
  Host& host_;
  TaskQueue pool_;
  TaskQueue network_;  // network commands, one at a time beside the command thread
  TaskQueue serial_;   // declared last: destroyed first, so it drains before the others
};

/// Runs one call in the current thread: decode, body, exceptions to errors.
Reply run_command(const Command& command, const Json& args, const CallContext& context);

}  // namespace velloran
