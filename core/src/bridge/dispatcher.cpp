#include "bridge/dispatcher.h"

#include <exception>

namespace velloran {

namespace {
Reply failure(std::string message) { return Reply{false, nullptr, std::move(message)}; }

Reply run_body(const Command& command, const Args& args, const CallContext& context) {
  if (command.streamed_body) {
    Result<JsonProducer> text = command.streamed_body(args, context);
    if (!text) return failure(text.error());
    return Reply{true, nullptr, {}, std::move(text).value()};
  }
  Result<Json> result = command.body(args, context);
  if (!result) return failure(result.error());
  return Reply{true, std::move(result).value(), {}};
}

}  // namespace

void write_result(const Reply& reply, const TextSink& sink) {
  if (reply.text) {
    reply.text(sink);
  } else {
    stream_json(reply.value, sink);
  }
}

std::string result_text(const Reply& reply) {
  if (!reply.text) return to_json_text(reply.value);
  std::string text;
  reply.text([&](std::string_view piece) { text += piece; });
  return text;
}

Reply run_command(const Command& command, const Json& args, const CallContext& context) {
  try {
    Result<Args> decoded = decode_args(command, args);
    if (!decoded) return failure(decoded.error());
    return run_body(command, decoded.value(), context);
  } catch (const std::exception& e) {
    return failure(std::string("internal error in ") + command.name + ": " + e.what());
  } catch (...) {
    return failure("internal error in " + command.name);
  }
}

Dispatcher::Dispatcher(CommandTable table, Host& host, std::size_t pool_threads)
    : table_(std::move(table)), host_(host), pool_(pool_threads), network_(1), serial_(1) {}

Dispatcher::~Dispatcher() { wait_idle(); }

void Dispatcher::dispatch(const std::string& window, const std::string& name, Json args, ReplyFn reply) {
  const Command* command = table_.find(name);
  if (command == nullptr) {
    // Refused before anything runs, but still in arrival order with the rest.
    serial_.post([reply = std::move(reply), name] { reply(failure("command " + name + " not found")); });
    return;
  }
  if (window.empty()) {
    serial_.post([reply = std::move(reply), name] { reply(failure("command " + name + " was not called from a window")); });
    return;
  }
  auto task = [this, command, window, args = std::move(args), reply = std::move(reply)] {
    Reply answer = run_command(*command, args, CallContext{window, host_});
    try {
      reply(std::move(answer));
    } catch (...) {
      // A transport that fails to deliver cannot be answered again; drop it.
    }
  };
  switch (command->placement) {
    case Placement::Serial: serial_.post(std::move(task)); break;
    case Placement::Async: pool_.post(std::move(task)); break;
    case Placement::Network:
      // Its turn in the serial order starts it; what comes after it does not wait.
      serial_.post([this, task = std::move(task)]() mutable { network_.post(std::move(task)); });
      break;
  }
}

void Dispatcher::in_turn(std::function<void()> task) {
  serial_.post([task = std::move(task)] {
    try {
      task();
    } catch (...) {
      // Like a call's body, nothing thrown may end the command thread.
    }
  });
}

void Dispatcher::wait_idle() {
  // Serial tasks start network ones but no others, and network tasks start
  // none, so draining in this order is enough.
  serial_.wait_idle();
  network_.wait_idle();
  pool_.wait_idle();
}

}  // namespace velloran
