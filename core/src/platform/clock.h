#pragma once

#include <cstdint>

namespace velloran::platform {

/// Wall-clock time in whole milliseconds since 1970 (0 if the clock reads earlier).
std::uint64_t now_ms();

}  // namespace velloran::platform
