#pragma once
// The Host that commands see inside the GUI: events go to every window's
// page, titles and dialogs are marshalled to the main thread.

#include <functional>

#include "bridge/host.h"
#include "shell/windows.h"

namespace velloran::shell {

class GuiHost : public Host {
 public:
  /// `relaunch` runs on the main thread when a command asks for a relaunch.
  GuiHost(WindowRegistry& windows, std::function<void(const std::string& program)> relaunch)
      : windows_(windows), relaunch_(std::move(relaunch)) {}
  ~GuiHost() override { window_resources().release_all(); }

  void emit(const std::string& event, const Json& payload) override;
  Status set_window_title(const std::string& window, const std::string& title) override;
  std::optional<std::string> choose_folder() override;
  void relaunch(const std::string& program) override;

 private:
  WindowRegistry& windows_;  // touched on the main thread only
  std::function<void(const std::string& program)> relaunch_;
};

}  // namespace velloran::shell
