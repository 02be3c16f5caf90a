/*
 * Writes a note index as the JSON text of a listing, handing it to a sink in pieces. The index
 * moves into the producer, and with it the open vault descriptor that its reads go through.
 */
#include "vault/listing_json.h"

#include <utility>

namespace velloran::vault {

namespace {

void write_note_list(const NoteIndex& index, const TextSink& sink) {
  PieceWriter pieces(sink, kRecordPieceSize);
  append_json_items(pieces, index.size(), [&index](std::string& out, std::size_t i) { append_note_json(out, index.read(i)); });
  pieces.finish();
}

}  // namespace

void append_note_json(std::string& out, const NoteRecord& note) {
  out += "{\"path\":";
  append_json_string(out, note.path);
  out += ",\"title\":";
  append_json_string(out, note.title);
  out += ",\"content\":";
  append_json_string(out, note.content);
  out += ",\"modifiedMs\":";
  append_json_number(out, note.modified_ms);
  // Left out for a readable note, as in `to_json`, so the key's presence marks a record whose
  // content is not what the file holds.
  if (!note.unreadable.empty()) {
    out += ",\"unreadable\":";
    append_json_string(out, note.unreadable);
  }
  out.push_back('}');
}

JsonProducer note_list_json(NoteIndex index) { return json_producer(std::move(index), write_note_list); }

}  // namespace velloran::vault
