/*
 * Reads the adjustable system clock, so a later call can return a smaller value.
 */
#include "platform/clock.h"

#include <chrono>

namespace velloran::platform {

std::uint64_t now_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // Without the clamp, -1 would cast to 18446744073709551615.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace velloran::platform
