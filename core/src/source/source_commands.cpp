#include "source/source_commands.h"

#include "source/source_index.h"
#include "source/source_index_json.h"

namespace velloran::source {

namespace {

Result<Json> pick_source_root(const Args&, const CallContext& context) {
  std::optional<std::string> folder = pick_folder(context.host);
  return folder ? Json(*folder) : Json(nullptr);
}

// Runs on a pool thread: the walk, the file reads and the git summary all
// happen here, so the command thread stays free and walks may overlap. The
// whole index is made (or has failed) before any text is written; the text is
// then written from its records as it is sent.
Result<JsonProducer> index_source_root_command(const Args& args, const CallContext&) {
  const IndexOptions options{args.boolean("includeContent"), args.boolean("ignoreGitignore")};
  Result<SourceIndex> index = index_source_root(args.string("root"), options);
  if (!index) return std::move(index).take_error();
  return source_index_json(std::move(index).value());
}

}  // namespace

void register_source_commands(CommandTable& table) {
  table.add({"pick_source_root", {}, Placement::Async, pick_source_root});
  table.add({"index_source_root",
             {{"root", ArgType::String}, {"includeContent", ArgType::Boolean}, {"ignoreGitignore", ArgType::Boolean}},
             Placement::Async,
             nullptr,
             index_source_root_command});
}

}  // namespace velloran::source
