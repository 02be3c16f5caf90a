#include "agents/launch_paths.h"

#include <array>
#include <cstdlib>

#include "common/text.h"
#include "platform/executable_path.h"

namespace velloran::agents {

namespace fs = std::filesystem;

namespace {

// An environment variable counts only when it is set and valid UTF-8.
std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

bool names_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<fs::path> real_path(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return std::nullopt;
  return real;
}

// The first step that finds a script ends the search, even when that script
// then cannot be resolved (the override and the development location).
std::optional<fs::path> find_script(const ScriptSearch& search) {
  if (std::optional<std::string> script = environment_text("VELLORAN_MCP_SCRIPT"); script && names_file(*script)) {
    return real_path(*script);
  }
  if (search.executable_dir) {
    const fs::path& dir = *search.executable_dir;
    for (const fs::path& candidate : {dir / kScriptName, dir / "scripts" / kScriptName,
                                      dir / "resources" / "scripts" / kScriptName}) {
      if (!names_file(candidate)) continue;
      if (std::optional<fs::path> real = real_path(candidate)) return real;
    }
  }
  if (search.development_core_dir) {
    const fs::path candidate = *search.development_core_dir / ".." / "scripts" / kScriptName;
    if (names_file(candidate)) return real_path(candidate);
  }
  return std::nullopt;
}

// The parent of the folder that holds the script; none above the root.
std::optional<fs::path> project_dir_of(const fs::path& script) {
  const fs::path folder = script.parent_path();
  if (!folder.has_relative_path()) return std::nullopt;
  return folder.parent_path();
}

std::string node_command() {
  for (const char* name : {"VELLORAN_NODE_COMMAND", "NODE_REPL_NODE_PATH"}) {
    if (std::optional<std::string> value = environment_text(name)) {
      std::string command(trim_white_space(*value));
      if (!command.empty()) return command;
    }
  }
  return "node";
}

}  // namespace

ScriptSearch program_script_search() {
  ScriptSearch search;
  if (std::optional<fs::path> program = platform::executable_path()) search.executable_dir = program->parent_path();
  // This file lies in <checkout>/core/src/agents/; a development build finds
  // the script of its own checkout at <checkout>/scripts/.
  const fs::path source = __FILE__;
  if (source.is_absolute()) search.development_core_dir = source.parent_path().parent_path().parent_path();
  return search;
}

LaunchPaths resolve_launch_paths(const ScriptSearch& search) {
  LaunchPaths paths;
  if (std::optional<fs::path> script = find_script(search)) {
    paths.script_path = display_form(*script);
    if (std::optional<fs::path> project = project_dir_of(*script)) paths.project_dir = display_form(*project);
  }
  paths.node_command = node_command();
  return paths;
}

std::string display_form(const fs::path& path) {
  std::string text = make_valid_utf8(path.native());
  if (text.starts_with(R"(\\?\UNC\)")) {
    text = R"(\\)" + text.substr(8);
  } else if (text.starts_with(R"(\\?\)")) {
    text = text.substr(4);
  }
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

Json to_json(const LaunchPaths& paths) {
  Json record = Json::object();
  record["scriptPath"] = paths.script_path ? Json(*paths.script_path) : Json(nullptr);
  record["projectDir"] = paths.project_dir ? Json(*paths.project_dir) : Json(nullptr);
  record["nodeCommand"] = paths.node_command;
  return record;
}

}  // namespace velloran::agents
