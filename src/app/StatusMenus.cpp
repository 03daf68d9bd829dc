/*
 * Builds the main menu, its diagnostics submenu and the menu for the unauthorized state. Items
 * with an action share one dispatch function, which receives the action's name and the chosen
 * item. Entries that need updating later are also kept as fields of the result, pointing to the
 * same objects as the menus do.
 */
#include "app/StatusMenus.h"

namespace quintrel {

StatusMenus StatusMenus::build(const Dispatch& dispatch) {
  auto to = [&dispatch](const char* action) -> MenuItem::Handler {
    // Copies the dispatch function and the name, because the handlers outlive this call and its
    // reference parameter.
    return [dispatch, name = std::string(action)](MenuItem& sender) { dispatch(name, sender); };
  };

  StatusMenus menus;
  menus.mainStatusMenu = std::make_shared<Menu>("Quintrel");
  Menu& main = *menus.mainStatusMenu;
  // The action string is given twice, once for lookups on the item and once for dispatch; the two
  // must stay equal.
  main.addItem("Preferences…", "openPreferences:", to("openPreferences:"));
  menus.ignoreMenuItem = main.addItem(kIgnoreTitle, "ignoreFrontMostApp:", to("ignoreFrontMostApp:"));
  main.addSeparator();

  // The identifier lets a delegate tell this menu from the others when it opens.
  menus.viewerMenu = std::make_shared<Menu>("Diagnostics", kViewerMenuIdentifier);
  Menu& viewer = *menus.viewerMenu;
  viewer.addItem("Show Touch Viewer", "showViewer:", to("showViewer:"));
  menus.launchViewerOnStartItem =
      viewer.addItem("Launch Viewer on Start", "launchViewerOnStart:", to("launchViewerOnStart:"));
  viewer.addSeparator();
  viewer.addItem("Show Logger", "showLogging:", to("showLogging:"));
  menus.launchLoggerOnStartItem =
      viewer.addItem("Launch Logger on Start", "launchLoggerOnStart:", to("launchLoggerOnStart:"));
  menus.logToFileItem = viewer.addItem("Log to File", "toggleLogToFile:", to("toggleLogToFile:"));
  menus.logDebugItem = viewer.addItem("Log Debug Messages", "toggleLogDebugMessages:",
                                      to("toggleLogDebugMessages:"));
  viewer.addSeparator();
  menus.delayRelaunchItem =
      viewer.addItem("Delay Relaunch", "toggleRelaunchDelay:", to("toggleRelaunchDelay:"));
  menus.synthesizeRemapItem = viewer.addItem("Synthesize Caps Lock Remap",
                                             "synthesizeCapsLockRemap:",
                                             to("synthesizeCapsLockRemap:"));
  menus.viewerMenuItem = main.addItem("Diagnostics", "");
  // Once attached, searches from the main menu reach these entries too:
  // itemWithAction("showLogging:") finds the logger item.
  menus.viewerMenuItem->submenu = menus.viewerMenu;

  main.addSeparator();
  main.addItem("Check for Updates…", "checkForUpdates:", to("checkForUpdates:"));
  main.addItem("About Quintrel", "showAbout:", to("showAbout:"));
  main.addItem("Quit Quintrel", "terminate:", to("terminate:"));

  menus.unauthorizedMenu = std::make_shared<Menu>("Quintrel");
  Menu& unauthorized = *menus.unauthorizedMenu;
  unauthorized.addItem("Authorize Accessibility…", "authorizeAccessibility:",
                       to("authorizeAccessibility:"));
  unauthorized.addItem("About Quintrel", "showAbout:", to("showAbout:"));
  unauthorized.addSeparator();
  // Uses "quit:" where the main menu has "terminate:", so the dispatcher has to know both names.
  unauthorized.addItem("Quit Quintrel", "quit:", to("quit:"));

  // The flag belongs to each menu separately, so the submenu is listed as well.
  for (Menu* menu : {&main, &viewer, &unauthorized}) menu->autoenablesItems = false;
  return menus;
}

}  // namespace quintrel
