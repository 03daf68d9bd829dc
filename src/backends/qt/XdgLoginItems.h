#pragma once

#include <filesystem>
#include <string>

#include "ports/LoginItemService.h"

namespace quintrel {

// Start at login through XDG autostart entries (~/.config/autostart/<identifier>.desktop). A
// helper's login item starts the launcher, the main application's registration starts the
// program itself; both programs sit in `programFolder`.
class XdgLoginItems : public LoginItemService {
 public:
  XdgLoginItems(std::filesystem::path autostartFolder, std::filesystem::path programFolder,
                std::string mainIdentifier);

  bool setLoginItemEnabled(const std::string& identifier, bool enabled) override;
  bool isMainAppEnabled() const override;
  std::optional<std::string> registerMainApp() override;
  std::optional<std::string> unregisterMainApp() override;

  std::filesystem::path entryPath(const std::string& identifier) const;
  // The Exec line's program, quoted as desktop entries require.
  static std::string quotedExec(const std::string& program);

 private:
  std::optional<std::string> write(const std::string& identifier, const std::string& program);
  std::optional<std::string> remove(const std::string& identifier);

  std::filesystem::path autostartFolder_;
  std::filesystem::path programFolder_;
  std::string mainIdentifier_;
};

}  // namespace quintrel
