/*
 * Turns the name of an information popover into its text and wraps that text in a new QtPopover,
 * which the caller owns. The text is looked up separately from the making of the widget, so it can
 * be read without opening anything.
 */
#include "backends/qt/QtPopoverFactory.h"

#include "backends/qt/QtPopover.h"

namespace quintrel {

std::string QtPopoverFactory::text(const std::string& contentName) {
  if (contentName == "SeekInfoViewController") {
    return "Seek: press the seek key or the shortcut, type a few letters of a word you see on "
           "screen, and press Return to click it. Matches are highlighted on every screen; "
           "Tab and the arrow keys move between them.";
  }
  if (contentName == "AccessibilityInfoViewController") {
    return "Also search the text that applications publish through the accessibility "
           "interface. Faster and more exact for applications that support it; text "
           "recognition still covers the rest of the screen.";
  }
  if (contentName == "ClickModesInfoViewController") {
    return "On: a modifier held while choosing a match picks another kind of click, and the "
           "entry bar's button offers them. Off: the modifiers you hold go along with a "
           "plain click.";
  }
  // This text answers for every name not matched above, a misspelt one included, so a popover is
  // not left empty. A new popover needs its own branch before this line.
  return "Hyper acts as Control, Option, Command (and Shift when included) held together, so "
         "shortcuts with it never collide with an application's own. Meh is the same "
         "without Command.";
}

std::unique_ptr<PopoverView> QtPopoverFactory::makePopover(const std::string& contentName) {
  return std::make_unique<QtPopover>(text(contentName));
}

}  // namespace quintrel
