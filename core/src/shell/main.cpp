// velloran: the desktop application.

#include <gtk/gtk.h>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "shell/app.h"
#include "shell/relaunch.h"

namespace {

[[noreturn]] void fatal(const std::string& description) {
  std::cerr << "error while running Velloran: " << description << std::endl;
  std::exit(1);
}

// A vault listing passes tens of megabytes through a command thread. By default the
// allocator raises its thresholds once a large block is freed, and then keeps up to
// twice that block's size free at the top of each thread's arena, where no trim
// reaches: a listing left 30 MB behind. Fixed thresholds give large blocks mappings
// of their own, returned when freed, and hand a freed arena top back at once.
void return_freed_memory_promptly() {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  return_freed_memory_promptly();
  velloran::shell::AppOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  try {
    if (!gtk_init_check(nullptr, nullptr)) fatal("cannot open display");
    std::string relaunch;
    int status = 0;
    {
      velloran::shell::App app(options);
      status = app.run();
      relaunch = app.relaunch_program();
    }
    // After an update: every window has closed and every thread has stopped
    // with the app, so the new version starts in this process's place, with
    // the arguments this one was given (an app started for automation stays so).
    if (!relaunch.empty()) {
      argv[0] = relaunch.data();
      velloran::shell::execute_in_place(relaunch.c_str(), argv);
      fatal("could not start the updated version: " + std::string(std::strerror(errno)));
    }
    return status;
  } catch (const std::exception& e) {
    fatal(e.what());
  }
}
