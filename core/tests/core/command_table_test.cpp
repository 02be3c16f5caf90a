/*
 * Pins the set of commands the bridge offers and where each one runs. A hand-kept list of names is
 * compared with the table that make_command_table() builds, first for membership, then for
 * placement. Adding, removing or moving a command therefore means changing the expectations here
 * as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "bridge/command_table.h"
#include "bridge/dispatcher.h"

namespace velloran {
namespace {

const std::set<std::string> kAllCommands = {
    "pick_vault",          "list_notes",         "list_folders",          "read_note",
    "write_note",          "create_note",        "create_folder",         "rename_note",
    "move_note",           "delete_note",        "rename_vault_folder",   "delete_vault_folder",
    "duplicate_vault_item", "reveal_vault_item", "watch_vault",           "load_app_state",
    "save_app_state",      "load_vault_meta",    "save_vault_meta",       "set_window_title",
    "pick_source_root",    "index_source_root",  "git_source_status",     "vault_git_status",
    "vault_git_pull",      "vault_git_commit",   "vault_git_push",        "vault_git_sync",
    "prepare_graph_artifact", "save_graph_chunk", "save_graph_manifest",  "save_graph_index",
    "save_graph_artifact", "load_graph_layout",  "save_graph_layout",     "resolve_mcp_paths",
    "list_vault_images",   "update_check",       "update_install",
};

TEST(command_table, holds_exactly_the_programs_commands) {
  const CommandTable table = make_command_table();
  // The size and the lookups together prove the sets equal: 39 distinct names all found in a table
  // of 39 leave no room for an extra one.
  EXPECT_EQ(table.size(), 39u);
  for (const std::string& name : kAllCommands) EXPECT_NE(table.find(name), nullptr) << name;
}

TEST(command_table, only_pickers_the_source_walk_the_git_actions_and_updates_run_off_the_command_thread) {
  const CommandTable table = make_command_table();
  const std::set<std::string> async = {"pick_vault", "pick_source_root", "index_source_root"};
  const std::set<std::string> network = {"vault_git_pull", "vault_git_commit", "vault_git_push", "vault_git_sync",
                                         "update_check", "update_install"};
  for (const std::string& name : kAllCommands) {
    const Command* command = table.find(name);
    // Stops the test before a null command is dereferenced below.
    ASSERT_NE(command, nullptr) << name;
    // Compared in both directions: a listed command must have the placement and an unlisted one
    // must not, so the remaining 30 are neither Async nor Network.
    EXPECT_EQ(command->placement == Placement::Async, async.count(name) == 1) << name;
    EXPECT_EQ(command->placement == Placement::Network, network.count(name) == 1) << name;
  }
}

TEST(command_table, matches_whole_names_only) {
  const CommandTable table = make_command_table();
  // The first 16 of 17 characters, "resolve_mcp_path".
  EXPECT_EQ(table.find(std::string("resolve_mcp_paths").substr(0, 16)), nullptr);
  EXPECT_EQ(table.find("pick_source_roo"), nullptr);
  EXPECT_EQ(table.find("PICK_SOURCE_ROOT"), nullptr);
  // Shows that the misses above come from the altered spelling and not from an absent command.
  EXPECT_NE(table.find("pick_source_root"), nullptr);
}

}  // namespace
}  // namespace velloran
