/*
 * Saves and loads the graph layout text of a temporary vault through .velloran/layout.json.
 * Loading gives back the stored bytes if they are valid UTF-8, and an empty text if there is no
 * layout file. Saving checks the vault first and the size second, and a save that fails must leave
 * the earlier layout as it was.
 */
#include "artifact/layout_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/syscalls.h"
#include "support/temp_dir.h"

namespace velloran::artifact {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(layout_store, loads_the_empty_text_before_any_save) {
  TempDir vault;
  Result<std::string> layout = load_graph_layout(vault.str());
  ASSERT_TRUE(layout) << layout.error();
  EXPECT_EQ(*layout, "");
  // A folder standing in the place of the layout file counts as no layout, not as a read error.
  vault.mkdir(".velloran/layout.json");
  EXPECT_EQ(load_graph_layout(vault.str()).value(), "");
}

TEST(layout_store, loads_exactly_the_text_it_saved) {
  TempDir vault;
  // The CRLF and the two-byte UTF-8 character at the end would reveal newline translation or
  // re-encoding.
  const std::string text = "{\"version\":1,\"nodes\":{\"a.md\":[1.5,-2]}}\r\n\xC3\xA9";
  Result<std::string> path = save_graph_layout(vault.str(), text);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, (vault.path() / ".velloran/layout.json").string());
  EXPECT_EQ(load_graph_layout(vault.str()).value(), text);
}

TEST(layout_store, stores_eight_mebibytes_and_refuses_one_byte_more) {
  TempDir vault;
  ASSERT_TRUE(save_graph_layout(vault.str(), "old"));
  // The limit is 8 * 1024 * 1024 = 8388608 bytes and is inclusive: 8388609 is refused with the old
  // file intact, 8388608 is stored.
  EXPECT_EQ(save_graph_layout(vault.str(), std::string(8388609, 'x')).error(), "layout payload too large");
  EXPECT_EQ(vault.read(".velloran/layout.json"), "old");
  ASSERT_TRUE(save_graph_layout(vault.str(), std::string(8388608, 'x')));
  EXPECT_EQ(fs::file_size(vault.path() / ".velloran/layout.json"), 8388608u);
}

TEST(layout_store, the_vault_check_comes_before_the_size_check) {
  TempDir root;
  const std::string missing = (root.path() / "missing").string();
  // Breaks both rules at once, so the error tells which check ran first.
  EXPECT_EQ(save_graph_layout(missing, std::string(8388609, 'x')).error(), "vault is not a directory");
  EXPECT_EQ(load_graph_layout(missing).error(), "vault is not a directory");
  EXPECT_FALSE(fs::exists(missing));
}

TEST(layout_store, a_layout_that_is_not_utf8_fails_to_load) {
  TempDir vault;
  // The byte 0xFF cannot occur in valid UTF-8.
  vault.write(".velloran/layout.json", "{\"a\":\"\xff\"}");
  EXPECT_EQ(load_graph_layout(vault.str()).error(), "stream did not contain valid UTF-8");
}

TEST(layout_store, a_failed_save_leaves_the_old_layout_whole) {
  TempDir vault;
  ASSERT_TRUE(save_graph_layout(vault.str(), "old layout"));
  {
    // Makes fsync report EIO while this object lives; the inner braces end its lifetime before the
    // folder is inspected.
    platform::ScopedSyscall<int (*)(int)> failing_flush(&platform::Syscalls::fsync, [](int) {
      errno = EIO;
      return -1;
    });
    EXPECT_EQ(save_graph_layout(vault.str(), "new layout").error(), "Input/output error");
  }
  EXPECT_EQ(vault.read(".velloran/layout.json"), "old layout");
  // One entry means that only layout.json remains, with no partly written file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(vault.path() / ".velloran"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velloran::artifact
