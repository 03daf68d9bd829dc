#pragma once

namespace quintrel {

class Menu;

// Told just before a menu opens, so it can bring its items up to date.
class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  virtual void menuWillOpen(Menu& menu) = 0;
};

}  // namespace quintrel
