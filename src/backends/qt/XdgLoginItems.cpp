/*
 * Turns login items on and off by writing and deleting desktop entries, one file per identifier.
 * Helpers and the main application share write() and remove() and differ in the program the entry
 * starts. Errors travel as text, with nullopt for success; setLoginItemEnabled reduces them to a
 * bool.
 */
#include "backends/qt/XdgLoginItems.h"

#include <system_error>

#include "base/AtomicFile.h"

namespace quintrel {

XdgLoginItems::XdgLoginItems(std::filesystem::path autostartFolder,
                             std::filesystem::path programFolder, std::string mainIdentifier)
    : autostartFolder_(std::move(autostartFolder)),
      programFolder_(std::move(programFolder)),
      mainIdentifier_(std::move(mainIdentifier)) {}

std::filesystem::path XdgLoginItems::entryPath(const std::string& identifier) const {
  return autostartFolder_ / (identifier + ".desktop");
}

std::string XdgLoginItems::quotedExec(const std::string& program) {
  // Inside double quotes a desktop entry escapes ", `, $ and \ with a backslash; the key
  // file format then doubles every backslash again.
  std::string quoted = "\"";
  // For example, the program a$b is written as "a\\$b", which reading the key file reduces to
  // "a\$b".
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    quoted += c;
  }
  return quoted + "\"";
}

std::optional<std::string> XdgLoginItems::write(const std::string& identifier,
                                                const std::string& program) {
  for (char c : program) {
    // A line break would end the Exec line early, and the rest of the path would be read as
    // further lines of the entry.
    if (c == '\n' || c == '\r') return "the program path " + program + " holds a line break";
  }
  std::error_code error;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(autostartFolder_, error);
  if (error) return autostartFolder_.string() + ": " + error.message();
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Quintrel\n"
      "Comment=Keyboard and trackpad power tool\n"
      "Exec=" + quotedExec(program) + "\n"
      "Icon=quintrel\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  // An empty string from writeFileAtomically means success, so it is turned into nullopt for the
  // callers.
  const std::string failure = writeFileAtomically(entryPath(identifier), entry);
  if (!failure.empty()) return failure;
  return std::nullopt;
}

std::optional<std::string> XdgLoginItems::remove(const std::string& identifier) {
  std::error_code error;
  // Removing a file that doesn't exist sets no error, so disabling an item twice succeeds.
  std::filesystem::remove(entryPath(identifier), error);
  if (error) return entryPath(identifier).string() + ": " + error.message();
  return std::nullopt;
}

bool XdgLoginItems::setLoginItemEnabled(const std::string& identifier, bool enabled) {
  // A helper's entry starts the launcher whatever the identifier is; the identifier only chooses
  // the file name.
  const auto error = enabled ? write(identifier, (programFolder_ / "quintrel-launcher").string())
                             : remove(identifier);
  return !error;
}

bool XdgLoginItems::isMainAppEnabled() const {
  // The state is read from the disk on each call, so an entry deleted by hand counts as disabled.
  return std::filesystem::exists(entryPath(mainIdentifier_));
}

std::optional<std::string> XdgLoginItems::registerMainApp() {
  return write(mainIdentifier_, (programFolder_ / "quintrel").string());
}

std::optional<std::string> XdgLoginItems::unregisterMainApp() { return remove(mainIdentifier_); }

}  // namespace quintrel
