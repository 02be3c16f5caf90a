#pragma once

#include "bridge/command_table.h"

namespace velloran::vault {

/// pick_vault, list_notes, list_folders, read_note, write_note.
void register_note_commands(CommandTable& table);

}  // namespace velloran::vault
