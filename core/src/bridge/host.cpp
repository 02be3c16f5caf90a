/*
 * Answers a folder pick from an environment variable when it is set, otherwise from the host's
 * chooser.
 */
#include "bridge/host.h"

#include <cstdlib>

namespace velloran {

std::optional<std::string> pick_folder(Host& host) {
  if (const char* scripted = std::getenv("VELLORAN_PICK_FOLDER")) {
    if (*scripted == '\0') return std::nullopt;
    return std::string(scripted);
  }
  return host.choose_folder();
}

}  // namespace velloran
