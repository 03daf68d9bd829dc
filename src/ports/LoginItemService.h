#pragma once

#include <optional>
#include <string>

namespace quintrel {

// Starting programs at login. Older systems start a helper's login item, named by its
// identifier; newer ones register the main application itself. On Linux: an XDG autostart
// entry.
class LoginItemService {
 public:
  virtual ~LoginItemService() = default;

  // The helper's login item; false when the system refused.
  virtual bool setLoginItemEnabled(const std::string& identifier, bool enabled) = 0;

  // The main application's own registration. register/unregister answer the error's
  // description, or nothing on success.
  virtual bool isMainAppEnabled() const = 0;
  virtual std::optional<std::string> registerMainApp() = 0;
  virtual std::optional<std::string> unregisterMainApp() = 0;
};

}  // namespace quintrel
