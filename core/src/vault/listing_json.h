#pragma once
// The JSON text of a note listing, written note by note: each file is read
// just before its record is written, so a listing of tens of megabytes never
// sits whole in memory.

#include <memory>
#include <string>

#include "common/json_writer.h"
#include "vault/listing.h"

namespace velloran::vault {

/// Appends the note's record, keys in the order of `to_json`.
void append_note_json(std::string& out, const NoteRecord& note);

/// The producer of the listing's JSON array: reads and writes every note of
/// `index` in order when it runs (once).
JsonProducer note_list_json(NoteIndex index);

}  // namespace velloran::vault
