#include "settings/app_state.h"

#include "bridge/window_labels.h"
#include "platform/data_dir.h"
#include "settings/records.h"
#include "settings/settings_file.h"

namespace velloran::settings {

namespace {

bool is_main(const std::string& window) { return window == kMainWindowLabel; }

}  // namespace

Result<std::filesystem::path> state_file() {
  const std::filesystem::path folder = platform::user_data_dir();
  if (Status made = ensure_folder(folder); !made) return std::move(made).take_error();
  return folder / "state.json";
}

Result<Json> load_app_state(const std::string& window) {
  Result<std::filesystem::path> file = state_file();
  if (!file) return std::move(file).take_error();
  Result<Json> state = load_record_file(*file, kAppStateFields);
  if (state && !is_main(window)) (*state)["vaultPath"] = nullptr;
  return state;
}

Status save_app_state(const std::string& window, const Json& state) {
  Result<std::filesystem::path> file = state_file();
  if (!file) return std::move(file).take_error();
  Json record = state;
  if (!is_main(window)) {
    // A further window may change the theme but never the saved vault; a
    // state file it cannot read counts as holding no vault.
    Result<Json> saved = load_record_file(*file, kAppStateFields);
    record["vaultPath"] = saved ? (*saved)["vaultPath"] : Json(nullptr);
  }
  return save_record_file(*file, record, kAppStateFields);
}

}  // namespace velloran::settings
