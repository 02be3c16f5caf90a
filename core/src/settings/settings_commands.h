#pragma once

#include "bridge/command_table.h"

namespace velloran::settings {

/// load_app_state, save_app_state, load_vault_meta, save_vault_meta.
void register_settings_commands(CommandTable& table);

}  // namespace velloran::settings
