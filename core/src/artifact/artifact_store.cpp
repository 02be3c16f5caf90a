#include "artifact/artifact_store.h"

#include <filesystem>

#include "artifact/chunk_path.h"
#include "artifact/hidden_folder.h"
#include "platform/files.h"

namespace velloran::artifact {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "graph.json";

// Whatever stood at .velloran/graph (old chunks, a stray file, a link) goes,
// and an empty chunk folder takes its place.
Status recreate_chunk_folder(const fs::path& dot) {
  const fs::path chunks = dot / "graph";
  std::error_code ec;
  if (fs::exists(fs::symlink_status(chunks, ec))) {
    fs::remove_all(chunks, ec);
    if (ec) return Error{ec.message()};
  }
  return make_folders(chunks);
}

Status write_chunk(const fs::path& dot, const fs::path& real_dot, const std::string& path, const std::string& content) {
  Result<fs::path> file = resolve_chunk(dot, real_dot, path);
  if (!file) return std::move(file).take_error();
  return platform::write_file_atomically(*file, content);
}

}  // namespace

Status prepare_graph_artifact(const std::string& vault) {
  if (Status checked = check_vault(vault); !checked) return checked;
  return recreate_chunk_folder(hidden_folder(vault));
}

Status save_graph_chunk(const std::string& vault, const std::string& path, const std::string& content) {
  // No vault check: a chunk for a vault folder that does not exist yet creates it.
  const fs::path dot = hidden_folder(vault);
  if (Status made = make_folders(dot); !made) return made;
  Result<fs::path> real_dot = canonical_path(dot);
  if (!real_dot) return std::move(real_dot).take_error();
  return write_chunk(dot, *real_dot, path, content);
}

Result<std::string> save_graph_index(const std::string& vault, const std::string& content) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  return write_hidden_file(vault, kIndexFile, content);
}

Result<std::string> save_graph_artifact(const std::string& vault, const std::string& manifest,
                                        const std::vector<GraphChunk>& chunks) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  const fs::path dot = hidden_folder(vault);
  if (Status made = make_folders(dot); !made) return std::move(made).take_error();
  if (Status ready = recreate_chunk_folder(dot); !ready) return std::move(ready).take_error();
  Result<fs::path> real_dot = canonical_path(dot);
  if (!real_dot) return std::move(real_dot).take_error();
  for (const GraphChunk& chunk : chunks) {
    if (Status written = write_chunk(dot, *real_dot, chunk.path, chunk.content); !written) {
      return std::move(written).take_error();
    }
  }
  // The manifest goes last, so a reader trusting it never sees a partial chunk set.
  return write_hidden_file(vault, kIndexFile, manifest);
}

}  // namespace velloran::artifact
