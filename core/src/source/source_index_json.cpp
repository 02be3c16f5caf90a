/*
 * Streams a source index out as one JSON object. The producer takes the index over, and when it
 * runs, the root, the file records, the git summary and the time go through one piece writer to
 * the sink, in the order of the calls.
 */
#include "source/source_index_json.h"

#include <optional>

namespace velloran::source {

namespace {

void append_text_or_null(std::string& out, const std::optional<std::string>& text) {
  // Only a missing value becomes null; an empty string is still written as a string, so the two
  // stay distinct.
  if (text) {
    append_json_string(out, *text);
  } else {
    out += "null";
  }
}

void write_source_index(const SourceIndex& index, const TextSink& sink) {
  PieceWriter pieces(sink, kRecordPieceSize);
  // Refers to the piece writer's own text, so direct appends and the records added through
  // `pieces` follow one another in call order.
  std::string& out = pieces.text();
  out += "{\"root\":";
  append_json_string(out, index.root);
  out += ",\"files\":";
  append_json_items(pieces, index.files.size(),
                    [&index](std::string& text, std::size_t i) { append_file_record_json(text, index.files[i]); });
  // A handful of fields: the Json value costs nothing worth saving here.
  out += ",\"git\":";
  append_json(out, git::to_json(index.git));
  out += ",\"indexedAtMs\":";
  append_json_number(out, index.indexed_at_ms);
  out.push_back('}');
  pieces.finish();
}

}  // namespace

void append_file_record_json(std::string& out, const FileRecord& record) {
  out += "{\"path\":";
  append_json_string(out, record.path);
  out += ",\"extension\":";
  append_text_or_null(out, record.extension);
  out += ",\"sizeBytes\":";
  append_json_number(out, record.size_bytes);
  out += ",\"modifiedMs\":";
  append_json_number(out, record.modified_ms);
  out += ",\"content\":";
  append_text_or_null(out, record.content);
  out.push_back('}');
}

JsonProducer source_index_json(SourceIndex index) { return json_producer(std::move(index), write_source_index); }

}  // namespace velloran::source
