/*
 * Adds resolve_mcp_paths to the command table; each call repeats the search and answers null for a
 * path not found.
 */
#include "agents/agent_commands.h"

#include "agents/launch_paths.h"

namespace velloran::agents {

void register_agent_commands(CommandTable& table) {
  table.add({"resolve_mcp_paths", {}, Placement::Serial, [](const Args&, const CallContext&) -> Result<Json> {
               return to_json(resolve_launch_paths(program_script_search()));
             }});
}

}  // namespace velloran::agents
