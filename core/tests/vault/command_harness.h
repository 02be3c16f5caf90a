#pragma once
// Runs vault commands through the real command table, as a window would.

#include <string>
#include <vector>

#include "bridge/dispatcher.h"

namespace velloran::testing {

/// A host that records events and has no windows or dialogs.
class RecordingHost : public Host {
 public:
  void emit(const std::string& event, const Json&) override { events.push_back(event); }
  Status set_window_title(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> choose_folder() override { return std::nullopt; }

  std::vector<std::string> events;
};

/// Calls `command` with `args` from the window "main" and answers its reply.
Reply call_vault_command(const std::string& command, const Json& args);

}  // namespace velloran::testing
