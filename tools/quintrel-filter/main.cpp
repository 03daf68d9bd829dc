/*
 * Passes the arguments to runFilterTool and exits with its status.
 */
#include <iostream>

#include "FilterTool.h"

int main(int argc, char** argv) {
  return quintrel::runFilterTool(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
