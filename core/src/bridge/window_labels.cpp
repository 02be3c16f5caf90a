/*
 * Finds a free window label by trying successive numbers: session-8 when session-7 is in use.
 */
#include "bridge/window_labels.h"

namespace velloran {

std::string next_session_label(std::uint64_t n, const std::function<bool(const std::string&)>& in_use) {
  for (;; ++n) {
    std::string label = "session-" + std::to_string(n);
    if (!in_use(label)) return label;
  }
}

}  // namespace velloran
