// velloran-headless: the command table over standard input and output.

#include <iostream>

#include "headless/jsonl_runner.h"

int main() {
  std::ios::sync_with_stdio(false);
  return velloran::headless::run_lines(std::cin, std::cout);
}
