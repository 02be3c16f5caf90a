#pragma once

#include "bridge/command_table.h"

namespace velloran {

/// set_window_title: retitles the calling window.
void register_window_commands(CommandTable& table);

}  // namespace velloran
