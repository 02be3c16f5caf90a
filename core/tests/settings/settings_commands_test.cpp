/*
 * Runs the settings commands by name through the command table and checks their JSON replies and
 * argument errors. Every call builds its own table and host, so one call can affect the next only
 * through files on disk. Those files lie in a temporary data home or a temporary vault.
 */
#include "settings/settings_commands.h"

#include <gtest/gtest.h>

#include "bridge/dispatcher.h"
#include "data_home.h"
#include "support/silent_host.h"

namespace velloran::settings {
namespace {

using testing::ScopedDataHome;
using testing::TempDir;

using SilentHost = velloran::testing::SilentHost;

// The name must be a registered command, since the entry found is dereferenced at once. The window
// label reaches the command through the CallContext.
Reply call(const std::string& window, const std::string& name, const Json& args) {
  CommandTable table;
  register_settings_commands(table);
  SilentHost host;
  return run_command(*table.find(name), args, CallContext{window, host});
}

TEST(settings_commands, the_state_round_trips_through_the_commands) {
  ScopedDataHome data;
  Reply saved = call("main", "save_app_state", {{"state", {{"vaultPath", "/v"}, {"theme", "dusk"}}}});
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_TRUE(saved.value.is_null());
  Reply loaded = call("main", "load_app_state", nullptr);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // Comparing the dumped text also fixes the order of the keys.
  EXPECT_EQ(loaded.value.dump(), R"({"vaultPath":"/v","theme":"dusk"})");
}

TEST(settings_commands, a_bad_record_argument_is_refused_before_any_file_is_touched) {
  ScopedDataHome data;
  TempDir vault;
  Reply state = call("main", "save_app_state", {{"state", {{"theme", 3}}}});
  EXPECT_EQ(state.error, "invalid args `state` for command `save_app_state`: "
                         "invalid value for `theme`: expected a string or null, got 3");
  // Not even the folder exists, so the argument was checked before the save began.
  EXPECT_FALSE(std::filesystem::exists(data.home().path() / "com.harlo.velloran"));

  Reply meta = call("main", "save_vault_meta", {{"vault", vault.str()}, {"meta", {{"graphDepth", -1}}}});
  EXPECT_EQ(meta.error, "invalid args `meta` for command `save_vault_meta`: "
                        "invalid value for `graphDepth`: expected an unsigned 32-bit integer or null, got -1");
  EXPECT_FALSE(std::filesystem::exists(vault.path() / ".velloran"));
}

TEST(settings_commands, vault_settings_answer_every_key) {
  TempDir vault;
  // This is the largest unsigned 32-bit value, which must come back without turning negative or
  // into a float.
  Reply saved = call("main", "save_vault_meta", {{"vault", vault.str()}, {"meta", {{"graphDepth", 4294967295u}}}});
  ASSERT_TRUE(saved.ok) << saved.error;
  Reply loaded = call("main", "load_vault_meta", {{"vault", vault.str()}});
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // Only one key was saved; the others are answered too.
  EXPECT_EQ(loaded.value.size(), 11u);
  EXPECT_EQ(loaded.value["graphDepth"], 4294967295u);
}

}  // namespace
}  // namespace velloran::settings
