/*
 * Tests the functions that write a vault's graph, using real temporary folders: chunk files go
 * below .velloran/graph and the manifest into .velloran/graph.json beside it. The tests cover
 * preparing the chunk folder, refusing a vault that is not a directory, and the one-call write
 * that empties the folder, writes the chunks in order and finishes with the manifest. Because the
 * manifest comes last, a refused chunk leaves the previous manifest in place.
 */
#include "artifact/artifact_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "artifact/chunk_path.h"
#include "support/temp_dir.h"
#include "tree.h"

namespace velloran::artifact {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::tree_of;

TEST(artifact_store, prepare_creates_an_empty_chunk_folder_in_a_vault_without_one) {
  TempDir vault;
  ASSERT_TRUE(prepare_graph_artifact(vault.str()));
  EXPECT_TRUE(fs::is_directory(vault.path() / ".velloran/graph"));
  EXPECT_TRUE(fs::is_empty(vault.path() / ".velloran/graph"));
}

TEST(artifact_store, prepare_removes_every_old_chunk_but_keeps_the_manifest) {
  TempDir vault;
  vault.write(".velloran/graph/nodes-vault-1.json", "old");
  // Sits one folder deeper than the other chunk, so removing only the files directly in the chunk
  // folder would leave it non-empty.
  vault.write(".velloran/graph/deep/edges-1.json", "old");
  vault.write(".velloran/graph.json", "manifest");
  ASSERT_TRUE(prepare_graph_artifact(vault.str()));
  EXPECT_TRUE(fs::is_empty(vault.path() / ".velloran/graph"));
  EXPECT_EQ(vault.read(".velloran/graph.json"), "manifest");
}

TEST(artifact_store, prepare_replaces_a_file_or_a_link_standing_where_the_chunk_folder_goes) {
  TempDir root;
  root.write("outside/keep.json", "keep");
  root.write("file-vault/.velloran/graph", "stray");
  root.mkdir("link-vault/.velloran");
  // This link leads to a folder with a file in it. Prepare has to remove the link itself; clearing
  // the folder through the link would delete keep.json outside the vault.
  fs::create_directory_symlink(root.path() / "outside", root.path() / "link-vault/.velloran/graph");
  for (const char* vault : {"file-vault", "link-vault"}) {
    ASSERT_TRUE(prepare_graph_artifact((root.path() / vault).string())) << vault;
    const fs::path chunks = root.path() / vault / ".velloran/graph";
    EXPECT_FALSE(fs::is_symlink(chunks)) << vault;
    EXPECT_TRUE(fs::is_directory(chunks) && fs::is_empty(chunks)) << vault;
  }
  EXPECT_EQ(root.read("outside/keep.json"), "keep");
}

TEST(artifact_store, commands_with_a_vault_check_refuse_a_missing_vault_and_touch_nothing) {
  TempDir root;
  root.write("a-file", "x");
  for (const fs::path& vault : {root.path() / "missing", root.path() / "a-file"}) {
    const std::string v = vault.string();
    // Taken again for each bad vault and compared after all three calls, so a file or folder
    // created by one of them shows up as a difference even though the call returned the right
    // error.
    const auto before = tree_of(root.path());
    EXPECT_EQ(prepare_graph_artifact(v).error(), "vault is not a directory");
    EXPECT_EQ(save_graph_index(v, "{}").error(), "vault is not a directory");
    EXPECT_EQ(save_graph_artifact(v, "{}", {{"graph/a.json", "{}"}}).error(), "vault is not a directory");
    EXPECT_EQ(tree_of(root.path()), before);
  }
}

TEST(artifact_store, manifest_and_index_share_one_file_and_the_later_write_wins) {
  TempDir vault;
  // Both texts go through save_graph_index, which does not look at whether it is given a list of
  // chunks or of nodes. The second call replaces the whole file instead of merging into it.
  Result<std::string> manifest = save_graph_index(vault.str(), R"({"chunks":[]})");
  ASSERT_TRUE(manifest) << manifest.error();
  Result<std::string> index = save_graph_index(vault.str(), R"({"nodes":[]})");
  ASSERT_TRUE(index) << index.error();
  EXPECT_EQ(*manifest, *index);
  EXPECT_EQ(vault.read(".velloran/graph.json"), R"({"nodes":[]})");
}

TEST(artifact_store, returned_paths_keep_the_vault_argument_as_given) {
  TempDir root;
  root.mkdir("notes");
  fs::create_directory_symlink(root.path() / "notes", root.path() / "link");
  for (const char* suffix : {"/notes/./", "/link"}) {
    const std::string vault = root.str() + suffix;
    Result<std::string> written = save_graph_index(vault, "{}");
    ASSERT_TRUE(written) << written.error();
    // The expected path is a plain join with nothing resolved: for "/notes/./" it still ends in
    // "/notes/./.velloran/graph.json", and for "/link" it names the link, not the folder behind
    // it.
    EXPECT_EQ(*written, (fs::path(vault) / ".velloran" / "graph.json").string());
  }
}

TEST(artifact_store, the_one_call_write_replaces_the_chunks_and_writes_the_manifest_last) {
  TempDir vault;
  vault.write(".velloran/graph/stale.json", "stale");
  Result<std::string> written = save_graph_artifact(vault.str(), "manifest",
                                                    {{"graph/nodes-1.json", "n"}, {"graph/edges/e-1.json", "e"}});
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, (vault.path() / ".velloran/graph.json").string());
  EXPECT_EQ(vault.read(".velloran/graph.json"), "manifest");
  EXPECT_EQ(vault.read(".velloran/graph/nodes-1.json"), "n");
  EXPECT_EQ(vault.read(".velloran/graph/edges/e-1.json"), "e");
  EXPECT_FALSE(fs::exists(vault.path() / ".velloran/graph/stale.json"));
}

TEST(artifact_store, the_first_bad_chunk_stops_the_write_before_the_manifest) {
  TempDir vault;
  vault.write(".velloran/graph.json", "previous");
  // Chunks are handled in the given order and earlier ones are not rolled back: a.json is written,
  // ../b.json is refused, and c.json is not reached. The manifest keeps the text "previous", so a
  // partial write can leave new chunks beside an old manifest.
  Result<std::string> written =
      save_graph_artifact(vault.str(), "new", {{"graph/a.json", "a"}, {"../b.json", "b"}, {"graph/c.json", "c"}});
  EXPECT_EQ(written.error(), kChunkEscapes);
  EXPECT_EQ(vault.read(".velloran/graph/a.json"), "a");
  EXPECT_FALSE(fs::exists(vault.path() / ".velloran/b.json"));
  EXPECT_FALSE(fs::exists(vault.path() / ".velloran/graph/c.json"));
  EXPECT_EQ(vault.read(".velloran/graph.json"), "previous");
}

}  // namespace
}  // namespace velloran::artifact
