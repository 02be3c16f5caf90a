/*
 * Checks reading and writing notes on a real temporary directory, with single system calls
 * replaced where a failure is needed. A write must either put the whole new text in place or leave
 * the old note as it was, with no extra file beside it. Errors are compared as text, since that is
 * what the calls answer.
 */
#include "vault/note_io.h"

#include <cerrno>
#include <gtest/gtest.h>

#include "platform/syscalls.h"
#include "support/failing_syscall.h"
#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using platform::ScopedSyscall;
using platform::Syscalls;
using velloran::testing::fail_syscall;
using velloran::testing::TempDir;

TEST(note_io, writes_a_note_in_new_nested_folders_and_answers_its_time) {
  TempDir vault;
  Result<std::uint64_t> modified = write_note(vault.str(), "new/deeper/n.md", "# Hi\r\n");
  ASSERT_TRUE(modified.ok()) << modified.error();
  EXPECT_GT(*modified, 0u);
  EXPECT_EQ(vault.read("new/deeper/n.md"), "# Hi\r\n");
  EXPECT_EQ(*read_note(vault.str(), "new/deeper/n.md"), "# Hi\r\n");
}

TEST(note_io, reads_through_dot_components_and_refuses_escapes) {
  TempDir vault;
  vault.write("a.md", "alpha");
  EXPECT_EQ(*read_note(vault.str(), "./a.md"), "alpha");
  // No folder sub exists here, yet "sub/.." is refused as an escape and not reported as missing.
  // It names the vault itself, which is no note.
  for (const char* escape : {"../a.md", "/etc/passwd", "sub/.."}) {
    EXPECT_EQ(read_note(vault.str(), escape).error(), "path escapes the vault") << escape;
  }
}

TEST(note_io, reading_fails_for_missing_and_invalid_utf8_notes) {
  TempDir vault;
  vault.write("bad.md", "\xFF\xFE");
  EXPECT_EQ(read_note(vault.str(), "missing.md").error(), "No such file or directory");
  EXPECT_EQ(read_note(vault.str(), "bad.md").error(), "stream did not contain valid UTF-8");
}

// Stands in for write: the first call stores half the bytes, and later ones fail. A request for 26
// bytes stores 13, like a disk that breaks midway. The flag is static and never reset, so only one
// attempt per process gets the half write. It calls ::write directly, because the replaced table
// entry leads back here.
ssize_t write_half_then_fail(int fd, const void* data, size_t size) {
  static bool wrote_once = false;
  if (!wrote_once && size > 1) {
    wrote_once = true;
    return ::write(fd, data, size / 2);
  }
  errno = EIO;
  return -1;
}

TEST(note_io, a_failed_write_leaves_the_old_content_and_no_stray_file) {
  struct Fault {
    const char* name;
    std::function<void()> run;  // attempts the write under the fault and checks its error
  };
  TempDir vault;
  vault.write("n.md", "old content");
  auto attempt = [&] { return write_note(vault.str(), "n.md", "new content that is longer"); };
  // Each guard lives inside its lambda, so the real system calls are back before the loop below
  // reads the vault.
  std::vector<Fault> faults = {
      {"no space", [&] { const auto guard = fail_syscall<ENOSPC>(&Syscalls::write); EXPECT_EQ(attempt().error(), "No space left on device"); }},
      {"half written", [&] { ScopedSyscall guard(&Syscalls::write, &write_half_then_fail); EXPECT_EQ(attempt().error(), "Input/output error"); }},
      {"fsync", [&] { const auto guard = fail_syscall<EIO>(&Syscalls::fsync); EXPECT_EQ(attempt().error(), "Input/output error"); }},
      {"rename", [&] { const auto guard = fail_syscall<EXDEV>(&Syscalls::renameat); EXPECT_EQ(attempt().error(), "Invalid cross-device link"); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    fault.run();
    EXPECT_EQ(vault.read("n.md"), "old content");
    // One entry means n.md alone; a temporary file left behind would make it two.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(vault.path())) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

TEST(note_io, keeps_permission_bits_and_writes_through_a_link) {
  TempDir vault;
  vault.write("private.md", "old");
  // Saving ends in a rename over the old note, so the new file has to be given these bits or the
  // note would lose its restriction to the owner.
  fs::permissions(vault.path() / "private.md", fs::perms::owner_read | fs::perms::owner_write);
  vault.write("target/real.md", "old");
  fs::create_symlink("target/real.md", vault.path() / "link.md");

  ASSERT_TRUE(write_note(vault.str(), "private.md", "new").ok());
  EXPECT_EQ(fs::status(vault.path() / "private.md").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Renaming onto link.md itself would replace the link with a plain file. The target has to be
  // found first and replaced in its own folder.
  ASSERT_TRUE(write_note(vault.str(), "link.md", "through the link").ok());
  EXPECT_TRUE(fs::is_symlink(vault.path() / "link.md"));
  EXPECT_EQ(vault.read("target/real.md"), "through the link");
}

TEST(note_io, refuses_to_write_over_a_folder) {
  TempDir vault;
  vault.mkdir("folder.md");
  EXPECT_EQ(write_note(vault.str(), "folder.md", "x").error(), "Is a directory");
}

}  // namespace
}  // namespace velloran::vault
