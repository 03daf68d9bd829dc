#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "ports/StatusBar.h"

namespace quintrel {

class Menu;

// The status item as a tray icon. Its menu is rebuilt from the menu model each time it opens,
// after the model's delegate has refreshed it, so titles, checks and hidden items are current.
class QtStatusItem : public SystemStatusItem {
 public:
  QtStatusItem();
  ~QtStatusItem() override;

  void setMenu(Menu* menu) override;
  bool hasButton() const override { return true; }
  void setButtonImage(const std::string& name) override;
  void setVisible(bool visible) override;
  bool isVisible() const override { return tray_->isVisible(); }
  void setRemovalAllowed(bool allowed) override { removalAllowed_ = allowed; }
  void performClick() override;

  QSystemTrayIcon& tray() { return *tray_; }
  QMenu& shownMenu() { return *shown_; }
  const std::string& imageName() const { return imageName_; }

 private:
  // Fills `into` with the items of `model`; submenus refresh themselves as they open.
  static void build(QMenu& into, Menu& model);

  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QMenu> shown_;
  Menu* menu_ = nullptr;
  std::string imageName_;
  bool removalAllowed_ = false;
};

}  // namespace quintrel
