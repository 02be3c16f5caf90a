#pragma once
// Native dialogs: the message box behind alert, the yes/no behind confirm,
// and the folder chooser. All run on the main thread.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace velloran::shell {

/// Shows a message box and returns at once; the box closes itself on response.
void show_message(GtkWindow* parent, const std::string& message);

/// Asks yes/no and calls `done` with the answer. VELLORAN_AUTO_CONFIRM ("yes"
/// or "no") answers without a dialog, for automated tests.
void ask_yes_no(GtkWindow* parent, const std::string& message, std::function<void(bool)> done);

/// Shows the folder chooser and calls `done` with the folder, or nullopt on cancel.
void choose_folder(GtkWindow* parent, std::function<void(std::optional<std::string>)> done);

}  // namespace velloran::shell
