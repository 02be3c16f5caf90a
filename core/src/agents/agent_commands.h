#pragma once

#include "bridge/command_table.h"

namespace velloran::agents {

/// resolve_mcp_paths.
void register_agent_commands(CommandTable& table);

}  // namespace velloran::agents
