#include "headless/jsonl_runner.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "bridge/request_text.h"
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

enum class LineRead { Line, TooLong, End };

// Reads one line into `line` without its line feed. A line longer than
// `max_bytes` is read to its end but not kept, so a hostile line costs no
// more memory than the longest line accepted.
LineRead read_line(std::istream& in, std::string& line, std::size_t max_bytes) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool too_long = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      if (line.empty() && !too_long) return LineRead::End;
      break;  // a last line without its line feed still counts
    }
    if (c == '\n') break;
    if (too_long) continue;
    if (line.size() == max_bytes) {
      too_long = true;
      std::string().swap(line);
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  return too_long ? LineRead::TooLong : LineRead::Line;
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
  // A tied input stream flushes the output before each read, from this
  // thread and outside the writers' lock: answers written meanwhile by the
  // command threads would be torn or written twice.
  in.tie(nullptr);
  std::mutex out_mutex;
  LineHost host(out, out_mutex);  // stops the watchers before it goes
  Dispatcher dispatcher(make_command_table(), host);
  std::string text;
  for (LineRead read; (read = read_line(in, text, kMaxRequestBytes)) != LineRead::End;) {
    if (read == LineRead::TooLong) {
      write_refusal(out, out_mutex, nullptr, request_too_long_message());
      continue;
    }
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Result<Json> parsed = parse_request_text(text);
    if (parsed && !parsed->is_object()) parsed = Error{"invalid request: expected one JSON object"};
    if (!parsed) {
      write_refusal(out, out_mutex, nullptr, parsed.error());
      continue;
    }
    Json& request = *parsed;
    const Json id = request.value("id", Json(nullptr));
    const Json& command = request.contains("command") ? request["command"] : Json(nullptr);
    const Json& window = request.contains("window") ? request["window"] : Json("main");
    if (!command.is_string() || !window.is_string()) {
      write_refusal(out, out_mutex, id, "invalid request: `command` and `window` must be strings");
      continue;
    }
    // Moved, not copied: the arguments may hold a note of tens of megabytes.
    Json args = request.contains("args") ? std::move(request["args"]) : Json(nullptr);
    dispatcher.dispatch(window.get<std::string>(), command.get<std::string>(), std::move(args),
                        [&out, &out_mutex, id](Reply reply) { write_answer(out, out_mutex, id, reply); });
  }
  dispatcher.wait_idle();
  return 0;
}

}  // namespace velloran::headless
