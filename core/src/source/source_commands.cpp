#include "source/source_commands.h"

#include "source/source_index.h"

namespace velloran::source {

namespace {

Result<Json> pick_source_root(const Args&, const CallContext& context) {
  std::optional<std::string> folder = pick_folder(context.host);
  return folder ? Json(*folder) : Json(nullptr);
}

// Runs on a pool thread: the walk, the file reads and the git summary all
// happen here, so the command thread stays free and walks may overlap.
Result<Json> index_source_root_command(const Args& args, const CallContext&) {
  const IndexOptions options{args.boolean("includeContent"), args.boolean("ignoreGitignore")};
  Result<SourceIndex> index = index_source_root(args.string("root"), options);
  if (!index) return std::move(index).take_error();
  return to_json(std::move(index).value());
}

}  // namespace

void register_source_commands(CommandTable& table) {
  table.add({"pick_source_root", {}, Placement::Async, pick_source_root});
  table.add({"index_source_root",
             {{"root", ArgType::String}, {"includeContent", ArgType::Boolean}, {"ignoreGitignore", ArgType::Boolean}},
             Placement::Async,
             index_source_root_command});
}

}  // namespace velloran::source
