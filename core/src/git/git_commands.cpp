#include "git/git_commands.h"

#include "git/repo_status.h"
#include "git/sync_actions.h"

namespace velloran::git {

namespace {

const ArgSpec kVault{"vault", ArgType::String};
const ArgSpec kMessage{"message", ArgType::OptionalString};

Result<Json> source_status_command(const Args& args, const CallContext&) {
  return to_json(source_status(args.string("root")));
}

Result<Json> vault_status_command(const Args& args, const CallContext&) {
  Result<VaultReading> reading = read_vault(args.string("vault"));
  if (!reading) return std::move(reading).take_error();
  return to_json(reading->status);
}

Result<Json> answer(Result<ActionResult> result) {
  if (!result) return std::move(result).take_error();
  return to_json(*result);
}

}  // namespace

void register_git_commands(CommandTable& table) {
  // The four actions run beside the command queue: pull, push and sync wait
  // on the remote, and commit keeps its place among them, so git actions on
  // a repository never overlap. The status readings are quick and local.
  table.add({"git_source_status", {{"root", ArgType::String}}, Placement::Serial, source_status_command});
  table.add({"vault_git_status", {kVault}, Placement::Serial, vault_status_command});
  table.add({"vault_git_pull", {kVault}, Placement::Network,
             [](const Args& args, const CallContext&) { return answer(pull(args.string("vault"))); }});
  table.add({"vault_git_commit", {kVault, kMessage}, Placement::Network, [](const Args& args, const CallContext&) {
               return answer(commit(args.string("vault"), args.optional_string("message")));
             }});
  table.add({"vault_git_push", {kVault}, Placement::Network,
             [](const Args& args, const CallContext&) { return answer(push(args.string("vault"))); }});
  table.add({"vault_git_sync", {kVault, kMessage}, Placement::Network, [](const Args& args, const CallContext&) {
               return answer(sync(args.string("vault"), args.optional_string("message")));
             }});
}

}  // namespace velloran::git
