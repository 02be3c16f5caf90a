/*
 * Puts four commands into the command table that load and save the application state and a vault's
 * settings. The two saving handlers first pass their record through record_argument, so the save
 * functions receive exactly the keys of the shape, while the loading ones go straight to the
 * settings functions. The application-state pair also hands over the calling window's label, which
 * decides whether the saved vault can be seen or changed.
 */
#include "settings/settings_commands.h"

#include "settings/app_state.h"
#include "settings/records.h"
#include "settings/vault_meta.h"

namespace velloran::settings {

namespace {

const ArgSpec kVault{"vault", ArgType::String};

// The record arguments are checked with the same rules as the files; a bad
// one is refused the way the bridge refuses any bad argument, before any file
// is touched.
Result<Json> record_argument(const Args& args, const char* command, const char* key, RecordShape shape) {
  // read_record drops unknown keys and fills missing ones with null: {"theme":"dark","x":1} read
  // as application state becomes a null vaultPath and the theme "dark". A key left out of a save
  // is therefore stored as null, not kept from before.
  Result<Json> record = read_record(args.json(key), shape);
  if (!record) return Error{std::string("invalid args `") + key + "` for command `" + command + "`: " + record.error()};
  return record;
}

Result<Json> load_app_state_command(const Args&, const CallContext& context) {
  return load_app_state(context.window);
}

Result<Json> save_app_state_command(const Args& args, const CallContext& context) {
  Result<Json> state = record_argument(args, "save_app_state", "state", kAppStateFields);
  if (!state) return state;
  return null_or_error(save_app_state(context.window, *state));
}

Result<Json> load_vault_meta_command(const Args& args, const CallContext&) {
  return load_vault_meta(args.string("vault"));
}

Result<Json> save_vault_meta_command(const Args& args, const CallContext&) {
  Result<Json> meta = record_argument(args, "save_vault_meta", "meta", kVaultMetaFields);
  if (!meta) return meta;
  return null_or_error(save_vault_meta(args.string("vault"), *meta));
}

}  // namespace

void register_settings_commands(CommandTable& table) {
  table.add({"load_app_state", {}, Placement::Serial, load_app_state_command});
  table.add({"save_app_state", {{"state", ArgType::Object}}, Placement::Serial, save_app_state_command});
  table.add({"load_vault_meta", {kVault}, Placement::Serial, load_vault_meta_command});
  table.add({"save_vault_meta", {kVault, {"meta", ArgType::Object}}, Placement::Serial, save_vault_meta_command});
}

}  // namespace velloran::settings
