/*
 * Runs the artifact commands by name through run_command against a temporary vault, then checks
 * both the reply and what lands on disk. Each call gets a newly built command table and host, so
 * the vault folder is what carries state from one call to the next. That lets a sequence such as
 * prepare, chunk and manifest be tested as separate calls.
 */
#include "artifact/artifact_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bridge/dispatcher.h"
#include "support/temp_dir.h"
#include "support/silent_host.h"

namespace velloran::artifact {
namespace {

using testing::TempDir;

using SilentHost = velloran::testing::SilentHost;

// Looks the command up and runs it directly, without a Dispatcher object in between. The name must
// be one that register_artifact_commands adds, because the lookup result is dereferenced without a
// check.
Reply call(const std::string& name, const Json& args) {
  CommandTable table;
  register_artifact_commands(table);
  SilentHost host;
  return run_command(*table.find(name), args, CallContext{"main", host});
}

TEST(artifact_commands, the_three_step_write_answers_null_null_and_the_manifest_path) {
  TempDir vault;
  const std::string v = vault.str();
  Reply prepared = call("prepare_graph_artifact", {{"vault", v}});
  Reply chunk = call("save_graph_chunk", {{"vault", v}, {"path", "graph/nodes-vault-1.json"}, {"content", "[]"}});
  Reply manifest = call("save_graph_manifest", {{"vault", v}, {"manifest", "{}"}});
  ASSERT_TRUE(prepared.ok && chunk.ok && manifest.ok) << prepared.error << chunk.error << manifest.error;
  EXPECT_TRUE(prepared.value.is_null());
  EXPECT_TRUE(chunk.value.is_null());
  EXPECT_EQ(manifest.value, v + "/.velloran/graph.json");
  EXPECT_EQ(vault.read(".velloran/graph/nodes-vault-1.json"), "[]");
}

TEST(artifact_commands, a_malformed_chunk_is_refused_before_anything_is_written) {
  TempDir vault;
  // Three ways for an element to be malformed: a bare string instead of an object, an object
  // without content, and content that is a number.
  const Json bad_chunks[] = {
      Json::array({"graph/a.json"}),
      Json::array({{{"path", "graph/a.json"}}}),
      Json::array({{{"path", "graph/a.json"}, {"content", 1}}}),
  };
  for (const Json& chunks : bad_chunks) {
    Reply reply = call("save_graph_artifact", {{"vault", vault.str()}, {"manifest", "{}"}, {"chunks", chunks}});
    EXPECT_FALSE(reply.ok) << chunks.dump();
    // Only the start of the message is compared, so the wording after the command name may change
    // without breaking this test.
    EXPECT_TRUE(reply.error.starts_with("invalid args `chunks` for command `save_graph_artifact`")) << reply.error;
  }
  EXPECT_FALSE(std::filesystem::exists(vault.path() / ".velloran"));
}

TEST(artifact_commands, the_layout_round_trips_through_the_commands) {
  TempDir vault;
  Reply saved = call("save_graph_layout", {{"vault", vault.str()}, {"content", "{\"version\":1}"}});
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(saved.value, vault.str() + "/.velloran/layout.json");
  Reply loaded = call("load_graph_layout", {{"vault", vault.str()}});
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(loaded.value, "{\"version\":1}");
}

TEST(artifact_commands, the_index_command_takes_content_and_the_artifact_command_takes_chunks) {
  TempDir vault;
  Reply index = call("save_graph_index", {{"vault", vault.str()}, {"content", "single"}});
  ASSERT_TRUE(index.ok) << index.error;
  Reply whole = call("save_graph_artifact", {{"vault", vault.str()},
                                             {"manifest", "manifest"},
                                             {"chunks", Json::array({{{"path", "graph/a.json"}, {"content", "a"}}})}});
  ASSERT_TRUE(whole.ok) << whole.error;
  // Equal paths mean that both commands write the same file, so the text "single" is gone and the
  // file now holds "manifest".
  EXPECT_EQ(whole.value, index.value);
  EXPECT_EQ(vault.read(".velloran/graph.json"), "manifest");
}

}  // namespace
}  // namespace velloran::artifact
