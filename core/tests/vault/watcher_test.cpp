// The kernel queues inotify events before the file-system call that caused
// them returns, so handling what is queued right after a change sees all of
// it: these tests need no waiting.

#include "vault/watcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>

#include "support/temp_dir.h"
#include "vault/note_io.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// A folder holding the watched vault and, beside it, a folder outside it.
class WatchedVault {
 public:
  WatchedVault() { root_.mkdir("vault"); root_.mkdir("outside"); }

  /// Watches the vault for the window "main".
  void open() {
    // ASSERT_TRUE returns from the enclosing function, so it compiles only where the return type
    // is void and could not sit in the constructor. Opening separately also lets a test lay out
    // files before the watch exists.
    Result<std::unique_ptr<TreeWatcher>> watcher = TreeWatcher::open(vault().string(), "main");
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    watcher_ = std::move(watcher).value();
  }

  /// How many changes were reported for what happened since the last call.
  int reported() {
    int count = 0;
    // Counts calls of the callback, not changed files. Handling uses up the queued events, so a
    // second call with no change in between gives 0.
    watcher_->handle_changes(false, [&] { ++count; });
    return count;
  }

  // This handles the queue too, so reports for pending changes are swallowed here and a later
  // reported() will not count them.
  bool still_watching() {
    return watcher_->handle_changes(false, [] {});
  }

  fs::path vault() const { return root_.path() / "vault"; }
  fs::path outside() const { return root_.path() / "outside"; }
  // The cases rely on missing parent folders being created, as with "new/deeper/n.md". Being const
  // lets the functions of a WatchCase call it.
  void write(const std::string& relative, const std::string& content = "x") const {
    root_.write("vault/" + relative, content);
  }
  void write_outside(const std::string& relative) const { root_.write("outside/" + relative, "x"); }

 private:
  // Members are destroyed in reverse order, so the watcher goes before the folder it watches.
  TempDir root_;
  std::unique_ptr<TreeWatcher> watcher_;
};

struct WatchCase {
  // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(const WatchedVault&)> before;  // made before the watch starts
  std::function<void(const WatchedVault&)> change;
  bool reported;
};

// Inside this unnamed namespace the fixture hides the class of the same name, which is why the
// thread tests below write vault::VaultWatcher.
class VaultWatcher : public ::testing::TestWithParam<WatchCase> {};

TEST_P(VaultWatcher, reports_changes_that_may_concern_notes) {
  const WatchCase& c = GetParam();
  WatchedVault v;
  c.before(v);
  v.open();
  // Must come between opening and the change: it shows that the setup left nothing to report, so
  // what is counted next belongs to the change alone.
  ASSERT_EQ(v.reported(), 0);
  c.change(v);
  if (c.reported) {
    // One change can raise several events, so the exact number of reports is left open.
    EXPECT_GT(v.reported(), 0);
  } else {
    EXPECT_EQ(v.reported(), 0);
  }
}

// The test calls before unconditionally, and calling an empty std::function throws, so cases
// without setup pass this.
void nothing(const WatchedVault&) {}

