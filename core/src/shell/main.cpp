// velloran: the desktop application.

#include <gtk/gtk.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "shell/app.h"

namespace {

[[noreturn]] void fatal(const std::string& description) {
  std::cerr << "error while running Velloran: " << description << std::endl;
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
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
    // with the app, so the new version starts in this process's place.
    if (!relaunch.empty()) {
      char* const args[] = {relaunch.data(), nullptr};
      ::execv(relaunch.c_str(), args);
      fatal("could not start the updated version: " + std::string(std::strerror(errno)));
    }
    return status;
  } catch (const std::exception& e) {
    fatal(e.what());
  }
}
