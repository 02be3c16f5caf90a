#pragma once
// Where the MCP server script lies and which command runs it, so the UI can
// write a ready-to-paste MCP configuration. Nothing here fails: what cannot
// be found is reported as absent.

#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"

namespace velloran::agents {

inline constexpr const char* kScriptName = "velloran-mcp.mjs";

struct LaunchPaths {
  std::optional<std::string> script_path;  // canonical, display form
  std::optional<std::string> project_dir;  // two levels above the script, display form
  std::string node_command;
};

/// The places searched after the VELLORAN_MCP_SCRIPT override.
struct ScriptSearch {
  std::optional<std::filesystem::path> executable_dir;       // the running program's folder
  std::optional<std::filesystem::path> development_core_dir;  // the checkout's core/ folder
};

/// The running program's folder and this build's source checkout.
ScriptSearch program_script_search();

/// Reads VELLORAN_MCP_SCRIPT, VELLORAN_NODE_COMMAND and NODE_REPL_NODE_PATH
/// from the environment and searches the given places.
LaunchPaths resolve_launch_paths(const ScriptSearch& search);

/// A path as text for configuration files: invalid UTF-8 replaced, the
/// Windows extended-length prefixes dropped and every "\" turned into "/".
std::string display_form(const std::filesystem::path& path);

/// {scriptPath, projectDir, nodeCommand}, in that order.
Json to_json(const LaunchPaths& paths);

}  // namespace velloran::agents
