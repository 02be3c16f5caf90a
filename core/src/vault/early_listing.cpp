/*
 * Reads a vault's notes on its own thread, ahead of the request for them. A matching request first
 * calls `claim`, then `take`, which waits for the thread and gives the answer only if the watcher
 * saw no change since. `drop` discards an unclaimed listing; the mutex guards the state they
 * share.
 */
#include "vault/early_listing.h"

namespace velloran::vault {

namespace {
constexpr const char* kListNotes = "list_notes";
}  // namespace

EarlyListing::EarlyListing(std::string window, std::string vault, List list)
    : window_(std::move(window)), vault_(std::move(vault)), thread_([this, list = std::move(list)] { run(list); }) {}

EarlyListing::~EarlyListing() {
  // The thread uses this object's members, so it must end first.
  if (thread_.joinable()) thread_.join();
}

void EarlyListing::run(const List& list) {
  // The watch comes first, so every change made while the files are read is seen.
  Result<std::unique_ptr<TreeWatcher>> watcher = TreeWatcher::open(vault_);
  std::optional<ReadyAnswer> answer;
  if (watcher) {
    ReadyAnswer ready = list();
    if (ready.ok) answer = std::move(ready);
  }
  std::lock_guard lock(mutex_);
  // After a drop during the listing, the result is discarded here.
  if (!dropped_ && answer && watcher) {
    watcher_ = std::move(watcher).value();
    answer_ = std::move(answer);
  }
  done_ = true;
  finished_.notify_all();
}

bool EarlyListing::claim(const std::string& window, const std::string& command, const Json& args) {
  if (command != kListNotes || window != window_) return false;
  if (!args.is_object() || !args.contains("vault") || args["vault"] != vault_) return false;
  std::lock_guard lock(mutex_);
  // Only one request can win the listing.
  if (claimed_ || dropped_) return false;
  claimed_ = true;
  return true;
}

std::optional<ReadyAnswer> EarlyListing::take() {
  std::unique_lock lock(mutex_);
  // Returns at once if the thread is already done.
  finished_.wait(lock, [this] { return done_; });
  std::unique_ptr<TreeWatcher> watcher = std::move(watcher_);
  std::optional<ReadyAnswer> answer = std::move(answer_);
  answer_.reset();
  if (!watcher || !answer) return std::nullopt;
  bool changed = false;
  // A vault whose every watch is gone (its folder removed or moved) counts as changed.
  if (!watcher->handle_changes(false, [&changed] { changed = true; })) changed = true;
  if (changed) return std::nullopt;
  return answer;
}

void EarlyListing::drop() {
  std::lock_guard lock(mutex_);
  // A claimed listing is kept, since `take` will follow.
  if (claimed_) return;
  dropped_ = true;
  watcher_.reset();
  answer_.reset();
}

}  // namespace velloran::vault
