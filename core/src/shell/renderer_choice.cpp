/*
 * Sets WebKitGTK's DMA-BUF switch in the process environment when no render node is found.
 */
#include "shell/renderer_choice.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace velloran::shell {
namespace {

constexpr const char* kDmabufSwitch = "WEBKIT_DISABLE_DMABUF_RENDERER";

bool has_gpu_render_node() {
  std::error_code error;
  // A missing or unreadable /dev/dri sets `error` and ends the loop, which counts as no render
  // node.
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void choose_web_renderer() {
  if (std::getenv(kDmabufSwitch) != nullptr) return;
  if (!has_gpu_render_node()) setenv(kDmabufSwitch, "1", 0);
}

}  // namespace velloran::shell
