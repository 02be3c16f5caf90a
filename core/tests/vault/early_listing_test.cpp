// The listing made before its call: used once, for the call it was made for, and only when the
// vault did not change from the moment it began to the moment the call takes it.

#include "vault/early_listing.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <utility>

#include "support/temp_dir.h"
#include "vault/listing.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

// The vault's note paths, one a line: enough to tell one listing from another.
ReadyAnswer paths_of(const std::string& vault) {
  Result<std::vector<NoteRecord>> notes = list_notes(vault);
  if (!notes) return ReadyAnswer{false, false, {}, notes.error()};
  std::string text;
  for (const NoteRecord& note : *notes) text += note.path + "\n";
  return ReadyAnswer{true, false, std::move(text), {}};
}

// Tells the test where the listing has got to (it runs once the vault is watched), and holds it
// back until the test lets it go, so that changes can be made while it waits.
class Gate {
 public:
  explicit Gate(bool open = false) : open_(open) {}
  void open() { set(open_); }
  void wait_until_listed() { wait_for(listed_); }
  void wait_until_entered() { wait_for(entered_); }
  bool listed() {
    std::lock_guard lock(mutex_);
    return listed_;
  }

  // On the listing's thread.
  ReadyAnswer list(const std::string& vault) {
    set(entered_);
    wait_for(open_);
    ReadyAnswer answer = paths_of(vault);
    set(listed_);
    return answer;
  }

 private:
  void set(bool& flag) {
    std::lock_guard lock(mutex_);
    flag = true;
    changed_.notify_all();
  }
  void wait_for(const bool& flag) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&flag] { return flag; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_;
  bool entered_ = false;
  bool listed_ = false;
};

// The vault every test starts from, in `dir`'s folder "vault".
void write_vault(const TempDir& dir) {
  dir.write("vault/Kept.md", "# Kept\n");
  dir.write("vault/Changed.md", "# Changed\n");
  dir.write("vault/sub/Removed.md", "# Removed\n");
}

class EarlyListingTest : public ::testing::Test {
 protected:
  EarlyListingTest() { write_vault(dir_); }

  std::string vault() const { return (dir_.path() / "vault").string(); }
  Json args() const { return Json{{"vault", vault()}}; }

  std::unique_ptr<EarlyListing> start(Gate* gate = nullptr) {
    return std::make_unique<EarlyListing>("main", vault(), [this, gate] { return gate ? gate->list(vault()) : paths_of(vault()); });
  }

  TempDir dir_;
};

TEST_F(EarlyListingTest, AnUnchangedVaultGivesTheListingOnce) {
  auto early = start();
  ASSERT_TRUE(early->claim("main", "list_notes", args()));
  std::optional<ReadyAnswer> answer = early->take();
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->text, paths_of(vault()).text);
  EXPECT_FALSE(early->claim("main", "list_notes", args())) << "a listing is used once";
}

TEST_F(EarlyListingTest, OnlyTheCallItWasMadeForClaimsIt) {
  auto early = start();
  const Json other_vault{{"vault", (dir_.path() / "other").string()}};
  struct Call {
    const char* what;
    std::string window;
    std::string command;
    Json args;
  };
  const Call others[] = {
      {"another window", "session-1", "list_notes", args()},
      {"another command", "main", "list_folders", args()},
      {"another vault", "main", "list_notes", other_vault},
      {"no vault", "main", "list_notes", Json::object()},
      {"no arguments", "main", "list_notes", Json(nullptr)},
  };
  for (const Call& call : others) EXPECT_FALSE(early->claim(call.window, call.command, call.args)) << call.what;
  EXPECT_TRUE(early->claim("main", "list_notes", args()));
}

// Each change, made after the listing was done and before the call took it, throws it away.
TEST_F(EarlyListingTest, AChangeToANoteAfterTheListingThrowsItAway) {
  const std::pair<const char*, std::function<void(const TempDir&)>> changes[] = {
      {"a note written", [](const TempDir& d) { d.write("vault/Added.md", "# Added\n"); }},
      {"a note changed", [](const TempDir& d) { d.write("vault/Changed.md", "# Changed again\n"); }},
      {"a note removed", [](const TempDir& d) { fs::remove(d.path() / "vault/sub/Removed.md"); }},
      {"a note renamed", [](const TempDir& d) { fs::rename(d.path() / "vault/Kept.md", d.path() / "vault/Moved.md"); }},
      {"a folder of notes moved in", [](const TempDir& d) {
         d.write("elsewhere/Inside.md", "# Inside\n");
         fs::rename(d.path() / "elsewhere", d.path() / "vault/arrived");
       }},
  };
  for (const auto& [what, change] : changes) {
    TempDir dir;
    write_vault(dir);
    const std::string folder = (dir.path() / "vault").string();
    Gate gate(true);
    EarlyListing early("main", folder, [&gate, folder] { return gate.list(folder); });
    ASSERT_TRUE(early.claim("main", "list_notes", Json{{"vault", folder}})) << what;
    gate.wait_until_listed();
    change(dir);
    EXPECT_FALSE(early.take().has_value()) << what;
  }
}

TEST_F(EarlyListingTest, AChangeWhileTheListingRunsThrowsItAway) {
  Gate gate;
  auto early = start(&gate);
  ASSERT_TRUE(early->claim("main", "list_notes", args()));
  gate.wait_until_entered();
  dir_.write("vault/During.md", "# During\n");
  gate.open();
  EXPECT_FALSE(early->take().has_value());
}

TEST_F(EarlyListingTest, AFileThatIsNoNoteKeepsTheListing) {
  Gate gate(true);
  auto early = start(&gate);
  ASSERT_TRUE(early->claim("main", "list_notes", args()));
  gate.wait_until_listed();
  dir_.write("vault/picture.png", "not a note");
  EXPECT_TRUE(early->take().has_value());
}

TEST_F(EarlyListingTest, AFailedListingOrAMissingVaultGivesNothing) {
  EarlyListing failing("main", vault(), [] { return ReadyAnswer{false, false, {}, "no such folder"}; });
  ASSERT_TRUE(failing.claim("main", "list_notes", args()));
  EXPECT_FALSE(failing.take().has_value());

  const std::string missing = (dir_.path() / "missing").string();
  EarlyListing absent("main", missing, [missing] { return paths_of(missing); });
  ASSERT_TRUE(absent.claim("main", "list_notes", Json{{"vault", missing}}));
  EXPECT_FALSE(absent.take().has_value());
}

TEST_F(EarlyListingTest, ADroppedListingIsNeverClaimed) {
  Gate gate;
  auto early = start(&gate);
  early->drop();  // before it is made: it is thrown away as soon as it is
  gate.open();
  EXPECT_FALSE(early->claim("main", "list_notes", args()));

  auto later = start();
  ASSERT_TRUE(later->claim("main", "list_notes", args()));
  later->drop();  // a claimed listing stays its call's
  EXPECT_TRUE(later->take().has_value());
}

TEST_F(EarlyListingTest, DestroyedWhileListingItWaitsForTheThread) {
  Gate gate;
  auto early = start(&gate);
  gate.wait_until_entered();
  gate.open();
  early.reset();
  // The destructor joined the thread: the listing it had begun is finished, not left running.
  EXPECT_TRUE(gate.listed());
}

}  // namespace
}  // namespace velloran::vault
