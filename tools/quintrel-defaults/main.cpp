/*
 * Runs the settings tool on the process arguments, with QUINTREL_SETTINGS naming the store unless
 * unset or empty.
 */
#include <cstdlib>
#include <iostream>

#include "quintrel-defaults/DefaultsTool.h"

int main(int argc, char** argv) {
  std::optional<std::string> store;
  if (const char* value = std::getenv("QUINTREL_SETTINGS"); value && *value) store = value;
  quintrel::DefaultsTool tool(std::cout, std::cerr, store);
  return tool.run(std::vector<std::string>(argv + 1, argv + argc));
}
