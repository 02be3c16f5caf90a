/*
 * Checks that a new window's label is built from a clock reading and counted upwards until the
 * caller's predicate reports it free.
 */
#include "bridge/window_labels.h"

#include <gtest/gtest.h>

#include <set>

namespace velloran {
namespace {

TEST(window_labels, uses_the_clock_reading_when_free) {
  EXPECT_EQ(next_session_label(1765000000123, [](const std::string&) { return false; }), "session-1765000000123");
}

TEST(window_labels, two_windows_in_the_same_millisecond_differ_by_one) {
  std::set<std::string> open{"main"};
  auto in_use = [&](const std::string& label) { return open.count(label) != 0; };
  // The label must be inserted before the next request; that makes session-500 taken and sends the
  // second call to 501.
  open.insert(next_session_label(500, in_use));
  open.insert(next_session_label(500, in_use));
  EXPECT_EQ(open, (std::set<std::string>{"main", "session-500", "session-501"}));
}

TEST(window_labels, skips_every_label_in_use) {
  std::set<std::string> open{"session-7", "session-8", "session-10"};
  // 7 and 8 are taken, so the first gap, 9, wins.
  EXPECT_EQ(next_session_label(7, [&](const std::string& l) { return open.count(l) != 0; }), "session-9");
}

}  // namespace
}  // namespace velloran
