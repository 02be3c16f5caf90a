/*
 * Holds the directly written JSON text of a listing to the same bytes that building Json values
 * and dumping them gives. Single records are compared through append_note_json, and a whole
 * listing through the command table, with listing_as_values listing the same vault again as the
 * reference. The other tests cover the edges of reading: an empty or missing vault, a note that
 * disappears between index_notes and read, and a note nested deeper than one path can reach.
 */
#include "vault/listing_json.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge/dispatcher.h"
#include "command_harness.h"
#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

using velloran::testing::call_vault_command;
using velloran::testing::TempDir;

// The listing as the command table answers it, as JSON text.
Reply list_notes_reply(const std::string& vault) { return call_vault_command("list_notes", Json{{"vault", vault}}); }

// The same listing built as Json values, the form every other record takes.
std::string listing_as_values(const std::string& vault) {
  // The result is used unchecked, so the vault must be one that lists; the caller asserts a
  // successful reply first.
  Result<std::vector<NoteRecord>> notes = list_notes(vault);
  Json records = Json::array();
  for (NoteRecord& note : *notes) records.push_back(to_json(std::move(note)));
  return records.dump();
}

TEST(vault_listing_json, writes_each_record_as_its_json_value_dumps) {
  // These are the places where hand-written escaping could part from dump(): quotes, backslashes,
  // control characters, DEL, a byte order mark and text beyond ASCII. The time
  // 18446744073709551615 is the largest unsigned 64-bit value and would change if it passed
  // through a signed or floating-point type.
  const NoteRecord records[] = {
      {"a/b.md", "b", "text", 42},
      {"q.md", "q", "line\n\"quoted\" \\ tab\t\x01 \x7f", 0},
      {"é/ü.md", "ü", "\xEF\xBB\xBF😀\r\n", 18446744073709551615ull},
      {"empty.md", "empty", "", 1},
  };
  for (const NoteRecord& note : records) {
    std::string text;
    append_note_json(text, note);
    EXPECT_EQ(text, to_json(note).dump()) << note.path;
  }
}

TEST(vault_listing_json, the_command_answers_the_listing_text_in_listing_order) {
  TempDir vault;
  vault.write("beta.md", "b \"quoted\"\n");
  vault.write("sub/Alpha.md", "a");
  vault.write("sub/deeper/gamma.md", "\xEF\xBB\xBFg\r\n");
  vault.write("bad.md", "caf\xE9");
  vault.write(".velloran/hidden.md", "h");
  const Reply reply = list_notes_reply(vault.str());
  ASSERT_TRUE(reply.ok) << reply.error;
  const std::string text = result_text(reply);
  EXPECT_EQ(text, listing_as_values(vault.str()));
  const Json parsed = Json::parse(text);
  // Five files are written but the one under .velloran is skipped. By title the rest sort as
  // Alpha, bad, beta, gamma, which gives the indexes used below.
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_EQ(parsed[0]["title"], "Alpha");
  EXPECT_EQ(parsed[1]["content"], "");  // bad.md is not UTF-8
  EXPECT_EQ(parsed[3]["path"], "sub/deeper/gamma.md");
}

TEST(vault_listing_json, answers_an_empty_array_or_the_bare_error) {
  TempDir vault;
  EXPECT_EQ(result_text(list_notes_reply(vault.str())), "[]");
  const Reply missing = list_notes_reply((vault.path() / "missing").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "vault is not a directory");
}

TEST(vault_listing_json, a_note_gone_before_it_is_written_lists_with_empty_text_and_no_time) {
  TempDir vault;
  vault.write("kept.md", "kept");
  vault.write("gone.md", "gone");
  Result<NoteIndex> index = index_notes(vault.str());
  ASSERT_TRUE(index.ok());
  std::filesystem::remove(vault.path() / "gone.md");
  // The index is sorted by title, so "gone" is entry 0 although it was written second. The text is
  // read only now, after the removal, while the path was kept from indexing.
  const NoteRecord gone = index->read(0);
  EXPECT_EQ(gone.path, "gone.md");
  EXPECT_EQ(gone.content, "");
  EXPECT_EQ(gone.modified_ms, 0u);
  EXPECT_EQ(index->read(1).content, "kept");
}

// Creates folders named `name` inside each other below `top`, one call per
// level (a whole path that long is refused), and a note at the bottom.
std::string make_deep_note(const std::filesystem::path& top, const std::string& name, int levels) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string relative;
  for (int i = 0; i < levels; ++i) {
    ::mkdirat(fd, name.c_str(), 0700);
    // The child is opened relative to its parent, so the parent's descriptor may be closed only
    // after this call.
    const int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = child;
    relative += name + "/";
  }
  const int note = ::openat(fd, "deep.md", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  // An ASSERT macro needs a function that returns void, so a failed write is only recorded here
  // and the function goes on.
  EXPECT_EQ(::write(note, "deep", 4), 4);
  ::close(note);
  ::close(fd);
  return relative + "deep.md";
}

TEST(vault_listing_json, reads_notes_deeper_than_the_longest_path_the_system_takes_at_once) {
  TempDir vault;
  // With PATH_MAX at 4096, as on Linux, this makes 4096 / 200 + 2 = 22 levels of 201 bytes with
  // their slashes; "deep.md" brings the relative path to 4429 bytes. Each name alone, at 200
  // bytes, is still short enough for the system.
  const std::string relative = make_deep_note(vault.path(), std::string(200, 'f'), PATH_MAX / 200 + 2);
  ASSERT_GT(relative.size(), static_cast<std::size_t>(PATH_MAX));
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok()) << notes.error();
  ASSERT_EQ(notes->size(), 1u);
  EXPECT_EQ((*notes)[0].path, relative);
  EXPECT_EQ((*notes)[0].content, "deep");
  // The folder tree cannot be removed by whole paths either.
  std::filesystem::remove_all(vault.path() / std::string(200, 'f'));
}

}  // namespace
}  // namespace velloran::vault
