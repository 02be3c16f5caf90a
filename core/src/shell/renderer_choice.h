// Which way the web view hands its frames to the window, chosen before GTK starts.
#pragma once

namespace velloran::shell {

/**
 * Without a GPU render node (a virtual machine, a remote or virtual X server), WebKitGTK's
 * DMA-BUF renderer delivers about one animation frame a second, which freezes every animation
 * and delays every measured layout in the page. There it falls back to shared-memory frames,
 * which keep the display's rate. A value the user already set for the switch is kept.
 */
void choose_web_renderer();

}  // namespace velloran::shell
