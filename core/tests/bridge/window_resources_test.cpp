/*
 * Checks the lifetime of resources held per window and slot, where destroying a resource is what
 * stops it. Probes write their name to a shared list from their destructor, so the list shows
 * which ones ended and in what order. The tests go through replacing, releasing a window,
 * destroying the whole container and looking at an entry without taking it.
 */
#include "bridge/window_resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velloran {
namespace {

// Records when it is stopped.
class Probe : public WindowResource {
 public:
  Probe(std::string name, std::vector<std::string>& stopped) : name_(std::move(name)), stopped_(stopped) {}
  ~Probe() override { stopped_.push_back(name_); }

 private:
  std::string name_;
  // Only a reference, so the vector has to outlive the probes; each test declares it before the
  // container for that reason.
  std::vector<std::string>& stopped_;
};

TEST(WindowResources, replacing_stops_the_previous_resource_of_that_window_and_slot_only) {
  std::vector<std::string> stopped;
  WindowResources resources;
  resources.replace("main", "watcher", std::make_unique<Probe>("main 1", stopped));
  resources.replace("session-1", "watcher", std::make_unique<Probe>("session 1", stopped));
  resources.replace("main", "other", std::make_unique<Probe>("main other", stopped));
  EXPECT_EQ(stopped, std::vector<std::string>{});
  resources.replace("main", "watcher", std::make_unique<Probe>("main 2", stopped));
  EXPECT_EQ(stopped, std::vector<std::string>{"main 1"});
  // The replacement took over its entry: main/watcher, session-1/watcher and main/other remain.
  EXPECT_EQ(resources.size(), 3u);
}

TEST(WindowResources, closing_a_window_stops_what_it_owns_and_ending_stops_the_rest) {
  std::vector<std::string> stopped;
  {
    WindowResources resources;
    resources.replace("main", "watcher", std::make_unique<Probe>("main", stopped));
    // Shares the prefix "main", so releasing by prefix instead of by whole name would stop it too.
    resources.replace("main-ish", "watcher", std::make_unique<Probe>("main-ish", stopped));
    resources.replace("session-1", "watcher", std::make_unique<Probe>("session", stopped));
    resources.release("main");
    EXPECT_EQ(stopped, std::vector<std::string>{"main"});
    resources.release("main");  // nothing left: nothing happens
    EXPECT_EQ(resources.size(), 2u);
  }
  // Leaving the block destroyed the container and its two remaining probes, on top of the one
  // released earlier.
  EXPECT_EQ(stopped.size(), 3u);
}

TEST(WindowResources, inspect_shows_what_a_window_holds_in_a_slot_and_nothing_for_others) {
  std::vector<std::string> stopped;
  WindowResources resources;
  Probe* held = nullptr;
  {
    auto probe = std::make_unique<Probe>("main", stopped);
    // Taken before ownership moves away, to compare identity later.
    held = probe.get();
    resources.replace("main", "vault", std::move(probe));
  }
  const WindowResource* seen = nullptr;
  resources.inspect("main", "vault", [&seen](const WindowResource* resource) { seen = resource; });
  EXPECT_EQ(seen, held);
  // One pair has the right window with another slot, the other the reverse; the callback still
  // runs, with null.
  for (const auto& [window, slot] : std::vector<std::pair<std::string, std::string>>{{"main", "watcher"}, {"session-1", "vault"}}) {
    bool called = false;
    resources.inspect(window, slot, [&called](const WindowResource* resource) {
      called = true;
      EXPECT_EQ(resource, nullptr);
    });
    EXPECT_TRUE(called);
  }
}

}  // namespace
}  // namespace velloran
