#pragma once
// A command's answer as it leaves the command thread for its page.

#include <string>

namespace velloran {

struct ReadyAnswer {
  bool ok = false;
  bool large = false;  // `text` holds the gzip-compressed answer, fetched by download
  std::string text;    // the result's JSON text (or its compressed bytes)
  std::string error;   // when not ok
};

}  // namespace velloran
