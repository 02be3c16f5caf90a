#include "headless/jsonl_runner.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "common/json_writer.h"

namespace velloran::headless {

namespace {

// Writes one output line under the lock, so lines never interleave; `body`
// hands its text to the sink in pieces, so a large answer is not held as one
// more whole copy.
void write_line(std::ostream& out, std::mutex& mutex, const std::function<void(const TextSink&)>& body) {
  std::lock_guard lock(mutex);
  body([&](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
  out.put('\n');
  out.flush();
}

// {"id":…,"ok":true,"result":…} or {"id":…,"ok":false,"error":"…"}
void write_answer(std::ostream& out, std::mutex& mutex, const Json& id, const Reply& reply) {
  write_line(out, mutex, [&](const TextSink& sink) {
    std::string text = "{\"id\":";
    append_json(text, id);
    if (reply.ok) {
      text += ",\"ok\":true,\"result\":";
      sink(text);
      write_result(reply, sink);
      sink("}");
    } else {
      text += ",\"ok\":false,\"error\":";
      append_json_string(text, reply.error);
      text.push_back('}');
      sink(text);
    }
  });
}

void write_refusal(std::ostream& out, std::mutex& mutex, const Json& id, std::string message) {
  write_answer(out, mutex, id, Reply{false, nullptr, std::move(message)});
}

}  // namespace

void LineHost::emit(const std::string& event, const Json& payload) {
  Json line = Json::object();
  line["event"] = event;
  line["payload"] = payload;
  write_line(out_, out_mutex_, [&](const TextSink& sink) { stream_json(line, sink); });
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
      write_refusal(out, *out_mutex, nullptr, "invalid request: expected one JSON object");
      continue;
    }
    const Json id = request.value("id", Json(nullptr));
    const Json& command = request.contains("command") ? request["command"] : Json(nullptr);
    const Json& window = request.contains("window") ? request["window"] : Json("main");
    if (!command.is_string() || !window.is_string()) {
      write_refusal(out, *out_mutex, id, "invalid request: `command` and `window` must be strings");
      continue;
    }
    Json args = request.contains("args") ? request["args"] : Json(nullptr);
    dispatcher.dispatch(window.get<std::string>(), command.get<std::string>(), std::move(args),
                        [&out, out_mutex, id](Reply reply) { write_answer(out, *out_mutex, id, reply); });
  }
  dispatcher.wait_idle();
  return 0;
}

}  // namespace velloran::headless
