// velloran: the desktop application.

#include <gtk/gtk.h>

#include <cstring>
#include <exception>
#include <iostream>

#include "shell/app.h"
#include "shell/renderer_choice.h"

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
  velloran::shell::choose_web_renderer();
  try {
    if (!gtk_init_check(nullptr, nullptr)) fatal("cannot open display");
    velloran::shell::App app(options);
    const int status = app.run();
    return status;
  } catch (const std::exception& e) {
    fatal(e.what());
  }
}