INSTANTIATE_TEST_SUITE_P(
    Table, VaultWatcher,
    ::testing::Values(
        WatchCase{"editing_a_note", [](auto& v) { v.write("a.md"); }, [](auto& v) { v.write("a.md", "new"); }, true},
        WatchCase{"deleting_a_note", [](auto& v) { v.write("docs/a.md"); },
                  [](auto& v) { fs::remove(v.vault() / "docs/a.md"); }, true},
        WatchCase{"a_note_in_a_new_nested_folder", nothing, [](auto& v) { v.write("new/deeper/n.md"); }, true},
        WatchCase{"renaming_a_note_to_text", [](auto& v) { v.write("a.md"); },
                  [](auto& v) { fs::rename(v.vault() / "a.md", v.vault() / "a.txt"); }, true},
        WatchCase{"renaming_text_to_text", [](auto& v) { v.write("a.txt"); },
                  [](auto& v) { fs::rename(v.vault() / "a.txt", v.vault() / "b.txt"); }, false},
        WatchCase{"adding_an_image", nothing, [](auto& v) { v.write("img.png"); }, false},
        WatchCase{"a_note_in_attachments", [](auto& v) { fs::create_directory(v.vault() / "attachments"); },
                  [](auto& v) { v.write("attachments/x.md"); }, true},
        WatchCase{"a_note_in_a_new_hidden_folder", nothing, [](auto& v) { v.write(".hidden/deep/x.md"); }, true},
        WatchCase{"the_settings_file", [](auto& v) { fs::create_directory(v.vault() / ".velloran"); },
                  [](auto& v) { v.write(".velloran/workspace.json", "{}"); }, false},
        WatchCase{"a_new_empty_folder", nothing,
                  [](auto& v) { fs::create_directories(v.vault() / "empty/deeper"); }, false},
        WatchCase{"renaming_a_folder_inside_the_vault", [](auto& v) { v.write("old/n.md"); },
                  [](auto& v) { fs::rename(v.vault() / "old", v.vault() / "new"); }, false},
        WatchCase{"moving_in_a_folder_with_a_note", [](auto& v) { v.write_outside("tree/sub/n.md"); },
                  [](auto& v) { fs::rename(v.outside() / "tree", v.vault() / "tree"); }, true},
        WatchCase{"moving_in_a_folder_without_notes", [](auto& v) { v.write_outside("tree/img.png"); },
                  [](auto& v) { fs::rename(v.outside() / "tree", v.vault() / "tree"); }, false},
        WatchCase{"a_note_behind_a_link_out_of_the_vault",
                  [](auto& v) {
                    v.write_outside("x.md");
                    // The link stands before the watch starts, so the later write also changes
                    // link/x.md; expecting no report pins down that links to folders are not
                    // followed.
                    fs::create_directory_symlink(v.outside(), v.vault() / "link");
                  },
                  [](auto& v) { v.write_outside("x.md"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(vault_watcher, a_renamed_folder_is_still_watched_under_its_new_name) {
  WatchedVault v;
  v.write("old/n.md");
  v.open();
  fs::rename(v.vault() / "old", v.vault() / "new");
  EXPECT_EQ(v.reported(), 0);
  v.write("new/n.md", "edited");
  EXPECT_GT(v.reported(), 0);
  // An inotify watch follows the folder itself, not its path. A watcher still holding the path
  // "old" would look for the new subfolder in the wrong place, which editing new/n.md alone would
  // not reveal.
  v.write("new/later/deeper.md");
  EXPECT_GT(v.reported(), 0);
}

TEST(vault_watcher, a_folder_moved_in_is_watched_and_one_moved_out_is_not) {
  WatchedVault v;
  v.write_outside("incoming/a.txt");
  v.write("leaving/n.md");
  v.open();
  fs::rename(v.outside() / "incoming", v.vault() / "incoming");
  fs::rename(v.vault() / "leaving", v.outside() / "leaving");
  EXPECT_EQ(v.reported(), 0);  // only the folders' own names were reported
  v.write("incoming/sub/n.md");
  EXPECT_GT(v.reported(), 0);
  // The kernel keeps a watch alive when its folder is moved, so without dropping it this write
  // would still be reported.
  v.write_outside("leaving/n.md");
  EXPECT_EQ(v.reported(), 0);
}

TEST(vault_watcher, a_save_of_its_own_window_is_not_reported_and_any_other_change_is) {
  WatchedVault v;
  v.write("docs/a.md", "first");
  v.open();
  const std::string vault = v.vault().string();
  // The last argument names the saving window and matches the "main" given to open(), which makes
  // this save the watcher's own.
  ASSERT_TRUE(write_note(vault, "docs/a.md", "saved by the window", "main").ok());
  EXPECT_EQ(v.reported(), 0);
  // Another window showing the vault must hear of it.
  ASSERT_TRUE(write_note(vault, "docs/a.md", "saved by another window", "second").ok());
  EXPECT_GT(v.reported(), 0);
  v.write("docs/a.md", "changed by another program");
  EXPECT_GT(v.reported(), 0);
  ASSERT_TRUE(write_note(vault, "docs/a.md", "saved again", "main").ok());
  ASSERT_TRUE(write_note(vault, "docs/new.md", "a new note", "main").ok());
  // Both saves were queued before handling, so remembering only the latest one would not be
  // enough.
  EXPECT_EQ(v.reported(), 0);
  // Same size, other text, by another program: its times differ from the save's.
  v.write("docs/new.md", "a old note");
  EXPECT_GT(v.reported(), 0);
  fs::remove(v.vault() / "docs/a.md");
  EXPECT_GT(v.reported(), 0);
}

TEST(vault_watcher, a_lost_queue_counts_as_a_change) {
  unsigned queue_limit = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_limit;
  // An unreadable limit stays 0 and skips the test; a very high one would take too many chmod
  // calls to fill.
  if (queue_limit == 0 || queue_limit > 200000) GTEST_SKIP() << "inotify queue limit " << queue_limit;
  WatchedVault v;
  v.write("a.txt");
  v.write("b.txt");
  v.open();
  // Alternating files, so the kernel cannot merge the events.
  for (unsigned i = 0; i <= queue_limit; ++i) {
    ::chmod((v.vault() / (i % 2 ? "a.txt" : "b.txt")).c_str(), i % 4 < 2 ? 0644 : 0600);
  }
  // With a limit of 16384 the loop makes 16385 changes, one more than fits. Neither file is a
  // note, so the single report can come only from the overflow.
  EXPECT_EQ(v.reported(), 1);
  v.write("after/n.md");
  EXPECT_GT(v.reported(), 0);
}

TEST(vault_watcher, a_missing_folder_cannot_be_watched) {
  TempDir dir;
  EXPECT_EQ(TreeWatcher::open((dir.path() / "missing").string()).error(), "No such file or directory");
}

TEST(vault_watcher, ends_when_the_vault_is_gone) {
  WatchedVault v;
  v.write("sub/a.md");
  v.open();
  fs::remove_all(v.vault());
  EXPECT_FALSE(v.still_watching());
}

// Linux lists one entry per thread of the process in this folder.
std::size_t thread_count() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

TEST(vault_watcher_thread, reports_from_its_thread_until_destroyed_and_then_is_gone) {
  TempDir dir;
  const std::size_t threads_before = thread_count();
  std::mutex mutex;
  std::condition_variable reported;
  int reports = 0;
  // Declared after the mutex, condition variable and counter, so it is destroyed before them and
  // its callback never outlives what it captures.
  Result<std::unique_ptr<vault::VaultWatcher>> watcher = vault::VaultWatcher::start(dir.str(), [&] {
    std::lock_guard lock(mutex);
    ++reports;
    reported.notify_all();
  });
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  // The watch is made on the thread after start answers: touch until it reports.
  std::unique_lock lock(mutex);
  // Gives up after 200 waits of 50 ms, about 10 seconds. The lock is released while writing, so
  // the callback can get in.
  for (int attempt = 0; attempt < 200 && reports == 0; ++attempt) {
    lock.unlock();
    dir.write("a.md", std::to_string(attempt));
    lock.lock();
    reported.wait_for(lock, std::chrono::milliseconds(50), [&] { return reports > 0; });
  }
  EXPECT_GT(reports, 0);
  // Destroying the watcher waits for its thread, which may be in the callback wanting this mutex;
  // holding it here could deadlock.
  lock.unlock();
  EXPECT_EQ(thread_count(), threads_before + 1);
  watcher.value().reset();  // returns only once the thread has ended
  EXPECT_EQ(thread_count(), threads_before);
}

TEST(vault_watcher_thread, a_vault_that_cannot_be_watched_still_stops_cleanly) {
  TempDir dir;
  Result<std::unique_ptr<vault::VaultWatcher>> watcher = vault::VaultWatcher::start((dir.path() / "missing").string(), [] {});
  // Starting succeeds even for a missing folder, because the watch is only attempted on the
  // thread.
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  watcher.value().reset();
}

}  // namespace
}  // namespace velloran::vault
