#pragma once
// The JSON-lines command runner: one request object per input line, one
// answer object per output line, events as lines of their own. Shares the
// dispatcher with the GUI, so scripts and tests see exactly what windows see.

#include <iosfwd>
#include <mutex>

#include "bridge/dispatcher.h"

namespace velloran::headless {

/// Host for the runner: events become output lines; there are no real windows,
/// so titles are accepted and the folder chooser answers a cancel.
class LineHost : public Host {
 public:
  LineHost(std::ostream& out, std::mutex& out_mutex) : out_(out), out_mutex_(out_mutex) {}
  ~LineHost() override { window_resources().release_all(); }
  void emit(const std::string& event, const Json& payload) override;
  Status set_window_title(const std::string& window, const std::string& title) override;
  std::optional<std::string> choose_folder() override;

 private:
  std::ostream& out_;
  std::mutex& out_mutex_;
};

/// Reads requests until end of input, answers each, and returns once every
/// answer in flight has been written. Returns the process exit status.
int run_lines(std::istream& in, std::ostream& out);

}  // namespace velloran::headless
