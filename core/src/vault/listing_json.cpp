#include "vault/listing_json.h"

#include <charconv>

namespace velloran::vault {

namespace {

void append_number(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Pieces of a quarter megabyte: few writes, and a buffer small enough that
// touching its pages for the first time costs little.
constexpr std::size_t kPieceSize = 256 * 1024;

void write_note_list(const NoteIndex& index, const TextSink& sink) {
  PieceWriter pieces(sink, kPieceSize);
  std::string& out = pieces.text();
  out.push_back('[');
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_note_json(out, index.read(i));
    pieces.end_of_item();
  }
  out.push_back(']');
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
  append_number(out, note.modified_ms);
  out.push_back('}');
}

JsonProducer note_list_json(NoteIndex index) {
  // std::function needs a copyable callable; the index holds an open folder.
  auto shared = std::make_shared<const NoteIndex>(std::move(index));
  return [shared](const TextSink& sink) { write_note_list(*shared, sink); };
}

}  // namespace velloran::vault
