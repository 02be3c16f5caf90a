// Vaults arrive from elsewhere (a pull brings in whatever the remote holds):
// planted links, FIFOs, devices and left-over files must never make a command
// write outside the vault, hang, or lose a note.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "artifact/artifact_store.h"
#include "artifact/layout_store.h"
#include "platform/files.h"
#include "platform/syscalls.h"
#include "settings/vault_meta.h"
#include "support/failing_syscall.h"
#include "support/temp_dir.h"
#include "vault/listing.h"
#include "vault/listing_json.h"
#include "vault/mutations.h"
#include "vault/note_io.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using platform::Syscalls;
using testing::fail_syscall;
using testing::TempDir;

// The one refusal expected for each path that a link leads out of the vault.
constexpr const char* kEscapes = "path escapes the vault";

// Every path below `root` with its bytes (links as their text), to show that nothing changed.
std::set<std::string> snapshot(const fs::path& root) {
  std::set<std::string> seen;
  // The iterator does not follow links to folders, so a link out is recorded as one entry and its
  // target is not walked through it.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    // Has to come before the regular-file test, which follows links and would record the target's
    // bytes instead of the link's text.
    if (entry.is_symlink()) {
      seen.insert(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_regular_file()) {
      // The result is dereferenced unchecked, so regular files below `root` must be readable.
      std::string bytes = *platform::read_file(entry.path());
      seen.insert(name + " = " + bytes);
    } else {
      // Folders end up here, and so would a FIFO or a device.
      seen.insert(name + "/");
    }
  }
  return seen;
}

// Answers as a kernel without the call does. The signature must match the Syscalls entry it
// replaces.
long no_openat2(int, const char*, open_how*, size_t) {
  errno = ENOSYS;
  return -1;
}

// A vault one level down, beside a folder that stands for the user's other files.
class HostileVault : public ::testing::Test {
 protected:
  // "outside" is a sibling of "vault", so "../outside" in a link at the top of the vault reaches
  // it. A snapshot of the root covers both.
  HostileVault() {
    root_.write("outside/rcfile", "secret settings");
    root_.write("outside/sub/keep.md", "keep");
    root_.write("vault/a.md", "# a");
    root_.write("vault/notes/real.md", "real");
  }
  std::string vault() const { return (root_.path() / "vault").string(); }
  fs::path in_vault(const std::string& relative) const { return root_.path() / "vault" / relative; }
  fs::path outside() const { return root_.path() / "outside"; }
  // The target is stored as given; a relative one is resolved from the folder that holds the link,
  // not from the working directory.
  void link(const fs::path& target, const std::string& relative) const { fs::create_symlink(target, in_vault(relative)); }

  TempDir root_;
};

// `run` takes the vault's path as an argument because the shared table below is built before any
// test has its temporary folder.
struct Attempt {
  const char* what;
  std::function<std::string(const std::string& vault)> run;  // answers the error ("" on success)
};

// Brings results of different types down to one string so they fit one table. An unexpected
// success gives "", which fails the comparison with the expected error.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? std::string() : result.error();
}

// Every command that changes notes, aimed through links that lead out.
const std::vector<Attempt> kThroughLinksOut = {
    {"write a note that links out", [](auto& v) { return error_of(vault::write_note(v, "shared.md", "x")); }},
    {"write a note with an absolute link out", [](auto& v) { return error_of(vault::write_note(v, "abs.md", "x")); }},
    {"write into a folder link", [](auto& v) { return error_of(vault::write_note(v, "out/new.md", "x")); }},
    {"write deeper through a folder link", [](auto& v) { return error_of(vault::write_note(v, "out/a/b.md", "x")); }},
    {"create a note in a folder link", [](auto& v) { return error_of(vault::create_note(v, "out/new")); }},
    {"create a folder in a folder link", [](auto& v) { return error_of(vault::create_folder(v, "out/made")); }},
    {"move a note into a folder link", [](auto& v) { return error_of(vault::move_note(v, "a.md", "out")); }},
    {"move a note out of a folder link", [](auto& v) { return error_of(vault::move_note(v, "out/rcfile", "")); }},
    {"rename a note in a folder link", [](auto& v) { return error_of(vault::rename_note(v, "out/rcfile", "x")); }},
    {"delete a note in a folder link", [](auto& v) { return error_of(vault::delete_note(v, "out/rcfile")); }},
    {"rename a folder in a folder link", [](auto& v) { return error_of(vault::rename_vault_folder(v, "out/sub", "y")); }},
    {"delete a folder in a folder link", [](auto& v) { return error_of(vault::delete_vault_folder(v, "out/sub")); }},
    {"duplicate in a folder link", [](auto& v) { return error_of(vault::duplicate_vault_item(v, "out/rcfile")); }},
};

