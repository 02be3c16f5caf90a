#pragma once

#include "bridge/command_table.h"

namespace velloran::artifact {

/// prepare_graph_artifact, save_graph_chunk, save_graph_manifest,
/// save_graph_index, save_graph_artifact, load_graph_layout, save_graph_layout.
void register_artifact_commands(CommandTable& table);

}  // namespace velloran::artifact
