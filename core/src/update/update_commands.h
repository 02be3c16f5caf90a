#pragma once

#include "bridge/command_table.h"

namespace velloran::update {

/// update_check and update_install.
void register_update_commands(CommandTable& table);

}  // namespace velloran::update