TEST_F(HostileVault, no_command_writes_through_a_link_that_leads_out) {
  link("../outside/rcfile", "shared.md");
  link(outside() / "rcfile", "abs.md");
  link("../outside", "out");
  // Taken after the links are planted, so the links themselves must survive too.
  const auto before = snapshot(root_.path());
  for (const bool without_openat2 : {false, true}) {
    // Kernels before 5.6 have no openat2: the walk one component at a time must hold the same line.
    std::optional<platform::ScopedSyscall<long (*)(int, const char*, open_how*, size_t)>> old_kernel;
    // The optional keeps the replacement for this pass only; it is destroyed at the end of the
    // iteration. The first pass leaves openat2 alone.
    if (without_openat2) old_kernel.emplace(&Syscalls::openat2, &no_openat2);
    // The attempts share one vault with no reset in between, which works because each of them has
    // to leave it unchanged.
    for (const Attempt& attempt : kThroughLinksOut) {
      EXPECT_EQ(attempt.run(vault()), kEscapes) << attempt.what << (without_openat2 ? " (no openat2)" : "");
    }
    EXPECT_EQ(snapshot(root_.path()), before);
  }
}

TEST_F(HostileVault, links_that_stay_inside_keep_working_and_stay_links) {
  link("notes/real.md", "alias.md");
  link(in_vault("notes/real.md"), "absolute-alias.md");
  link("notes", "folder-alias");
  for (const bool without_openat2 : {false, true}) {
    std::optional<platform::ScopedSyscall<long (*)(int, const char*, open_how*, size_t)>> old_kernel;
    if (without_openat2) old_kernel.emplace(&Syscalls::openat2, &no_openat2);
    // Three ways to the same file: a relative link, an absolute link whose target lies in the
    // vault, and a linked folder.
    for (const char* path : {"alias.md", "absolute-alias.md", "folder-alias/real.md"}) {
      // The text names the path, so it differs from what the previous write left, even across the
      // two passes, and proves that this write landed.
      const std::string text = std::string("through ") + path;
      ASSERT_TRUE(vault::write_note(vault(), path, text)) << path;
      EXPECT_EQ(root_.read("vault/notes/real.md"), text);
      EXPECT_EQ(*vault::read_note(vault(), path), text);
    }
    // A save that put a fresh file in place of the link's name would pass for a write, but would
    // cut the alias off from the real note.
    EXPECT_TRUE(fs::is_symlink(in_vault("alias.md")));
    EXPECT_TRUE(fs::is_symlink(in_vault("absolute-alias.md")));
  }
}

TEST_F(HostileVault, a_hidden_folder_that_links_out_receives_nothing) {
  // Here the program's own folder is the link, so each store that keeps files in it must refuse,
  // and loading settings must as well.
  link("../outside", ".velloran");
  const auto before = snapshot(root_.path());
  const std::vector<Attempt> attempts = {
      {"save settings", [](auto& v) { return error_of(settings::save_vault_meta(v, Json::object())); }},
      {"load settings", [](auto& v) { return error_of(settings::load_vault_meta(v)); }},
      {"save layout", [](auto& v) { return error_of(artifact::save_graph_layout(v, "{}")); }},
      {"prepare graph", [](auto& v) { return error_of(artifact::prepare_graph_artifact(v)); }},
      {"save chunk", [](auto& v) { return error_of(artifact::save_graph_chunk(v, "graph/a.json", "{}")); }},
      {"save index", [](auto& v) { return error_of(artifact::save_graph_index(v, "{}")); }},
      {"save artifact", [](auto& v) { return error_of(artifact::save_graph_artifact(v, "{}", {{"graph/a.json", "{}"}})); }},
  };
  for (const Attempt& attempt : attempts) EXPECT_EQ(attempt.run(vault()), kEscapes) << attempt.what;
  EXPECT_EQ(snapshot(root_.path()), before);
}

// While a note is being written, its folder is swapped for a link leading out.
int swap_folder_then_open(int dir_fd, const char* path, int flags, mode_t mode);
// The Syscalls entry is a plain function pointer and cannot carry captured state, so the paths
// travel in globals. An empty g_swapped_folder means there is nothing to swap.
fs::path g_swapped_folder;
fs::path g_swap_target;

