/*
 * Parses a command line of the settings tool and carries it out on a JSON settings store. run()
 * works in two passes: the first sorts options from words and refuses bad commands, keys, values
 * and import documents using at most an in-memory store, and the second opens the real store and
 * acts. Both passes branch on the same command word, so a new command needs a place in each.
 * Results go to out_ and complaints to err_, while the return value becomes the exit status.
 * Reading commands return early; changing ones all end at the check of store.persisted().
 */
#include "quintrel-defaults/DefaultsTool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/NotificationCenter.h"
#include "base/SystemClock.h"
#include "quintrel-defaults/SettingHelp.h"
#include "settings/Defaults.h"
#include "settings/JsonSettingsStore.h"
#include "settings/MemorySettingsStore.h"
#include "settings/SettingText.h"

namespace quintrel {

namespace {

// This text is kept by hand: a change to the commands, the exit codes or the accepted value forms
// has to be repeated here.
constexpr const char* kUsage = R"(usage: quintrel-defaults [--store PATH] COMMAND

Reads and writes Quintrel's settings file.

commands:
  keys               every setting: key, type, allowed values, default, effective
                     value and what it does
  read [KEY]         the effective value of KEY, or every stored key and value
  write KEY VALUE    store VALUE under KEY, parsed by the key's class:
                       three-state switches  on, off, undefined (or 1, 2, 0)
                       bools                 true, false
                       enumerations          a case name, or a raw integer
                       option sets           member names joined by '|', or an integer
                       integers, floats, doubles, strings
                       dates                 ISO 8601 (2024-05-01T12:00:00Z) or seconds
                                             since 2001-01-01 UTC
                       JSON settings         JSON text of the setting's type
  delete KEY         remove KEY from the file (it reads as its default again)
  reset KEY|--all    the same for KEY, or for every setting
  export FILE        write every setting into FILE as a configuration document
                     (FILE "-" is the standard output)
  import FILE        take the settings of a configuration document (FILE "-" is the
                     standard input); the whole document is checked first, and one
                     that cannot be imported changes nothing

options:
  --store PATH       use PATH instead of $QUINTREL_SETTINGS or
                     $XDG_CONFIG_HOME/quintrel/settings.json
  -h, --help         show this help

exit status: 0 done, 1 a change or an export could not be written, 2 usage error or a
document that cannot be imported (nothing changed)
)";

std::string typeName(const SettingValue& value) {
  static constexpr std::array<const char*, 6> kNames = {"bool",   "int",    "float",
                                                        "double", "string", "date"};
  // index() is the position of the held alternative, so the names must stay in the order in which
  // SettingValue lists its types.
  return kNames[value.index()];
}

std::string valueText(const SettingValue& value) {
  // Each alternative needs a branch of its own: a type without one would run off the end of the
  // lambda without returning a string.
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
        if constexpr (std::is_same_v<V, std::int64_t>) return std::to_string(v);
        if constexpr (std::is_same_v<V, float>) return SettingText::formatFloat(v);
        if constexpr (std::is_same_v<V, double>) return SettingText::formatDouble(v);
        if constexpr (std::is_same_v<V, std::string>) return SettingText::quote(v);
        if constexpr (std::is_same_v<V, Date>) return SettingText::formatDate(v);
      },
      value);
}

// Rows of cells printed in left-aligned columns, two spaces apart.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  // The first pass finds the widest cell of each column, the second pads to it. With "KEY" above
  // "gestures" the width is 8, so "KEY" is followed by 8 - 3 + 2 = 7 spaces. Widths count bytes,
  // not displayed characters.
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may differ in length; the vector only grows, and new columns start at width 0.
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The last cell of a row is not padded, so lines carry no trailing spaces.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    out << line << '\n';
  }
}

}  // namespace

// The streams are kept as references and must outlive the tool.
DefaultsTool::DefaultsTool(std::ostream& out, std::ostream& err,
                           std::optional<std::string> storeFromEnvironment)
    : out_(out), err_(err), storeFromEnvironment_(std::move(storeFromEnvironment)) {}

// Returns the usage status so that a caller can report and leave in one statement, as in `return
// fail(...)`.
int DefaultsTool::fail(const std::string& message) {
  err_ << "quintrel-defaults: " << message << '\n';
  return kUsageError;
}

void DefaultsTool::printUsage() { out_ << kUsage; }

