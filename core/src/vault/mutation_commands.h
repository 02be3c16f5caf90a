#pragma once

#include "bridge/command_table.h"

namespace velloran::vault {

/// create_note, create_folder, rename_note, move_note, delete_note,
/// rename_vault_folder, delete_vault_folder, duplicate_vault_item, reveal_vault_item.
void register_mutation_commands(CommandTable& table);

/// watch_vault.
void register_watch_commands(CommandTable& table);

}  // namespace velloran::vault
