#pragma once
// Runs vault commands through the real command table, as a window would.

#include <mutex>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"

namespace velloran::testing {

/// A host that records events and has no windows or dialogs.
class RecordingHost : public Host {
 public:
  ~RecordingHost() override { window_resources().release_all(); }
  void emit(const std::string& event, const Json& payload) override {
    std::lock_guard lock(mutex);
    events.push_back(event);
    payloads.push_back(payload);
  }
  Status set_window_title(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> choose_folder() override { return std::nullopt; }

  std::mutex mutex;  // watchers report from their own threads
  std::vector<std::string> events;
  std::vector<Json> payloads;
};

/// Calls `command` with `args` from the window "main" and answers its reply.
Reply call_vault_command(const std::string& command, const Json& args);

}  // namespace velloran::testing
