#include "artifact/artifact_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "artifact/chunk_path.h"
#include "artifact/hidden_folder.h"
#include "platform/files.h"
#include "vault/file_ops.h"

namespace velloran::artifact {

namespace {

constexpr const char* kIndexFile = "graph.json";
constexpr const char* kChunkFolder = "graph";

// Whatever stood at .velloran/graph (old chunks, a stray file, a link) goes,
// a link as a link, and an empty chunk folder takes its place.
Status recreate_chunk_folder(const vault::VaultDir& dot) {
  Result<vault::Place> chunks = dot.locate(kChunkFolder, vault::Parents::Existing);
  if (!chunks) return std::move(chunks).take_error();
  if (vault::item_exists(*chunks)) {
    if (Status removed = vault::remove_tree(*chunks); !removed) return removed;
  }
  if (::mkdirat(chunks->folder.get(), chunks->name.c_str(), 0777) != 0) return Error{platform::error_text(errno)};
  return {};
}

Status write_chunk(const vault::VaultDir& dot, const std::string& path, const std::string& content) {
  Result<vault::Place> file = resolve_chunk(dot, path);
  if (!file) return std::move(file).take_error();
  return platform::write_file_atomically_at(file->folder.get(), file->name, content);
}

}  // namespace

Status prepare_graph_artifact(const std::string& vault) {
  if (Status checked = check_vault(vault); !checked) return checked;
  Result<vault::VaultDir> dot = vault::open_hidden_folder(vault);
  if (!dot) return std::move(dot).take_error();
  return recreate_chunk_folder(*dot);
}

Status save_graph_chunk(const std::string& vault, const std::string& path, const std::string& content) {
  // No vault check: a chunk for a vault folder that does not exist yet creates
  // it. The vault path is the user's own choice, so it is made as named.
  std::error_code ec;
  std::filesystem::create_directories(vault, ec);
  if (ec) return Error{ec.message()};
  Result<vault::VaultDir> dot = vault::open_hidden_folder(vault);
  if (!dot) return std::move(dot).take_error();
  return write_chunk(*dot, path, content);
}

Result<std::string> save_graph_index(const std::string& vault, const std::string& content) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  return write_hidden_file(vault, kIndexFile, content);
}

Result<std::string> save_graph_artifact(const std::string& vault, const std::string& manifest,
                                        const std::vector<GraphChunk>& chunks) {
  if (Status checked = check_vault(vault); !checked) return std::move(checked).take_error();
  Result<vault::VaultDir> dot = vault::open_hidden_folder(vault);
  if (!dot) return std::move(dot).take_error();
  if (Status ready = recreate_chunk_folder(*dot); !ready) return std::move(ready).take_error();
  for (const GraphChunk& chunk : chunks) {
    if (Status written = write_chunk(*dot, chunk.path, chunk.content); !written) {
      return std::move(written).take_error();
    }
  }
  // The manifest goes last, so a reader trusting it never sees a partial chunk set.
  return write_hidden_file(vault, kIndexFile, manifest);
}

}  // namespace velloran::artifact