int swap_folder_then_open(int dir_fd, const char* path, int flags, mode_t mode) {
  if (!g_swapped_folder.empty()) {
    // The rename frees the name for the link. A descriptor already open on the folder keeps
    // pointing at the moved folder, while the old name now leads outside.
    fs::rename(g_swapped_folder, g_swapped_folder.string() + "-moved");
    fs::create_directory_symlink(g_swap_target, g_swapped_folder);
    // Disarms the swap, so it happens once and later calls go straight to openat.
    g_swapped_folder.clear();
  }
  return ::openat(dir_fd, path, flags, mode);
}

TEST_F(HostileVault, a_folder_swapped_for_a_link_mid_write_keeps_the_write_inside) {
  g_swapped_folder = in_vault("notes");
  g_swap_target = outside();
  const auto outside_before = snapshot(outside());
  {
    // Both paths must be set before this replacement takes effect, and the block ends it before
    // the results are checked.
    const platform::ScopedSyscall<int (*)(int, const char*, int, mode_t)> swap(&Syscalls::openat,
                                                                              &swap_folder_then_open);
    ASSERT_TRUE(vault::write_note(vault(), "notes/real.md", "new text"));
  }
  EXPECT_EQ(snapshot(outside()), outside_before);
  // The note was saved in the folder that was moved away: the write held on to the folder itself
  // and did not look its name up again.
  EXPECT_EQ(root_.read("vault/notes-moved/real.md"), "new text");
}

TEST_F(HostileVault, resolving_a_path_creates_nothing) {
  const auto before = snapshot(root_.path());
  // Neither "ghost" nor "deeper" exists, so a resolver that made parent folders on the way would
  // show in the snapshot. Some commands pass on the system's error text, others have a message of
  // their own.
  EXPECT_EQ(vault::read_note(vault(), "ghost/deeper/x.md").error(), "No such file or directory");
  EXPECT_EQ(vault::delete_note(vault(), "ghost/deeper/x.md").error(), "No such file or directory");
  EXPECT_EQ(vault::move_note(vault(), "ghost/deeper/x.md", "").error(), vault::kNoteMissing);
  EXPECT_EQ(vault::rename_note(vault(), "ghost/deeper/x.md", "y").error(), "No such file or directory");
  EXPECT_EQ(vault::delete_vault_folder(vault(), "ghost/deeper").error(), vault::kFolderMissing);
  EXPECT_EQ(vault::duplicate_vault_item(vault(), "ghost/deeper/x.md").error(), vault::kItemMissing);
  // A layout that was never saved is not an error; it loads as empty text.
  EXPECT_EQ(artifact::load_graph_layout(vault()).value(), "");
  EXPECT_EQ(snapshot(root_.path()), before);
  // Commands that create a file still make the folders above it.
  ASSERT_TRUE(vault::write_note(vault(), "new/deeper/n.md", "n"));
  EXPECT_EQ(root_.read("vault/new/deeper/n.md"), "n");
}

TEST_F(HostileVault, special_files_are_listed_empty_and_refused_without_blocking) {
  // Opening a FIFO for reading normally waits for a writer, so a careless open would hang the
  // whole listing.
  ASSERT_EQ(::mkfifo(in_vault("fifo.md").c_str(), 0644), 0);
  // Reading this device never reaches an end, so a read until end of file would not return.
  link("/dev/zero", "zero.md");
  root_.write("vault/latin.md", "caf\xE9");
  Result<std::vector<vault::NoteRecord>> notes = vault::list_notes(vault());
  // Unreadable entries must not fail the listing as a whole; each carries its reason in its own
  // record.
  ASSERT_TRUE(notes) << notes.error();
  std::map<std::string, vault::NoteRecord> by_path;
  for (auto& note : *notes) by_path[note.path] = note;
  EXPECT_EQ(by_path["fifo.md"].content, "");
  EXPECT_EQ(by_path["fifo.md"].unreadable, platform::kNotRegularFile);
  EXPECT_EQ(by_path["zero.md"].unreadable, platform::kNotRegularFile);
  EXPECT_EQ(by_path["latin.md"].unreadable, vault::kUnreadableNotUtf8);
  // A note that cannot be decoded still reports its time of change.
  EXPECT_GT(by_path["latin.md"].modified_ms, 0u);
  EXPECT_EQ(by_path["a.md"].unreadable, "");
  EXPECT_EQ(by_path["a.md"].content, "# a");

  EXPECT_EQ(vault::read_note(vault(), "fifo.md").error(), platform::kNotRegularFile);
  // The listing gives this entry's file type as the reason, whereas reading it is refused for
  // where the link leads.
  EXPECT_EQ(vault::read_note(vault(), "zero.md").error(), kEscapes);  // a link out, and a device
}

