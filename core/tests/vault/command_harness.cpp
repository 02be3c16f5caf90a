/*
 * Runs a named vault command against a table that is built once, on the first call, from both
 * registration functions, with a new RecordingHost for each call.
 */
#include "command_harness.h"

#include <stdexcept>

#include "vault/mutation_commands.h"
#include "vault/vault_commands.h"

namespace velloran::testing {

Reply call_vault_command(const std::string& command, const Json& args) {
  static const CommandTable table = [] {
    CommandTable commands;
    vault::register_note_commands(commands);
    vault::register_mutation_commands(commands);
    return commands;
  }();
  const Command* found = table.find(command);
  // An unknown name throws, so a mistyped command can't pass for a command's own error reply.
  if (found == nullptr) throw std::invalid_argument("no command " + command);
  RecordingHost host;
  return run_command(*found, args, CallContext{"main", host});
}

}  // namespace velloran::testing
