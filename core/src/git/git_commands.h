#pragma once

#include "bridge/command_table.h"

namespace velloran::git {

/// git_source_status, vault_git_status, vault_git_pull, vault_git_commit,
/// vault_git_push, vault_git_sync.
void register_git_commands(CommandTable& table);

}  // namespace velloran::git