int DefaultsTool::run(const std::vector<std::string>& arguments) {
  // Starts from the environment's path; each --store overwrites it, so the last one given wins.
  std::optional<std::string> storePath = storeFromEnvironment_;
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded) {
      words.push_back(argument);
    } else if (argument == "-h" || argument == "--help") {
      printUsage();
      return 0;
    } else if (argument == "--store") {
      if (i + 1 == arguments.size()) return fail("--store needs a path");
      // The next argument is taken as the path whatever it looks like, even if it starts with a
      // dash.
      storePath = arguments[++i];
    } else if (argument.starts_with("--store=")) {
      // 8 is the length of "--store=".
      storePath = argument.substr(8);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (words.empty() && argument.starts_with("-")) {
      // Only a dash before the command word is refused. Later words may start with one, which lets
      // `write capsLockKeycode -1`, `export -` and `reset --all` through; --store and --help are
      // still recognised there.
      return fail("unknown option " + argument + " (see --help)");
    } else {
      words.push_back(argument);
    }
  }
  // Covers an empty path from the environment as well as one from the option.
  if (storePath && storePath->empty()) return fail("--store needs a path");
  if (words.empty()) {
    return fail("missing command: keys, read, write, delete, reset, export or import (see --help)");
  }

  const std::string& command = words[0];
  std::optional<Config> imported;
  const std::size_t operands = words.size() - 1;
  // Both lambdas return the exit status when they refuse and nothing when the command may go on,
  // hence the `if (auto error = ...)` pattern below.
  const auto expectOperands = [&](std::size_t least, std::size_t most,
                                  const char* usage) -> std::optional<int> {
    if (operands < least) return fail(std::string("missing argument: ") + usage);
    if (operands > most) return fail(std::string("too many arguments: ") + usage);
    return std::nullopt;
  };
  const auto knownKey = [&](const std::string& key) -> std::optional<int> {
    if (!Defaults::describe(key)) return fail("unknown key \"" + key + "\"");
    return std::nullopt;
  };

  // Everything that can be refused is checked before the store is opened, so a refused
  // command leaves the file exactly as it was.
  if (command == "keys") {
    if (auto error = expectOperands(0, 0, "keys")) return *error;
  } else if (command == "read") {
    if (auto error = expectOperands(0, 1, "read [KEY]")) return *error;
    if (operands == 1) {
      if (auto error = knownKey(words[1])) return *error;
    }
  } else if (command == "write") {
    if (auto error = expectOperands(2, 2, "write KEY VALUE")) return *error;
    if (auto error = knownKey(words[1])) return *error;
    // A trial run on a throwaway registry: setFromText() returns the reason for a refusal, or an
    // empty string once the value is accepted. find() is dereferenced unchecked, which relies on
    // knownKey() having passed.
    MemorySettingsStore scratch;
    NotificationCenter center;
    Defaults probe(center, scratch);
    const std::string reason = probe.find(words[1])->setFromText(words[2]);
    if (!reason.empty()) {
      return fail("cannot write \"" + words[2] + "\" to " + words[1] + ": " + reason);
    }
  } else if (command == "delete") {
    if (auto error = expectOperands(1, 1, "delete KEY")) return *error;
    if (auto error = knownKey(words[1])) return *error;
  } else if (command == "reset") {
    if (auto error = expectOperands(1, 1, "reset KEY|--all")) return *error;
    if (words[1] != "--all") {
      if (auto error = knownKey(words[1])) return *error;
    }
  } else if (command == "export") {
    if (auto error = expectOperands(1, 1, "export FILE")) return *error;
  } else if (command == "import") {
    if (auto error = expectOperands(1, 1, "import FILE")) return *error;
    std::string reason;
    // The document is read and checked here and kept in `imported` until the second pass, so a
    // refusal comes before the store is opened.
    imported = readImport(words[1], reason);
    if (!imported) return fail(reason);
  } else {
    return fail("unknown command \"" + command + "\" (see --help)");
  }

  // The callback puts the store's messages on err_ with the same prefix as fail(). The default
  // path is asked for only when neither the option nor the environment gave one.
  JsonSettingsStore store(
      [this](const std::string& line) { err_ << "quintrel-defaults: " << line << '\n'; },
      storePath ? std::filesystem::path(*storePath) : JsonSettingsStore::defaultPath());
  NotificationCenter center;
  // Declared after the center and the store it is built on, so it is destroyed before them.
  Defaults defaults(center, store);

  if (command == "keys") {
    printKeys(defaults);
    return 0;
  }
  if (command == "export") return exportTo(defaults, words[1]);
  if (command == "read") {
    if (operands == 1) {
      out_ << defaults.find(words[1])->valueText() << '\n';
      return 0;
    }
    std::vector<std::vector<std::string>> rows;
    // Lists the store's own entries rather than the registry, so settings that merely read as
    // their default do not appear.
    for (const auto& [key, value] : store.entries()) {
      // Keys are shown as they are unless something in them needs quoting.
      const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        // The cast matters: isalnum() is undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
      });
      rows.push_back({plain ? key : SettingText::quote(key), typeName(value), valueText(value)});
    }
    printTable(out_, rows);
    return 0;
  }
  if (command == "write") {
    // The result is ignored because the same text was already accepted by the scratch registry.
    defaults.find(words[1])->setFromText(words[2]);
  } else if (command == "import") {
    // readImport() has refused unknown keys, so find() has a setting for each key. Settings the
    // document does not mention are left alone.
    for (const auto& [key, value] : imported->defaults) defaults.find(key)->importCodable(value);
  } else if (command == "reset" && words[1] == "--all") {
    for (const auto& [key, value] : store.entries()) {
      // Keys the registry does not describe stay in the file.
      if (Defaults::describe(key)) store.remove(key);
    }
  } else {
    // Reached by `delete KEY` and `reset KEY`, which do the same thing.
    store.remove(words[1]);
  }
  // Asked after the change, so a failed write turns into status 1 even though the command itself
  // was valid.
  return store.persisted() ? 0 : kWriteFailed;
}

