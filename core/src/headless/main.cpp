// velloran-headless: the command table over standard input and output.

#include <iostream>

#include "headless/jsonl_runner.h"

int main() {
  std::ios::sync_with_stdio(false);
  // Returns once every answer is written, every git child reaped and every
  // watcher stopped, so nothing of ours runs past this point.
  const int status = velloran::headless::run_lines(std::cin, std::cout);
  std::cout.flush();
  return status;
}
