/*
 * Checks how the script path, project folder and node command are resolved from environment
 * variables and a list of places on disk. The fixture starts each of its tests with the three
 * variables unset; a test then builds temporary folders, sets what it needs and compares the
 * answer with canonical paths in display form. The last two tests need no fixture: one checks
 * display_form on plain strings, the other the search places of the running test program. The
 * environment belongs to the whole process, so tests using the fixture must not run at the same
 * time in one process.
 */
#include "agents/launch_paths.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace velloran::agents {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Clears the three launch variables for one test and restores them after.
class launch_paths : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 3> kVariables{"VELLORAN_MCP_SCRIPT", "VELLORAN_NODE_COMMAND",
                                                          "NODE_REPL_NODE_PATH"};

  void SetUp() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      // An empty value is saved as an empty string and an unset variable as nullopt, so TearDown
      // can restore either exactly.
      if (const char* value = ::getenv(kVariables[i])) saved_[i] = value;
      ::unsetenv(kVariables[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
  }

  static void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

  // A script file at `relative` inside `dir`, answered in canonical display form.
  static std::string place_script(const TempDir& dir, const std::string& relative) {
    // fs::canonical fails on a missing path, so the file is written first. Expected paths are
    // canonical because the temporary folder may itself be reached through a link.
    return display_form(fs::canonical(dir.write(relative, "// mcp server\n")));
  }

  static std::string real(const TempDir& dir) { return display_form(fs::canonical(dir.path())); }

  // Without a development folder, the program's folder is the only place left to search once the
  // override gives nothing.
  static ScriptSearch beside(const TempDir& program) { return ScriptSearch{program.path(), std::nullopt}; }

 private:
  // Slot i holds the former value of kVariables[i]; both arrays must keep the same length and
  // order.
  std::array<std::optional<std::string>, 3> saved_;
};

TEST_F(launch_paths, the_override_wins_over_a_script_beside_the_program) {
  TempDir program, tools;
  place_script(program, "scripts/velloran-mcp.mjs");
  const std::string chosen = place_script(tools, "app/bin/custom.mjs");
  set("VELLORAN_MCP_SCRIPT", (tools.path() / "app/bin/custom.mjs").string());

  const LaunchPaths paths = resolve_launch_paths(beside(program));
  EXPECT_EQ(paths.script_path, chosen);
  // The project is the folder above the one holding the script: app/bin/custom.mjs gives app. The
  // override's file name need not be velloran-mcp.mjs.
  EXPECT_EQ(paths.project_dir, real(tools) + "/app");
  EXPECT_EQ(paths.node_command, "node");
}

TEST_F(launch_paths, an_override_naming_no_file_falls_back_to_the_program_folder) {
  TempDir program;
  const std::string script = place_script(program, "scripts/velloran-mcp.mjs");
  // Three ways to name no file: a missing path, a folder and an empty string. Each must act as if
  // the variable were unset.
  for (const std::string& override_value : {(program.path() / "missing.mjs").string(), program.str(), std::string()}) {
    set("VELLORAN_MCP_SCRIPT", override_value);
    EXPECT_EQ(resolve_launch_paths(beside(program)).script_path, script) << override_value;
  }
}

