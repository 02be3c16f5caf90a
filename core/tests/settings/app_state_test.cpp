/*
 * Checks how the vault path and theme are loaded and saved for different window labels. The label
 * "main" reads and writes both values, while another label shares the theme but neither sees nor
 * changes the saved vault. Each test creates a ScopedDataHome before its first call, because that
 * object points the data folder at a temporary one. The tests then write or read the state file
 * directly to set up bad content and to compare exact bytes.
 */
#include "settings/app_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "data_home.h"
#include "platform/syscalls.h"

namespace velloran::settings {
namespace {

using testing::ScopedDataHome;

// Any label other than "main" would do; this one plays a second window.
constexpr const char* kFurther = "session-1700000000000";

// Passing nullptr gives a key holding JSON null, which is how an unset value appears in a loaded
// record.
Json state(Json vault, Json theme) { return Json{{"vaultPath", std::move(vault)}, {"theme", std::move(theme)}}; }

TEST(app_state, loads_all_nulls_before_the_first_save_and_creates_the_data_folder) {
  ScopedDataHome data;
  Result<Json> loaded = load_app_state("main");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state(nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(data.home().path() / "com.harlo.velloran"));
  // Loading makes the folder but must not write a file of defaults into it.
  EXPECT_FALSE(std::filesystem::exists(data.home().path() / ScopedDataHome::kStateFile));
}

TEST(app_state, main_saves_the_exact_two_key_file) {
  ScopedDataHome data;
  ASSERT_TRUE(save_app_state("main", state("/home/ana/vault", nullptr)));
  // Fixes the form on disk: two-space indent, an unset theme written as null, and no line break at
  // the end.
  EXPECT_EQ(data.home().read(ScopedDataHome::kStateFile),
            "{\n  \"vaultPath\": \"/home/ana/vault\",\n  \"theme\": null\n}");
  Result<Json> loaded = load_app_state("main");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state("/home/ana/vault", nullptr));
}

TEST(app_state, a_file_with_only_a_theme_loads_with_no_vault) {
  ScopedDataHome data;
  data.home().write(ScopedDataHome::kStateFile, R"({"theme":"dusk"})");
  Result<Json> loaded = load_app_state("main");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state(nullptr, "dusk"));
}

TEST(app_state, a_further_window_loads_the_theme_but_not_the_vault) {
  ScopedDataHome data;
  ASSERT_TRUE(save_app_state("main", state("/v", "dusk")));
  Result<Json> loaded = load_app_state(kFurther);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state(nullptr, "dusk"));
}

TEST(app_state, a_further_window_changes_the_theme_but_never_the_saved_vault) {
  ScopedDataHome data;
  ASSERT_TRUE(save_app_state("main", state("/v", "dusk")));
  // The path "/elsewhere" must be dropped and "/v" carried over from the file, so only the theme
  // changes, from "dusk" to "paper".
  ASSERT_TRUE(save_app_state(kFurther, state("/elsewhere", "paper")));
  Result<Json> loaded = load_app_state("main");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state("/v", "paper"));
}

TEST(app_state, an_invalid_file_fails_the_load_and_counts_as_no_vault_for_further_windows) {
  ScopedDataHome data;
  // One value of the wrong type spoils the whole record: the load fails although vaultPath is well
  // formed.
  data.home().write(ScopedDataHome::kStateFile, R"({"vaultPath":"/v","theme":7})");
  Result<Json> loaded = load_app_state("main");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "invalid value for `theme`: expected a string or null, got 7");

  // The save must still succeed. The path cannot be taken from an invalid file, so null is
  // written, neither "/v" nor "/elsewhere".
  ASSERT_TRUE(save_app_state(kFurther, state("/elsewhere", "paper")));
  EXPECT_EQ(data.home().read(ScopedDataHome::kStateFile), "{\n  \"vaultPath\": null,\n  \"theme\": \"paper\"\n}");
}

TEST(app_state, main_overwrites_an_invalid_file) {
  ScopedDataHome data;
  // The main window supplies both values, so its save does not depend on the old content being
  // readable.
  data.home().write(ScopedDataHome::kStateFile, "not json");
  ASSERT_TRUE(save_app_state("main", state("/v", "dusk")));
  Result<Json> loaded = load_app_state("main");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, state("/v", "dusk"));
}

TEST(app_state, a_state_file_that_is_not_utf8_fails_the_load) {
  ScopedDataHome data;
  // The byte 0xFF cannot occur in UTF-8, so the error names the encoding and not the JSON.
  data.home().write(ScopedDataHome::kStateFile, "{\"theme\":\"\xff\"}");
  EXPECT_EQ(load_app_state("main").error(), "stream did not contain valid UTF-8");
}

TEST(app_state, both_commands_fail_with_the_system_text_when_the_data_folder_cannot_be_made) {
  ScopedDataHome data;
  // A plain file holds the folder's name, so the folder can be neither created nor used.
  data.home().write("com.harlo.velloran", "a file where the folder should be");
  EXPECT_EQ(load_app_state("main").error(), "Not a directory");
  EXPECT_EQ(save_app_state("main", state("/v", nullptr)).error(), "Not a directory");
}

TEST(app_state, a_failed_save_leaves_the_previous_file_whole) {
  ScopedDataHome data;
  ASSERT_TRUE(save_app_state("main", state("/v", "dusk")));
  const std::string before = data.home().read(ScopedDataHome::kStateFile);
  {
    // Makes each write fail as on a full disk. The inner block keeps the replacement to this one
    // save, so it is gone before the file is read back.
    platform::ScopedSyscall<ssize_t (*)(int, const void*, size_t)> full_disk(
        &platform::Syscalls::write, [](int, const void*, size_t) -> ssize_t {
          errno = ENOSPC;
          return -1;
        });
    EXPECT_EQ(save_app_state("main", state("/w", "paper")).error(), "No space left on device");
  }
  EXPECT_EQ(data.home().read(ScopedDataHome::kStateFile), before);
}

}  // namespace
}  // namespace velloran::settings
