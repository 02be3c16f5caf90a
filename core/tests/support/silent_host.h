#pragma once
// A host for command tests that need none of the windows: events are dropped,
// titles accepted and the folder chooser cancels.

#include "bridge/host.h"

namespace velloran::testing {

class SilentHost : public Host {
 public:
  void emit(const std::string&, const Json&) override {}
  Status set_window_title(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> choose_folder() override { return std::nullopt; }
};

}  // namespace velloran::testing
