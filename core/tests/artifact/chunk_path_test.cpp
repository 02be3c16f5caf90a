/*
 * Checks which chunk paths save_graph_chunk accepts and where their content ends up. Paths are
 * taken relative to the vault's .velloran folder, and one that could lead out of it is refused
 * with kChunkEscapes. The escape may lie in the path text, such as "..", or in symbolic links
 * already on disk. The refusal tests compare snapshots of the surrounding folder from before and
 * after, so even an empty folder left behind makes them fail.
 */
#include "artifact/chunk_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "artifact/artifact_store.h"
#include "support/temp_dir.h"
#include "tree.h"

namespace velloran::artifact {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::tree_of;

// The vault lies one level down, so a write that escaped it would show up in
// the surrounding folder.
struct Sandbox {
  // Must stay the first member: members are initialised in declaration order, and both folders
  // below are made through root.
  TempDir root;
  fs::path vault = root.mkdir("vault");
  fs::path dot = root.mkdir("vault/.velloran");
  std::string vault_text() const { return vault.string(); }
};

struct Accepted {
  const char* path;
  const char* written;  // relative to .velloran
};

TEST(chunk_path, plain_paths_are_written_below_the_hidden_folder) {
  // Position decides what dots and colons mean. "a..b.json" has its two dots inside a name and
  // "graph/C:d.json" has its "C:" after a folder, so both are ordinary names, while a leading "C:"
  // is refused in the next test.
  const Accepted cases[] = {
      {"graph/nodes-vault-1.json", "graph/nodes-vault-1.json"},
      {"graph/sub/x.json", "graph/sub/x.json"},
      {"./graph/a.json", "graph/a.json"},
      {"graph/./b.json", "graph/b.json"},
      {"graph//c.json", "graph/c.json"},
      {"top.json", "top.json"},
      {"graph/a..b.json", "graph/a..b.json"},
      {"graph/C:d.json", "graph/C:d.json"},
  };
  for (const Accepted& c : cases) {
    // A new sandbox for each case, with the path doubling as the content, so a file left by an
    // earlier case cannot satisfy a later one.
    Sandbox box;
    Status saved = save_graph_chunk(box.vault_text(), c.path, c.path);
    ASSERT_TRUE(saved) << c.path << ": " << saved.error();
    EXPECT_EQ(box.root.read(std::string("vault/.velloran/") + c.written), c.path);
  }
}

TEST(chunk_path, paths_that_are_not_plain_are_refused_before_anything_is_made) {
  Sandbox box;
  const std::string absolute_inside = (box.dot / "graph/x.json").string();
  // Pointing inside .velloran is not enough: "graph/../a.json" and the absolute path both do, and
  // are still refused. The two strings with an embedded NUL pass their lengths, 10 and 17, because
  // building them from the bare literal would stop at the NUL and lose the rest. The last three
  // name no file.
  const std::string refused[] = {
      "../notes.md",
      "graph/../../x.json",
      "graph/../a.json",
      "..",
      absolute_inside,
      "/tmp/x.json",
      "C:x.json",
      "c:\\x.json",
      "\\x",
      "\\\\server\\share\\x.json",
      "graph\\..\\..\\x.json",
      std::string("..\0/x.json", 10),
      std::string("graph/x.json\0.txt", 17),
      "",
      ".",
      "./",
  };
  const auto before = tree_of(box.root.path());
  for (const std::string& path : refused) {
    EXPECT_EQ(save_graph_chunk(box.vault_text(), path, "x").error(), kChunkEscapes) << path;
  }
  EXPECT_EQ(tree_of(box.root.path()), before);
}

TEST(chunk_path, a_link_inside_the_hidden_folder_leading_out_is_refused) {
  Sandbox box;
  box.root.mkdir("outside");
  fs::create_directory_symlink(box.root.path() / "outside", box.dot / "graph");
  fs::create_directory_symlink(box.root.path() / "outside", box.dot / "out");
  const auto before = tree_of(box.root.path());
  // "out/new/deeper/a.json" needs folders that do not exist yet, so the link has to be noticed
  // before they are made, or they would appear in outside.
  for (const char* path : {"graph/a.json", "out/new/deeper/a.json", "graph/./b.json"}) {
    EXPECT_EQ(save_graph_chunk(box.vault_text(), path, "x").error(), kChunkEscapes) << path;
  }
  EXPECT_EQ(tree_of(box.root.path()), before);
}

TEST(chunk_path, a_link_at_the_chunk_itself_leading_out_is_refused) {
  Sandbox box;
  box.root.write("outside.json", "keep");
  box.root.mkdir("vault/.velloran/graph");
  const fs::path graph = box.dot / "graph";
  fs::create_symlink(box.root.path() / "outside.json", graph / "existing.json");
  // The target does not exist, so a check that only looks at existing targets would miss this
  // link, while writing through it could create the file outside the vault.
  fs::create_symlink(box.root.path() / "not-yet.json", graph / "dangling.json");
  // Leads to existing.json in the same folder, which in turn leads out, so following a single link
  // is not enough. The loop pair below has no final target at all and is refused too.
  fs::create_symlink("existing.json", graph / "chained.json");
  fs::create_symlink("loop-b.json", graph / "loop-a.json");
  fs::create_symlink("loop-a.json", graph / "loop-b.json");
  const auto before = tree_of(box.root.path());
  for (const char* path : {"graph/existing.json", "graph/dangling.json", "graph/chained.json", "graph/loop-a.json"}) {
    EXPECT_EQ(save_graph_chunk(box.vault_text(), path, "x").error(), kChunkEscapes) << path;
  }
  EXPECT_EQ(tree_of(box.root.path()), before);
  EXPECT_EQ(box.root.read("outside.json"), "keep");
}

TEST(chunk_path, links_that_stay_inside_the_hidden_folder_are_followed) {
  Sandbox box;
  box.root.mkdir("vault/.velloran/graph");
  fs::create_directory_symlink(box.dot / "graph", box.dot / "alias");
  box.root.write("vault/.velloran/graph/old.json", "old");
  // A relative link target is resolved from the folder that holds the link, here graph. Saving
  // current.json therefore changes old.json, as the last check shows.
  fs::create_symlink("old.json", box.dot / "graph/current.json");
  ASSERT_TRUE(save_graph_chunk(box.vault_text(), "alias/a.json", "a"));
  ASSERT_TRUE(save_graph_chunk(box.vault_text(), "graph/current.json", "new"));
  EXPECT_EQ(box.root.read("vault/.velloran/graph/a.json"), "a");
  EXPECT_EQ(box.root.read("vault/.velloran/graph/old.json"), "new");
}

TEST(chunk_path, a_chunk_for_a_missing_vault_creates_the_vault_and_its_hidden_folder) {
  TempDir root;
  // Neither "new" nor "new/vault" exists. Saving a single chunk makes them, unlike
  // prepare_graph_artifact and save_graph_index, which refuse a missing vault.
  const fs::path vault = root.path() / "new/vault";
  ASSERT_TRUE(save_graph_chunk(vault.string(), "graph/a.json", "{}"));
  EXPECT_EQ(root.read("new/vault/.velloran/graph/a.json"), "{}");
}

TEST(chunk_path, a_folder_that_cannot_be_made_fails_with_the_system_text) {
  Sandbox box;
  // A regular file holds the name that the parent folder needs. The path itself is acceptable, so
  // the error is the system's text and not kChunkEscapes.
  box.root.write("vault/.velloran/graph", "a file where the folder should be");
  EXPECT_EQ(save_graph_chunk(box.vault_text(), "graph/a.json", "x").error(), "Not a directory");
}

}  // namespace
}  // namespace velloran::artifact
