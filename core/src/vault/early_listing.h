#pragma once
// The saved vault's listing, started as the app starts. The main window's page
// asks for it only once its web process is up and its script has run, most of
// a second later; by then the listing is written and compressed, or nearly.
//
// It is used at most once, for the main window's first listing of that same
// vault, and only when nothing in the vault changed from the moment the
// listing began to the moment the page's call takes its turn on the command
// thread (after the page's own watcher was asked for). Any change, or a
// failed listing, and the page's call is answered by a listing made then, as
// if this one had never been.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "bridge/ready_answer.h"
#include "common/json.h"
#include "vault/watcher.h"

namespace velloran::vault {

class EarlyListing {
 public:
  /// Lists the vault as `list_notes` answers the window, made ready for its page.
  using List = std::function<ReadyAnswer()>;

  /// Watches `vault` and then lists it through `list` on a thread of its own.
  EarlyListing(std::string window, std::string vault, List list);
  /// Waits for the thread: nothing of the listing runs after.
  ~EarlyListing();
  EarlyListing(const EarlyListing&) = delete;
  EarlyListing& operator=(const EarlyListing&) = delete;

  /// Whether this call is the one the listing was made for: `list_notes`
  /// from the same window for the same vault, while not yet claimed or
  /// dropped. A call claims it once; no later call matches.
  bool claim(const std::string& window, const std::string& command, const Json& args);

  /// After a claim, in the call's turn on the command thread: the answer,
  /// when the vault did not change since the listing began; nothing when it
  /// did or the listing failed. Waits for the listing to finish.
  std::optional<ReadyAnswer> take();

  /// Drops an unclaimed answer, now or as soon as it is made: its lifetime
  /// ended or its window closed.
  void drop();

 private:
  void run(const List& list);

  const std::string window_;
  const std::string vault_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  bool claimed_ = false;
  bool dropped_ = false;
  std::unique_ptr<TreeWatcher> watcher_;  // from before the listing began
  std::optional<ReadyAnswer> answer_;
  std::thread thread_;  // last: started once everything it touches exists
};

}  // namespace velloran::vault
