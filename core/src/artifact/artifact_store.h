#pragma once
// The graph artifact inside the vault's hidden folder: chunk files under
// .velloran/graph/ and the manifest (or single-file index) .velloran/graph.json.
// The content is opaque text built by the UI; only where it lands is decided here.

#include <string>
#include <vector>

#include "common/result.h"

namespace velloran::artifact {

struct GraphChunk {
  std::string path;  // relative to .velloran, e.g. graph/nodes-vault-1.json
  std::string content;
};

/// Empties .velloran/graph (removing whatever was there) and creates it anew.
Status prepare_graph_artifact(const std::string& vault);

/// Writes one chunk below .velloran; the vault folder is created when missing.
Status save_graph_chunk(const std::string& vault, const std::string& path, const std::string& content);

/// Writes .velloran/graph.json (a manifest or a single-file index); answers its path.
Result<std::string> save_graph_index(const std::string& vault, const std::string& content);

/// Prepares, writes every chunk in order, then the manifest; answers its path.
/// The first failing chunk stops the write and leaves the manifest as it was.
Result<std::string> save_graph_artifact(const std::string& vault, const std::string& manifest,
                                        const std::vector<GraphChunk>& chunks);

}  // namespace velloran::artifact
