#pragma once
// A command's answer made ready for its page on the thread that produced it:
// written out, and compressed when large, so the window's thread only hands
// it over.

#include <string>

#include "bridge/dispatcher.h"

namespace velloran::shell {

struct ReadyAnswer {
  bool ok = false;
  bool large = false;  // `text` holds the gzip-compressed answer, fetched by download
  std::string text;    // the result's JSON text (or its compressed bytes)
  std::string error;   // when not ok
};

/// Writes `answer` out. What wrote a large answer (a listing's index of every
/// note) is released here, and the memory it took goes back to the system.
ReadyAnswer make_ready(Reply answer);

}  // namespace velloran::shell
