#pragma once
// The Host that commands see inside the GUI: events go to every window's
// page, titles and dialogs are marshalled to the main thread.

#include "bridge/host.h"
#include "shell/windows.h"

namespace velloran::shell {

class GuiHost : public Host {
 public:
  explicit GuiHost(WindowRegistry& windows) : windows_(windows) {}
  ~GuiHost() override { window_resources().release_all(); }

  void emit(const std::string& event, const Json& payload) override;
  Status set_window_title(const std::string& window, const std::string& title) override;
  std::optional<std::string> choose_folder() override;

 private:
  WindowRegistry& windows_;  // touched on the main thread only
};

}  // namespace velloran::shell
