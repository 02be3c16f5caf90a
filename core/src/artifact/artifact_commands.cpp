/*
 * Connects the graph store and the layout store to the command table. Handlers read arguments
 * under the names their table entry declares, call one store function and turn its outcome into
 * JSON, a Status through null_or_error and a text through text_or_error. Chunks sent as an array
 * are decoded first.
 */
#include "artifact/artifact_commands.h"

#include "artifact/artifact_store.h"
#include "artifact/layout_store.h"

namespace velloran::artifact {

namespace {

const ArgSpec kVault{"vault", ArgType::String};
const ArgSpec kContent{"content", ArgType::String};

// The text is wrapped as a single JSON string, not parsed.
Result<Json> text_or_error(Result<std::string> text) {
  if (!text) return std::move(text).take_error();
  return Json(std::move(text).value());
}

// Each chunk must be an object with text `path` and `content`; a bad one is
// refused the way the bridge refuses any bad argument, before anything runs.
Result<std::vector<GraphChunk>> decode_chunks(const Json& array) {
  std::vector<GraphChunk> chunks;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const Json& chunk = array[i];
    // The order matters: the array is const, so looking up a missing key cannot add it, and
    // contains must hold first.
    const bool well_formed = chunk.is_object() && chunk.contains("path") && chunk["path"].is_string() &&
                             chunk.contains("content") && chunk["content"].is_string();
    if (!well_formed) {
      // Counted from 0: a bad second element is reported as chunk 1.
      return Error{"invalid args `chunks` for command `save_graph_artifact`: chunk " + std::to_string(i) +
                   " must be an object with string keys path and content"};
    }
    chunks.push_back({chunk["path"].get<std::string>(), chunk["content"].get<std::string>()});
  }
  return chunks;
}

Result<Json> save_graph_artifact_command(const Args& args, const CallContext&) {
  // All chunks are decoded before the store call, which empties the chunk folder first; a
  // malformed last chunk thus leaves the old graph untouched.
  Result<std::vector<GraphChunk>> chunks = decode_chunks(args.json("chunks"));
  if (!chunks) return std::move(chunks).take_error();
  return text_or_error(save_graph_artifact(args.string("vault"), args.string("manifest"), *chunks));
}

}  // namespace

void register_artifact_commands(CommandTable& table) {
  // For a save in steps this comes first: run after save_graph_chunk, it would delete the chunks
  // just written.
  table.add({"prepare_graph_artifact", {kVault}, Placement::Serial, [](const Args& args, const CallContext&) {
               return null_or_error(prepare_graph_artifact(args.string("vault")));
             }});
  table.add({"save_graph_chunk", {kVault, {"path", ArgType::String}, kContent}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return null_or_error(save_graph_chunk(args.string("vault"), args.string("path"), args.string("content")));
             }});
  // Writes the same graph.json as save_graph_index, differing only in the argument's name, so the
  // later call wins.
  table.add({"save_graph_manifest", {kVault, {"manifest", ArgType::String}}, Placement::Serial,
             [](const Args& args, const CallContext&) {
               return text_or_error(save_graph_index(args.string("vault"), args.string("manifest")));
             }});
  table.add({"save_graph_index", {kVault, kContent}, Placement::Serial, [](const Args& args, const CallContext&) {
               return text_or_error(save_graph_index(args.string("vault"), args.string("content")));
             }});
  table.add({"save_graph_artifact", {kVault, {"manifest", ArgType::String}, {"chunks", ArgType::Array}},
             Placement::Serial, save_graph_artifact_command});
  table.add({"load_graph_layout", {kVault}, Placement::Serial, [](const Args& args, const CallContext&) {
               return text_or_error(load_graph_layout(args.string("vault")));
             }});
  table.add({"save_graph_layout", {kVault, kContent}, Placement::Serial, [](const Args& args, const CallContext&) {
               return text_or_error(save_graph_layout(args.string("vault"), args.string("content")));
             }});
}

}  // namespace velloran::artifact