TEST_F(HostileVault, the_listing_marks_unreadable_notes_and_keeps_the_shape_of_the_others) {
  root_.write("vault/latin.md", "caf\xE9");
  std::string json;
  // The fields are path, title, content, modified time and reason. The "unreadable" key is written
  // only when there is a reason, so readable notes keep their four keys.
  vault::append_note_json(json, vault::NoteRecord{"latin.md", "latin", "", 5, "not UTF-8"});
  EXPECT_EQ(json, R"({"path":"latin.md","title":"latin","content":"","modifiedMs":5,"unreadable":"not UTF-8"})");
  // The function appends, so the first record has to be cleared away.
  json.clear();
  vault::append_note_json(json, vault::NoteRecord{"a.md", "a", "# a", 5, ""});
  EXPECT_EQ(json, R"({"path":"a.md","title":"a","content":"# a","modifiedMs":5})");
}

TEST_F(HostileVault, a_failed_copy_leaves_no_file_behind) {
  root_.write("vault/m.md", std::string(716800, 'm'));
  root_.write("vault/folder/one.md", std::string(716800, '1'));
  const auto before = snapshot(root_.path());
  {
    // Makes writes fail as on a full disk until the block ends; the last duplicate below needs
    // them working again.
    const auto full = fail_syscall<ENOSPC>(&Syscalls::write);
    EXPECT_EQ(vault::duplicate_vault_item(vault(), "m.md").error(), "No space left on device");
    EXPECT_EQ(snapshot(root_.path()), before);
    // A folder copy stops at the first failure; the file it was writing is not left half-written.
    EXPECT_EQ(vault::duplicate_vault_item(vault(), "folder").error(), "No space left on device");
    // The new folder was made before its first file failed, so it stays, but empty.
    EXPECT_TRUE(fs::is_empty(in_vault("folder copy")));
  }
  // fs::remove deletes a folder only when it is empty; this brings the vault back to the state of
  // the first snapshot.
  fs::remove(in_vault("folder copy"));
  EXPECT_EQ(snapshot(root_.path()), before);
  ASSERT_TRUE(vault::duplicate_vault_item(vault(), "m.md"));
  EXPECT_EQ(root_.read("vault/m copy.md"), std::string(716800, 'm'));
}

TEST_F(HostileVault, opening_a_vault_removes_the_temporary_files_of_crashed_saves_only) {
  // The shape is a dot, the file's name, a dot, hex digits and ".tmp"; these have 10, 1 and 16
  // digits.
  const std::vector<std::string> stale = {".a.md.3fa9c01d2b.tmp", "notes/.real.md.0.tmp",
                                          ".velloran/.workspace.json.ffffffffffffffff.tmp"};
  // Each misses the rule in one way: no digits part, no leading dot, "xyz" is not hex, 17 digits
  // are too many, and the last two have the right shape but lie in folders the clean-up leaves
  // alone.
  const std::vector<std::string> kept = {".keep.tmp", "notes.tmp", ".a.md.xyz.tmp", ".a.md.12345678901234567.tmp",
                                         ".git/.index.1a.tmp", "node_modules/.p.json.1.tmp"};
  for (const auto& name : stale) root_.write("vault/" + name, "half");
  for (const auto& name : kept) root_.write("vault/" + name, "user's");
  // Has the shape of a left-over, but is reachable from the vault only through the link, which the
  // clean-up must not follow.
  root_.write("outside/.linked.md.1.tmp", "not ours to remove");
  link("../outside", "out");
  // Loading the settings is the step that triggers the clean-up.
  ASSERT_TRUE(settings::load_vault_meta(vault()));
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(in_vault(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(in_vault(name))) << name;
  EXPECT_TRUE(fs::exists(outside() / ".linked.md.1.tmp"));
}

TEST(temporary_names, every_name_a_save_makes_is_recognised) {
  for (const char* name : {"n.md", "a b.md", ".hidden", "x"}) {
    // Maker and recogniser must agree, or files left by a crash would stay for good. Fifty rounds
    // per name try many values of any part that changes from call to call.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(platform::is_temporary_name(platform::temporary_name(name))) << name;
  }
}

}  // namespace
}  // namespace velloran
