#include "headless/jsonl_runner.h"

#include <istream>
#include <ostream>
#include <string>

#include "common/json_writer.h"

namespace velloran::headless {

namespace {

void write_line(std::ostream& out, std::mutex& mutex, const Json& line) {
  // Streamed in pieces under the lock: lines never interleave, and a large
  // answer is not held as one more whole copy.
  std::lock_guard lock(mutex);
  stream_json(line, [&](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
  out.put('\n');
  out.flush();
}

Json answer_line(const Json& id, Reply reply) {
  Json line = Json::object();
  line["id"] = id;
  line["ok"] = reply.ok;
  if (reply.ok) {
    line["result"] = std::move(reply.value);
  } else {
    line["error"] = std::move(reply.error);
  }
  return line;
}

}  // namespace

void LineHost::emit(const std::string& event, const Json& payload) {
  Json line = Json::object();
  line["event"] = event;
  line["payload"] = payload;
  write_line(out_, out_mutex_, line);
}

Status LineHost::set_window_title(const std::string&, const std::string&) { return {}; }

std::optional<std::string> LineHost::choose_folder() { return std::nullopt; }

int run_lines(std::istream& in, std::ostream& out) {
  // Watchers started by watch_vault live on their own threads until the
  // process ends, so the host they report through is never destroyed.
  auto* out_mutex = new std::mutex;
  auto* host = new LineHost(out, *out_mutex);
  Dispatcher dispatcher(make_command_table(), *host);
  std::string text;
  while (std::getline(in, text)) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json request = Json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
      write_line(out, *out_mutex, answer_line(nullptr, Reply{false, nullptr, "invalid request: expected one JSON object"}));
      continue;
    }
    const Json id = request.value("id", Json(nullptr));
    const Json& command = request.contains("command") ? request["command"] : Json(nullptr);
    const Json& window = request.contains("window") ? request["window"] : Json("main");
    if (!command.is_string() || !window.is_string()) {
      write_line(out, *out_mutex,
                 answer_line(id, Reply{false, nullptr, "invalid request: `command` and `window` must be strings"}));
      continue;
    }
    Json args = request.contains("args") ? request["args"] : Json(nullptr);
    dispatcher.dispatch(window.get<std::string>(), command.get<std::string>(), std::move(args),
                        [&out, out_mutex, id](Reply reply) { write_line(out, *out_mutex, answer_line(id, std::move(reply))); });
  }
  dispatcher.wait_idle();
  return 0;
}

}  // namespace velloran::headless
