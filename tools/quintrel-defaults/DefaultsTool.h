#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/Config.h"

namespace quintrel {

class Defaults;

// quintrel-defaults: reads and writes the settings file the program uses.
//
//   quintrel-defaults [--store PATH] keys | read [KEY] | write KEY VALUE | delete KEY
//                                    | reset KEY|--all | export FILE | import FILE
//
// Exit status 0 on success, 2 for a usage error (unknown key, missing argument, a value that
// does not parse for the key's class, a document that cannot be imported) with the store
// untouched, 1 when a change or an export could not be written.
class DefaultsTool {
 public:
  // `storeFromEnvironment` is $QUINTREL_SETTINGS, if set; --store wins over it.
  DefaultsTool(std::ostream& out, std::ostream& err,
               std::optional<std::string> storeFromEnvironment = std::nullopt);

  // `arguments` excludes the program name.
  int run(const std::vector<std::string>& arguments);

  static constexpr int kUsageError = 2;
  static constexpr int kWriteFailed = 1;

 private:
  int fail(const std::string& message);
  void printUsage();
  void printKeys(Defaults& defaults);
  int exportTo(Defaults& defaults, const std::string& file);
  // The document in `file` checked as a whole; nothing, with `error` naming the file and what
  // is wrong, when any part of it cannot be imported.
  static std::optional<Config> readImport(const std::string& file, std::string& error);

  std::ostream& out_;
  std::ostream& err_;
  std::optional<std::string> storeFromEnvironment_;
};

}  // namespace quintrel
