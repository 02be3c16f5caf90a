#pragma once
// Helpers for the source walker tests: a git configuration and home of our
// own (the user's real settings never take part), git run with raw output,
// and small file-tree writers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::testing {

/// Points HOME and XDG_CONFIG_HOME at folders of this test process (once), so
/// git and the walker read no configuration or global excludes of the user's.
/// Returns the XDG_CONFIG_HOME folder.
const std::filesystem::path& isolated_config_home();

/// Empties the global excludes file and the user's git configuration, so a
/// test that set them leaves nothing behind.
void clear_global_ignore_settings();

/// Runs `git -C folder args...` and answers its raw standard output; throws
/// when git fails, unless `must_succeed` is false (check-ignore exits 1 when
/// nothing is ignored).
std::string git_raw(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    bool must_succeed = true);

/// What `git ls-files -z --others --cached --exclude-standard` lists, sorted.
std::vector<std::string> git_listed_files(const std::filesystem::path& repo);

/// Writes a file with raw bytes, creating its folders.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

/// Splits NUL-separated output into its non-empty pieces.
std::vector<std::string> split_nul(std::string_view bytes);

}  // namespace velloran::testing
