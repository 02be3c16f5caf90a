// velloran-headless: the command table over standard input and output.

#include <cstdlib>
#include <iostream>

#include "headless/jsonl_runner.h"

int main() {
  std::ios::sync_with_stdio(false);
  const int status = velloran::headless::run_lines(std::cin, std::cout);
  // Watcher threads may still be running: leave without running static
  // destructors under them.
  std::cout.flush();
  std::_Exit(status);
}
