#pragma once
// A command's answer made ready for its page on the thread that produced it:
// written out, and compressed when large, so the window's thread only hands
// it over.

#include "bridge/dispatcher.h"
#include "bridge/ready_answer.h"

namespace velloran::shell {

/// Writes `answer` out. What wrote a large answer (a listing's index of every
/// note) is released here, and the memory it took goes back to the system.
ReadyAnswer make_ready(Reply answer);

}  // namespace velloran::shell