TEST_F(launch_paths, the_program_folder_is_searched_in_order) {
  struct Case {
    std::vector<std::string> present;
    std::string found;
  };
  // Each of the first two cases sets neighbouring candidates against each other and the last
  // leaves only the third, so together they fix the whole order.
  const std::vector<Case> cases{
      {{"velloran-mcp.mjs", "scripts/velloran-mcp.mjs"}, "velloran-mcp.mjs"},
      {{"scripts/velloran-mcp.mjs", "resources/scripts/velloran-mcp.mjs"}, "scripts/velloran-mcp.mjs"},
      {{"resources/scripts/velloran-mcp.mjs"}, "resources/scripts/velloran-mcp.mjs"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, or a script placed by an earlier one would be found first.
    TempDir program;
    for (const std::string& relative : c.present) place_script(program, relative);
    const LaunchPaths paths = resolve_launch_paths(beside(program));
    EXPECT_EQ(paths.script_path, real(program) + "/" + c.found) << c.found;
  }
}

TEST_F(launch_paths, a_script_in_the_scripts_folder_has_the_program_folder_as_project) {
  TempDir program;
  place_script(program, "scripts/velloran-mcp.mjs");
  place_script(program, "resources/scripts/velloran-mcp.mjs");
  EXPECT_EQ(resolve_launch_paths(beside(program)).project_dir, real(program));
}

// The folder sits at the first place searched, so a test for mere existence would wrongly stop
// there.
TEST_F(launch_paths, a_folder_with_the_script_name_is_passed_over) {
  TempDir program;
  program.mkdir("velloran-mcp.mjs");
  const std::string script = place_script(program, "scripts/velloran-mcp.mjs");
  EXPECT_EQ(resolve_launch_paths(beside(program)).script_path, script);
}

TEST_F(launch_paths, scripts_are_reported_by_their_real_path) {
  TempDir program, elsewhere;
  const std::string script = place_script(elsewhere, "real/velloran-mcp.mjs");
  program.mkdir("scripts");
  fs::create_symlink(elsewhere.path() / "real/velloran-mcp.mjs", program.path() / "scripts/velloran-mcp.mjs");
  const LaunchPaths paths = resolve_launch_paths(beside(program));
  EXPECT_EQ(paths.script_path, script);
  // The project follows the link's target: real/velloran-mcp.mjs lies under `elsewhere`, so the
  // answer is that folder and not `program`, where the link is.
  EXPECT_EQ(paths.project_dir, real(elsewhere));
}

TEST_F(launch_paths, the_development_checkout_is_the_last_place_searched) {
  TempDir program, checkout;
  checkout.mkdir("core");
  const std::string script = place_script(checkout, "scripts/velloran-mcp.mjs");
  // The development folder given is `core`, while the script lies in the `scripts` folder beside
  // it, so the search has to step up to the checkout.
  const ScriptSearch search{program.path(), checkout.path() / "core"};

  LaunchPaths paths = resolve_launch_paths(search);
  EXPECT_EQ(paths.script_path, script);
  EXPECT_EQ(paths.project_dir, real(checkout));

  // The same search runs again once the program folder has a script: the new one must win, which
  // also shows that the earlier answer was not kept.
  const std::string installed = place_script(program, "scripts/velloran-mcp.mjs");
  EXPECT_EQ(resolve_launch_paths(search).script_path, installed);
}

TEST_F(launch_paths, nothing_found_anywhere_answers_nulls_and_node) {
  TempDir program, checkout;
  checkout.mkdir("core");
  // The first search has no folders at all, the second has folders without a script; both must
  // give the same answer.
  for (const ScriptSearch& search : {ScriptSearch{}, ScriptSearch{program.path(), checkout.path() / "core"}}) {
    const LaunchPaths paths = resolve_launch_paths(search);
    EXPECT_EQ(paths.script_path, std::nullopt);
    EXPECT_EQ(paths.project_dir, std::nullopt);
    EXPECT_EQ(paths.node_command, "node");
    // Missing paths stay in the JSON as null instead of being left out, and the text comparison
    // fixes the key order too.
    EXPECT_EQ(to_json(paths).dump(), R"({"scriptPath":null,"projectDir":null,"nodeCommand":"node"})");
  }
}

TEST_F(launch_paths, the_node_command_comes_from_the_environment_trimmed) {
  struct Case {
    std::optional<std::string> node_command;
    std::optional<std::string> repl_path;
    std::string expected;
  };
  // VELLORAN_NODE_COMMAND comes before NODE_REPL_NODE_PATH, and "node" is the last resort.
  // Trimming removes outer whitespace, the Unicode spaces U+00A0 and U+3000 included, but keeps
  // the inner space of "/opt/node 20". A value that is blank after trimming, or is not valid UTF-8
  // like "\xff\xfe", counts as absent and the next source is used.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, "node"},
      {"/opt/node/bin/node", "/usr/bin/node", "/opt/node/bin/node"},
      {"  /opt/node 20/bin/node\t\n", std::nullopt, "/opt/node 20/bin/node"},
      {"   ", " /usr/local/bin/node ", "/usr/local/bin/node"},
      {"", "", "node"},
      {std::nullopt, "\u00a0bun\u3000", "bun"},
      {"\xff\xfe", "nodejs", "nodejs"},
  };
  for (const Case& c : cases) {
    ::unsetenv("VELLORAN_NODE_COMMAND");
    ::unsetenv("NODE_REPL_NODE_PATH");
    // nullopt leaves the variable unset, while "" sets it to an empty value; the cases cover both.
    if (c.node_command) set("VELLORAN_NODE_COMMAND", *c.node_command);
    if (c.repl_path) set("NODE_REPL_NODE_PATH", *c.repl_path);
    EXPECT_EQ(resolve_launch_paths(ScriptSearch{}).node_command, c.expected) << c.expected;
  }
}

TEST_F(launch_paths, the_script_override_is_used_untrimmed) {
  TempDir tools;
  place_script(tools, "a/velloran-mcp.mjs");
  set("VELLORAN_MCP_SCRIPT", " " + (tools.path() / "a/velloran-mcp.mjs").string());
  // With its leading space kept, the value is a relative path naming no file. The empty search
  // offers no fallback, so trimming would show up as a found script.
  EXPECT_EQ(resolve_launch_paths(ScriptSearch{}).script_path, std::nullopt);
}

TEST(launch_paths_display, drops_extended_length_prefixes_and_backslashes) {
  struct Case {
    std::string path;
    std::string shown;
  };
  // The `\\?\` prefix is dropped, `\\?\UNC\` turns into `//`, and backslashes become slashes. The
  // byte 0xff is not valid UTF-8 and is shown as U+FFFD.
  const std::vector<Case> cases{
      {R"(\\?\C:\Tools\app\scripts\velloran-mcp.mjs)", "C:/Tools/app/scripts/velloran-mcp.mjs"},
      {R"(\\?\UNC\server\share\app\velloran-mcp.mjs)", "//server/share/app/velloran-mcp.mjs"},
      {"/home/ana/app/scripts/velloran-mcp.mjs", "/home/ana/app/scripts/velloran-mcp.mjs"},
      {"/home/ana/\xff/x.mjs", "/home/ana/\uFFFD/x.mjs"},
  };
  for (const Case& c : cases) EXPECT_EQ(display_form(c.path), c.shown) << c.path;
}

TEST(launch_paths_program, searches_beside_the_running_program_and_in_this_checkout) {
  const ScriptSearch search = program_script_search();
  // ASSERT ends the test here, since dereferencing an empty optional below would be undefined.
  ASSERT_TRUE(search.executable_dir);
  // program_invocation_short_name is glibc's last component of argv[0], so the test program must
  // be started under its real file name.
  EXPECT_TRUE(fs::exists(*search.executable_dir / fs::path(::program_invocation_short_name)));
  ASSERT_TRUE(search.development_core_dir);
  // This needs the source tree to be present on the machine that runs the tests.
  EXPECT_TRUE(fs::exists(*search.development_core_dir / "src/agents/launch_paths.cpp"));
}

}  // namespace
}  // namespace velloran::agents
