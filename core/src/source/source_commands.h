#pragma once

#include "bridge/command_table.h"

namespace velloran::source {

/// pick_source_root and index_source_root, both on the async pool.
void register_source_commands(CommandTable& table);

}  // namespace velloran::source
