// The whole command table: each module registers its own commands here.

#include "agents/agent_commands.h"
#include "artifact/artifact_commands.h"
#include "bridge/command_table.h"
#include "bridge/window_commands.h"
#include "git/git_commands.h"
#include "settings/settings_commands.h"
#include "source/source_commands.h"
#include "update/update_commands.h"
#include "vault/mutation_commands.h"
#include "vault/vault_commands.h"

namespace velloran {

// Passes one local table through each module's registration in turn; a new module's commands reach
// the table only once its call is added here.
CommandTable make_command_table() {
  CommandTable table;
  register_window_commands(table);
  vault::register_note_commands(table);
  vault::register_mutation_commands(table);
  vault::register_watch_commands(table);
  git::register_git_commands(table);
  settings::register_settings_commands(table);
  artifact::register_artifact_commands(table);
  agents::register_agent_commands(table);
  source::register_source_commands(table);
  update::register_update_commands(table);
  // The caller may receive a moved object rather than this local, so no registration may keep a
  // pointer or reference to the table.
  return table;
}

}  // namespace velloran
