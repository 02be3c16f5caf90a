/*
 * Connects the vault's note functions to the command table. A handler takes its strings from Args,
 * calls the function that does the work and turns the result into JSON, or hands the error on
 * unchanged. register_note_commands binds each handler to its command name, argument list and
 * placement.
 */
#include "vault/vault_commands.h"

#include "vault/listing.h"
#include "vault/listing_json.h"
#include "vault/note_io.h"
#include "vault/vault_images.h"

namespace velloran::vault {

namespace {

// Handlers fetch these arguments by the same literal names, so a name changed here must change
// there too.
const ArgSpec kVault{"vault", ArgType::String};
const ArgSpec kPath{"path", ArgType::String};

Result<Json> pick_vault(const Args&, const CallContext& context) {
  std::optional<std::string> folder = pick_folder(context.host);
  // No chosen folder is answered as JSON null, not as an error.
  return folder ? Json(*folder) : Json(nullptr);
}

// The answer carries every note's text: written note by note as it is sent.
Result<JsonProducer> list_notes_command(const Args& args, const CallContext&) {
  Result<NoteIndex> notes = index_notes(args.string("vault"));
  if (!notes) return std::move(notes).take_error();
  // The notes are moved into the producer because the JSON is written after this function has
  // returned.
  return note_list_json(std::move(notes).value());
}

Result<Json> list_folders_command(const Args& args, const CallContext&) {
  Result<std::vector<std::string>> folders = list_folders(args.string("vault"));
  if (!folders) return std::move(folders).take_error();
  Json records = Json::array();
  for (const std::string& folder : *folders) records.push_back(folder_json(folder));
  return records;
}

Result<Json> read_note_command(const Args& args, const CallContext&) {
  Result<std::string> text = read_note(args.string("vault"), args.string("path"));
  if (!text) return std::move(text).take_error();
  return Json(std::move(text).value());
}

Result<Json> write_note_command(const Args& args, const CallContext& context) {
  // The window label lets write_note record the save as that window's own; an empty label records
  // nothing.
  Result<std::uint64_t> modified =
      write_note(args.string("vault"), args.string("path"), args.string("content"), context.window);
  if (!modified) return std::move(modified).take_error();
  // A 0 here means the note was saved but its new time could not be read.
  return Json(*modified);
}

Result<Json> list_vault_images_command(const Args& args, const CallContext&) {
  Result<std::vector<std::string>> images = list_vault_images(args.string("vault"));
  if (!images) return std::move(images).take_error();
  Json paths = Json::array();
  for (const std::string& path : *images) paths.push_back(path);
  return paths;
}

}  // namespace

void register_note_commands(CommandTable& table) {
  table.add({"pick_vault", {}, Placement::Async, pick_vault});
  // The nullptr fills the slot for a handler answering finished Json; list_notes answers with a
  // JsonProducer, which goes in the slot after it.
  table.add({"list_notes", {kVault}, Placement::Serial, nullptr, list_notes_command});
  table.add({"list_folders", {kVault}, Placement::Serial, list_folders_command});
  table.add({"list_vault_images", {kVault}, Placement::Serial, list_vault_images_command});
  table.add({"read_note", {kVault, kPath}, Placement::Serial, read_note_command});
  table.add({"write_note", {kVault, kPath, {"content", ArgType::String}}, Placement::Serial, write_note_command});
}

}  // namespace velloran::vault