// Builds one row per described setting, from the regular list and then the extra one. The cells
// must follow the order of the heading row; the fifth is the effective value in the opened store,
// next to the default in the fourth.
void DefaultsTool::printKeys(Defaults& defaults) {
  std::vector<std::vector<std::string>> rows = {
      {"KEY", "TYPE", "VALUES", "DEFAULT", "VALUE", "DESCRIPTION"}};
  const auto addRows = [&](std::span<const DefaultDescription> descriptions) {
    for (const auto& d : descriptions) {
      rows.push_back({std::string(d.key), SettingHelp::typeName(d), SettingHelp::allowedValues(d),
                      std::string(d.defaultDescription), defaults.find(d.key)->valueText(),
                      std::string(SettingHelp::description(d.key))});
    }
  };
  addRows(Defaults::descriptions());
  addRows(Defaults::extraDescriptions());
  printTable(out_, rows);
}

int DefaultsTool::exportTo(Defaults& defaults, const std::string& file) {
  Config config;
  config.version = QUINTREL_BUILD_NUMBER;
  config.timestamp = SystemClock().now();
  // Takes every registered setting, not just the stored ones, so the document also records values
  // that are still defaults.
  for (Default& setting : defaults.all()) config.defaults[setting.key()] = setting.codableValue();
  std::string error;
  // Encoding finishes before the target is touched, so a document that cannot be encoded leaves an
  // existing file as it was.
  const auto text = config.encode(error);
  if (!text) {
    err_ << "quintrel-defaults: cannot export: " << error << '\n';
    return kWriteFailed;
  }
  if (file == "-") {
    out_ << *text << '\n';
    return 0;
  }
  error = writeFileAtomically(file, *text + "\n");
  if (!error.empty()) {
    err_ << "quintrel-defaults: cannot export: " << error << '\n';
    return kWriteFailed;
  }
  return 0;
}

// Checks go from the whole to the parts: readable, decodable, meant for this program, then each
// setting in turn. The first failure ends the check, so `error` describes a single problem.
std::optional<Config> DefaultsTool::readImport(const std::string& file, std::string& error) {
  std::ostringstream contents;
  if (file == "-") {
    contents << std::cin.rdbuf();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = file + ": cannot be read";
      return std::nullopt;
    }
    // An empty file leaves `contents` empty, and the decision about it falls to Config::decode().
    contents << in.rdbuf();
  }
  const std::string where = file == "-" ? "standard input" : file;
  std::string reason;
  auto config = Config::decode(contents.str(), reason);
  if (!config) {
    error = where + ": not a configuration document: " + reason;
    return std::nullopt;
  }
  if (config->bundleId != Config::kBundleId) {
    error = where + ": the document is for \"" + config->bundleId + "\", not \"" +
            std::string(Config::kBundleId) + "\"";
    return std::nullopt;
  }
  // Every value is tried on a scratch registry, so the real one changes only when all pass.
  MemorySettingsStore scratch;
  NotificationCenter center;
  Defaults probe(center, scratch);
  for (const auto& [key, value] : config->defaults) {
    const DefaultDescription* setting = Defaults::describe(key);
    if (!setting) {
      error = where + ": unknown key \"" + key + "\"";
      return std::nullopt;
    }
    // find() is dereferenced because describe() has just confirmed the key. checkValue() may store
    // into the probe, which lives only as long as this call.
    reason = SettingHelp::checkValue(*setting, value, *probe.find(key));
    if (!reason.empty()) {
      error = where + ": " + key + ": " + reason;
      return std::nullopt;
    }
  }
  return config;
}

}  // namespace quintrel
