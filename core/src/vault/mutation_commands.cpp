/*
 * Fills the command table with the commands that change a vault and the one that watches it. A
 * handler takes its arguments by name, calls the vault function that does the work and turns the
 * Result into the call's answer: a note record, a folder record or null, with an error passed on
 * as it came. The watch command differs in also leaving two resources behind in the window's
 * slots, which outlive the call.
 */
#include "vault/mutation_commands.h"

#include "vault/mutations.h"
#include "vault/reveal.h"
#include "vault/vault_images.h"
#include "vault/watcher.h"

namespace velloran::vault {

namespace {

// Shared by the entries below; the handlers look the values up by these same spellings, so a key
// renamed here must be renamed in each `args.string` call too.
const ArgSpec kVault{"vault", ArgType::String};
const ArgSpec kPath{"path", ArgType::String};

Result<Json> note_or_error(Result<NoteRecord> note) {
  if (!note) return std::move(note).take_error();
  return to_json(*note);
}

// The folder function's string is the folder's path: "Work/Plans" is answered as
// {"path":"Work/Plans"}.
Result<Json> folder_or_error(Result<std::string> folder) {
  if (!folder) return std::move(folder).take_error();
  return folder_json(*folder);
}

}  // namespace

void register_mutation_commands(CommandTable& table) {
  table.add({"create_note", {kVault, {"title", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return note_or_error(create_note(args.string("vault"), args.string("title")));
             }});
  table.add({"create_folder", {kVault, kPath}, Placement::Serial, [](const Args& args, const CallContext&) {
               return folder_or_error(create_folder(args.string("vault"), args.string("path")));
             }});
  table.add({"rename_note", {kVault, kPath, {"newTitle", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return note_or_error(rename_note(args.string("vault"), args.string("path"), args.string("newTitle")));
             }});
  table.add({"move_note", {kVault, kPath, {"targetFolder", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return note_or_error(
                   move_note(args.string("vault"), args.string("path"), args.string("targetFolder")));
             }});
  // Nothing is left to describe after a deletion, so success is a bare null.
  table.add({"delete_note", {kVault, kPath}, Placement::Serial, [](const Args& args, const CallContext&) {
               return null_or_error(delete_note(args.string("vault"), args.string("path")));
             }});
  table.add({"rename_vault_folder", {kVault, kPath, {"newName", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return folder_or_error(
                   rename_vault_folder(args.string("vault"), args.string("path"), args.string("newName")));
             }});
  table.add({"delete_vault_folder", {kVault, kPath}, Placement::Serial, [](const Args& args, const CallContext&) {
               return null_or_error(delete_vault_folder(args.string("vault"), args.string("path")));
             }});
  // Answers null too: the caller learns from this answer that the copy was made, not what it is
  // called.
  table.add({"duplicate_vault_item", {kVault, kPath}, Placement::Serial, [](const Args& args, const CallContext&) {
               return null_or_error(duplicate_vault_item(args.string("vault"), args.string("path")));
             }});
  table.add({"reveal_vault_item", {kVault, kPath}, Placement::Serial, [](const Args& args, const CallContext&) {
               return null_or_error(
                   reveal_vault_item(args.string("vault"), args.string("path"), desktop_reveal_methods()));
             }});
}

void register_watch_commands(CommandTable& table) {
  // The watcher belongs to the calling window and replaces the one it had;
  // the host stops it before it goes, so the thread may keep a reference to
  // the host. Each event names its vault, for windows showing another.
  table.add({"watch_vault", {kVault}, Placement::Serial, [](const Args& args, const CallContext& context) -> Result<Json> {
               Host& host = context.host;
               // Refers into the call's arguments, while the watcher's callback runs after the
               // call has ended; the payload is therefore built up front and captured by value,
               // not as this reference.
               const std::string& vault = args.string("vault");
               // The window's vault is also where the page's images come from.
               host.window_resources().replace(context.window, kWindowVaultSlot, std::make_unique<WindowVault>(vault));
               // The window's own saves are not reported back to it; other windows' watchers report them.
               Result<std::unique_ptr<VaultWatcher>> watcher = VaultWatcher::start(
                   vault, [&host, payload = Json{{"vault", vault}}] { host.emit("vault-changed", payload); }, context.window);
               // A failed start returns before the watcher slot is touched, so a watcher the
               // window already had stays in place.
               if (!watcher) return std::move(watcher).take_error();
               // The new watcher is already running when it takes the slot, so the change of
               // watchers leaves no gap; for that moment both may report, each event naming its
               // own vault.
               host.window_resources().replace(context.window, "vault-watcher", std::move(watcher).value());
               return Json(nullptr);
             }});
}

}  // namespace velloran::vault
