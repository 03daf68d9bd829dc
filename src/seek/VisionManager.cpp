/*
 * Carries a Seek from its trigger to the click. A trigger shows the entry bar and queues a
 * capture; recognised strips and accessibility text are stored as they arrive, and arriving text
 * or a pause in typing searches what is stored so far. A search rebuilds screenMatches_, selected_
 * and totalMatches_ together, and moving, drawing and executing work from those three. Matches are
 * kept in the space of the screen they are on, so rectangles from elsewhere are converted before
 * they are merged. Stored text outlives a change of the search text and is dropped when the bar
 * closes. Work put off to the main queue holds a weak reference to lifetime_ and does nothing once
 * the manager is gone.
 */
#include "seek/VisionManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "accessibility/AccessibilityElement.h"
#include "keyboard/InputEvent.h"
#include "keyboard/KeyRemap.h"
#include "logging/Logging.h"
#include "ports/GlobalShortcuts.h"
#include "ports/KeyCharacters.h"
#include "seek/ApplicationToggle.h"
#include "seek/MatchExtraction.h"
#include "seek/ScreenGeometry.h"

namespace quintrel {
namespace {

// Modifier rows of the execution table, indexed by (flags - Shift) / Shift.
constexpr std::array<ExecutionType, 14> kModifierTypes = {
    ExecutionType::clickAndReturn,    // Shift
    ExecutionType::rightClick,        // Control
    ExecutionType::doubleClickCopy,   // Shift Control
    ExecutionType::doubleClick,       // Option
    ExecutionType::clickReturnClick,  // Shift Option
    ExecutionType::onlyMoveCursor,    // Control Option
    ExecutionType::click,             // Shift Control Option
    ExecutionType::middleClick,       // Command
    ExecutionType::click,             // Shift Command
    ExecutionType::clickStartMatch,   // Control Command
    ExecutionType::click,             // Shift Control Command
    ExecutionType::tripleClick,       // Option Command
    ExecutionType::tripleClickCopy,   // Shift Option Command
    ExecutionType::clickEndMatch,     // Control Option Command
};

// Cleared before the table lookup. Left in, a stray low bit with no modifier held would give
// (small - Shift) / Shift, which truncates to row 0 and reads as Shift instead of falling below
// the table.
constexpr EventFlags kDeviceDependentBits = 0xFFFF;

Rect toRect(const EntryBarRect& r) { return Rect(r.minX(), r.minY(), r.width(), r.height()); }

// One UTF-8 character; its code point, or none for anything longer, shorter or malformed.
std::optional<char32_t> singleCodePoint(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte's top bits give the length; a continuation byte or an invalid lead gives 0 and
  // is refused. The text must be exactly that long, so two characters from one key press are
  // refused too.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || text.size() != length) return std::nullopt;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
  // For the bytes C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp;
}

// Letters of the Latin, Greek and Cyrillic scripts, the alphabets keyboard layouts type.
bool isLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The exceptions in these ranges are not letters: the multiplication and division signs here, a
  // punctuation mark and a symbol in Greek, and the thousands sign with the combining marks in
  // Cyrillic.
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387 && c != 0x3F6;
  if (c >= 0x400 && c <= 0x4FF) return !(c >= 0x482 && c <= 0x489);
  return false;
}

}  // namespace

VisionManager::VisionManager(SeekEnvironment& env)
    : env_(env),
      textRecognition_(env.runtime, env.recognizer, env.logging),
      accessibilityParsing_(env.runtime, env.accessibility, env.screens),
      screenCapture_(env.runtime, env.displays, env.screens, env.accessibility),
      overlayUI_(env.runtime, env.defaults, env.overlayWindows),
      entryBar_(makeOptions(env.defaults), env.runtime, env.entryBarViews),
      scrollMonitor_(env.pointer, static_cast<PointerEventMask>(PointerEventKind::scrollWheel),
                     [this](const PointerEvent& event) { scrolled(event); }),
      clicker_(env.runtime, env.poster, env.accessibility.windowServer()),
      keyPresser_(env.poster),
      executor_(env.runtime, env.defaults, env.logging, env.screens, env.accessibility.windowServer(),
                env.accessibility, clicker_, keyPresser_) {
  // The button only shows what confirming would do, so it stays disabled, and it is visible only
  // in the clicks mode.
  if (EntrySearchButton* button = entryBar_.searchButton()) {
    button->setEnabled(false);
    button->setHidden(env_.defaults.modifierSeekMode().value() != ModifierSeekMode::clicks);
  }
  entryBar_.setDelegate(this);
  textRecognition_.setTextRecognitionDelegate(this);

  // lifetime_ has its value by now, since member initialisers run before this body. Handlers take
  // a weak reference so that they do not keep it alive themselves.
  std::weak_ptr<int> alive = lifetime_;
  env_.shortcuts.onKeyUp(kToggleShortcut, [this, alive] {
    if (!alive.expired()) toggle();
  });
  registerSeekKey();
  // Posted on the event tap's thread; everything it checks belongs to the main thread.
  keyEvents_ = env_.runtime.notifications().subscribe(kKeyEventNotification, [this, alive](const Notification& note) {
    // The pointer form of any_cast gives null for another type instead of throwing. The event is
    // then copied into the queued work, because the notification is only borrowed for this call.
    const auto* event = std::any_cast<ApplicationEvent>(&note.object);
    if (!event) return;
    env_.runtime.mainQueue().async([this, alive, event = *event] {
      if (!alive.expired()) typeToSeek(event);
    });
  });
  seekKeyChanges_ = env_.defaults.seekRemapKeycode().onChange([this](const Notification&) {
    // The old receiver goes first: seekKeyUsage_ is the only record of which usage it was set for,
    // and registerSeekKey() overwrites it or, for a code of 0, leaves it empty.
    if (seekKeyUsage_) env_.keyboardHID.removeReceiver(*seekKeyUsage_);
    seekKeyUsage_.reset();
    registerSeekKey();
    env_.keyRemap.applyKeyRemaps();
  });
  modifierModeChanges_ = env_.defaults.modifierSeekMode().onChange([this](const Notification&) {
    if (EntrySearchButton* button = entryBar_.searchButton()) {
      button->setHidden(env_.defaults.modifierSeekMode().value() != ModifierSeekMode::clicks);
    }
  });
  semicolonChanges_ = env_.defaults.semicolonCycleSeek().onChange(
      [this](const Notification&) { entryBar_.setHandledKeys(handledKeys()); });
}

VisionManager::~VisionManager() {
  // Takes back what the constructor and registerSeekKey() handed out with a pointer to this
  // object, while the members are still whole.
  env_.shortcuts.removeHandler(kToggleShortcut);
  if (seekKeyUsage_) env_.keyboardHID.removeReceiver(*seekKeyUsage_);
  textRecognition_.setTextRecognitionDelegate(nullptr);
  entryBar_.setDelegate(nullptr);
}

// Static because it runs in the constructor's initialiser list, before the object is complete. The
// handled keys are listed again in handledKeys(), which replaces them when the semicolon setting
// changes, so a new key belongs in both lists and in handleKeyDown().
EntryBarOptions VisionManager::makeOptions(Defaults& defaults) {
  EntryBarOptions options;
  options.font = EntryBarFont{"", 18, EntryBarFont::Weight::light};
  options.width = 400;
  options.height = 40;
  options.rowHeight = 50;
  options.matchesShown = 0;
  options.placeholder = "Seek";
  options.persistPosition = true;
  options.lowerPosition = true;
  options.debounceTime = 0.2;
  options.handledKeys = {KeyCode::upArrow, KeyCode::downArrow, KeyCode::tab};
  if (defaults.semicolonCycleSeek().isOn()) options.handledKeys.push_back(KeyCode::semicolon);
  options.windowTitle = "Seek";
  const ExecutionTypeIcon searchIcon = icon(ExecutionType::search);
  options.buttonImage = EntryBarImage{std::string(searchIcon.symbolName), std::string(searchIcon.description)};
  options.searchStackSpacing = 6;
  return options;
}

std::vector<VirtualKeyCode> VisionManager::handledKeys() const {
  std::vector<VirtualKeyCode> keys{KeyCode::upArrow, KeyCode::downArrow, KeyCode::tab};
  if (env_.defaults.semicolonCycleSeek().isOn()) keys.push_back(KeyCode::semicolon);
  return keys;
}

// Triggers.

void VisionManager::registerSeekKey() {
  // Zero means no seek key. Other values must fit 32 bits before the cast, or a different key
  // could come out of it. Listening is refreshed in every case, also when no key is left to listen
  // for.
  const std::int64_t code = env_.defaults.seekRemapKeycode().value();
  if (code != 0) {
    if (code < 0 || code > static_cast<std::int64_t>(UINT32_MAX)) {
      env_.logging.warning("seekRemapKeycode " + std::to_string(code) + " is not a HID usage; no seek key.");
    } else {
      seekKeyUsage_ = static_cast<HidUsage>(code);
      std::weak_ptr<int> alive = lifetime_;
      env_.keyboardHID.setReceiver(*seekKeyUsage_, [this, alive](ButtonStage stage) {
        if (!alive.expired()) seekKey(stage);
      });
    }
  }
  env_.keyboardHID.refreshListening(false);
}

void VisionManager::seekKey(ButtonStage stage) {
  // In hold mode the key works like a spring: down opens, up confirms and closes. Confirming comes
  // before closing because entryBarClosed() clears the selection that execute() reads.
  if (env_.defaults.seekHoldMode().isOn()) {
    if (stage == ButtonStage::down) {
      if (!entryBar_.isOpen()) openSeek();
    } else if (stage == ButtonStage::up) {
      if (entryBar_.isOpen()) {
        execute();
        entryBar_.close();
      }
    }
    return;
  }
  // The press already starts reading the screen, so the text is ready sooner; the release
  // opens the bar without reading it again.
  if (stage == ButtonStage::down && !entryBar_.isOpen()) {
    startCapture();
    capturedAtPress_ = env_.runtime.clock().uptimeMilliseconds();
    return;
  }
  // A press while the bar is open also ends up here and does nothing; the release that follows
  // closes the bar.
  if (stage != ButtonStage::up) return;
  toggle();
}

void VisionManager::toggle() {
  if (!entryBar_.isOpen()) {
    openSeek();
    return;
  }
  // Must come before close(), since entryBarClosed() clears the selection. execute() queues its
  // own copy of the match, so the closing does not disturb it.
  if (env_.defaults.seekExecuteOnClose().isOn()) execute();
  entryBar_.close();
}

void VisionManager::typeToSeek(const ApplicationEvent& event) {
  const std::optional<std::string>& app = env_.applicationToggle.frontAppId();
  if (!app) return;
  // With no enabled list every app passes, with an empty one none does. An app on both lists is
  // refused by the second check.
  if (const auto enabled = env_.defaults.typeToSeekEnabledAppIDs().typedValue(); enabled && !enabled->count(*app)) return;
  if (const auto disabled = env_.defaults.typeToSeekDisabledAppIDs().typedValue(); disabled && disabled->count(*app)) return;
  if (entryBar_.isOpen()) return;
  // Caps Lock, the number pad and Fn are ignored, so only a plain or shifted key counts and
  // shortcuts with Control, Option or Command never open the bar. The character lookup below still
  // gets the full flags.
  const EventFlags flags = event.modifierFlags & ~(EventFlag::capsLock | EventFlag::numericPad | EventFlag::secondaryFn);
  if (flags != 0 && flags != EventFlag::shift) return;
  const auto character = singleCodePoint(env_.keyCharacters.characters(event.keyCode, event.modifierFlags));
  if (!character || !isLetter(*character)) return;
  // Typing into a text field is meant for that field and must not open the bar.
  if (AccessibilityElement::isEditingText(env_.accessibility)) return;
  openSeek();
}

void VisionManager::openSeek() {
  entryBar_.show();
  std::weak_ptr<int> alive = lifetime_;
  // A press whose release never came (or came long after) does not stand for this opening.
  const auto pressed = std::exchange(capturedAtPress_, std::nullopt);
  const bool captured =
      pressed && env_.runtime.clock().uptimeMilliseconds() - *pressed <= kPressCaptureLifetimeMilliseconds;
  env_.runtime.mainQueue().async([this, alive, captured] {
    if (!alive.expired() && !captured) startCapture();
  });
  env_.runtime.mainQueue().async([this, alive] {
    // Closed again meanwhile: the reset has run, nothing would stop a monitor started now.
    if (!alive.expired() && entryBar_.isOpen()) scrollMonitor_.start();
  });
}

// Capture and recognition.

void VisionManager::startCapture() {
  // The two sources run independently and either may be switched off. Shots go to
  // textRecognition_, whose results come back through textRecognized(); the accessibility walk
  // delivers its mapping in startParse().
  const SeekOptions options = env_.defaults.seekOptions().value();
  if (options.contains(SeekOptions::recognition)) {
    if (env_.defaults.seekFrontmostOnly().isOn()) {
      screenCapture_.captureFrontWindow([this](const ScreenShot& shot) { textRecognition_.recognize(shot); });
    } else {
      screenCapture_.capture(env_.screens.screens(),
                             [this](const ScreenShot& shot) { textRecognition_.recognize(shot); });
    }
  }
  if (options.contains(SeekOptions::accessibility)) startParse();
}

void VisionManager::startParse() {
  // One walk at a time: a capture started while one runs walks again once it is done.
  if (parsing_) {
    // However many captures ask during one walk, they add up to a single further walk.
    parseAgain_ = true;
    return;
  }
  // Without a focused window the reader never answers.
  if (!AccessibilityElement::focusedWindow(env_.accessibility)) return;
  // Set only after the focused window is found. Set before, a walk that never answers would leave
  // it true, and every later request would stop at the check above.
  parsing_ = true;
  std::weak_ptr<int> alive = lifetime_;
  accessibilityParsing_.parse([this, alive](AccessibilityParsing::Mapping mapping) {
    if (alive.expired()) return;
    parsing_ = false;
    axMapping_ = std::move(mapping);
    // The new mapping replaces the old one whole, so the current text is searched again; search()
    // itself returns when the text is empty or the bar is closed.
    search(entryBar_.searchText());
    if (parseAgain_) {
      // Cleared before the next walk starts, so a request made during that walk is counted anew.
      parseAgain_ = false;
      startParse();
    }
  });
}

void VisionManager::textRecognized(const RecognitionResult& result) {
  std::weak_ptr<int> alive = lifetime_;
  // The result is copied, as the caller may be on another thread and gone by the time this runs.
  // It is stored even while no text is typed, so the first search finds it ready.
  env_.runtime.mainQueue().async([this, alive, result] {
    if (alive.expired()) return;
    store(result);
    const std::string text = entryBar_.searchText();
    if (!text.empty()) search(text);
  });
}

std::optional<std::vector<TextObservation>> VisionManager::Strips::add(const RecognitionResult& result) {
  // Capture numbers grow with each reading. Say reading 7 came in three strips and reading 8 is
  // cut in three too: its strip 1 replaces only that part, and the other two still show reading 7.
  // If reading 8 is cut in four, the lines of reading 7 are shown whole until the fourth strip is
  // in.
  if (result.capture < capture) return std::nullopt;
  if (result.capture > capture || parts.size() != result.tiles) {
    capture = result.capture;
    if (parts.size() != result.tiles) {
      // Cut another way: what the older reading found stays whole until this one is complete.
      std::vector<TextObservation> older = lines();
      // An empty list does not replace what is held, so when the cut changes again before a strip
      // has brought any text, the lines held earlier stay on show.
      if (!older.empty()) held = std::move(older);
      parts.assign(result.tiles, std::nullopt);
    }
    // Cut the same way: each strip of the older reading stays until its new one arrives.
  }
  if (result.tile < parts.size()) parts[result.tile] = result.observations;
  // A strip without text counts as arrived, since it holds an empty list and not none. With no
  // strips at all this is true as well, and the older lines are dropped.
  const bool complete = std::all_of(parts.begin(), parts.end(), [](const auto& part) { return part.has_value(); });
  if (held && !complete) return *held;
  held.reset();
  return lines();
}

std::vector<TextObservation> VisionManager::Strips::lines() const {
  std::vector<TextObservation> lines;
  // Lines follow the order of the strips, not of their arrival; strips still missing are skipped.
  for (const auto& part : parts) {
    if (part) lines.insert(lines.end(), part->begin(), part->end());
  }
  return lines;
}

void VisionManager::store(const RecognitionResult& result) {
  // A newer recognition of the screen replaces what an older one found, strip by strip as
  // it arrives, so a word stays marked while the screen is read again; a strip of an older
  // one arriving late is dropped.
  if (!result.windowRect) {
    auto lines = screenStrips_[{result.filter, result.screen.id}].add(result);
    // Only the lines add() agrees to show are put here, where the searches read them; for a late
    // strip the earlier lines stay as they are.
    if (lines) screenObservations_[result.filter][result.screen.id] = std::move(*lines);
  } else {
    auto lines = windowStrips_[result.filter].add(result);
    // The window's rectangle is stored along with its lines, because searchFrontWindow() needs it
    // to place them on the screen.
    if (lines) frontWindowObservations_[result.filter] = WindowObservation{*result.windowRect, std::move(*lines)};
  }
}

// Searching.

void VisionManager::merge(std::vector<TextMatch>& accepted, std::vector<TextMatch> added) {
  // Overlaps inside the first list are kept, while later matches are compared with everything
  // accepted so far, including those just added. Only rectangles are compared, not text, so both
  // lists must be in one space, and the list merged first wins.
  if (accepted.empty()) {
    accepted = std::move(added);
    return;
  }
  for (TextMatch& match : added) {
    const bool overlaps = std::any_of(accepted.begin(), accepted.end(),
                                      [&](const TextMatch& other) { return other.rect.intersects(match.rect); });
    if (!overlaps) accepted.push_back(std::move(match));
  }
}

void VisionManager::order(std::vector<TextMatch>& matches) {
  // The y axis points up here, so the larger minY is higher: a match at 700 comes before one at
  // 120.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const TextMatch& a, const TextMatch& b) { return a.rect.minY() > b.rect.minY(); });
}

std::optional<Rect> VisionManager::barFrame() const {
  const auto frame = entryBar_.barFrame();
  if (!frame) return std::nullopt;
  return toRect(*frame);
}

std::optional<Rect> VisionManager::barFrameOn(const Screen& screen) const {
  const auto frame = barFrame();
  // The corner decides, so a bar lying across two screens counts for one of them only.
  if (!frame || !screen.frame.contains(frame->origin)) return std::nullopt;
  return frame;
}

std::vector<TextMatch> VisionManager::accessibilityMatches(const std::string& text) const {
  // The reader answers in global coordinates, where the bar's frame is too.
  std::vector<TextMatch> matches;
  for (const auto& found : accessibilityParsing_.search(text, barFrame(), axMapping_)) {
    // These rectangles are still global; both callers convert them to a screen's space before
    // merging.
    matches.push_back(TextMatch{found.text, found.rect});
  }
  return matches;
}

void VisionManager::search(const std::string& text) {
  if (text.empty() || !entryBar_.isOpen()) return;
  // Reset before searching, because the searches below add to the total and look at whether a
  // selection exists.
  totalMatches_ = 0;
  selected_.reset();
  screenMatches_.clear();
  if (env_.defaults.seekFrontmostOnly().isOn()) {
    searchFrontWindow(text);
  } else {
    searchAllScreens(text);
  }
  // Drawn only after all screens are searched, since a later screen can still take the selection
  // from an earlier one.
  for (const auto& screenMatch : screenMatches_) draw(*screenMatch, true);
  showFeedback();
}

void VisionManager::searchAllScreens(const std::string& text) {
  std::vector<Screen> screens = env_.screens.screens();
  if (screens.empty()) return;
  const std::optional<Screen> main = env_.screens.mainScreen();
  const SeekOptions options = env_.defaults.seekOptions().value();
  std::optional<Rect> frontWindow;
  if (env_.defaults.seekFrontmost().isNotOff()) {
    if (auto window = AccessibilityElement::focusedWindow(env_.accessibility)) {
      frontWindow = windowServerToGlobal(window->frame(), screens);
    }
  }
  // Accessibility text only once both recognition passes are in, so it never pushes out
  // a recognised copy of itself. Each joins the screen it is on, in that screen's space.
  std::vector<std::pair<TextMatch, std::optional<Screen>>> accessibility;
  // The size counts filters, not screens: a filter has its entry from the first strip stored for
  // it.
  if (!options.contains(SeekOptions::recognition) || screenObservations_.size() == 2) {
    for (TextMatch& match : accessibilityMatches(text)) {
      // A match that no screen shows gets no holder and is left out below.
      std::optional<Screen> holder = screenShowing(match.rect, screens, main);
      accessibility.emplace_back(std::move(match), std::move(holder));
    }
  }

  // Left to right, and bottom to top among screens at the same x.
  std::stable_sort(screens.begin(), screens.end(), [](const Screen& a, const Screen& b) {
    return std::pair(a.frame.minX(), a.frame.minY()) < std::pair(b.frame.minX(), b.frame.minY());
  });

  // Matches on the screens already visited. It turns a place on one screen into a number over all:
  // with 3 on the first screen, the first match of the second has index 3 and is shown as 4.
  int before = 0;
  for (const Screen& screen : screens) {
    const std::optional<Rect> exclusion = barFrameOn(screen);
    // Recognised rectangles are relative to their screen; so must the bar's be.
    const std::optional<Rect> localExclusion =
        exclusion ? std::optional<Rect>(globalToScreen(*exclusion, screen)) : std::nullopt;
    std::vector<TextMatch> matches;
    // Filters are visited in map order, so where two of them read the same spot, the earlier
    // filter's match stays.
    for (const auto& [filter, perScreen] : screenObservations_) {
      const auto found = perScreen.find(screen.id);
      if (found == perScreen.end()) continue;
      merge(matches, extractMatches(found->second, text, localExclusion, screen.frame, Point{0, 0}));
    }
    std::vector<TextMatch> onThisScreen;
    for (const auto& [match, holder] : accessibility) {
      if (holder && *holder == screen) onThisScreen.push_back(TextMatch{match.text, globalToScreen(match.rect, screen)});
    }
    merge(matches, std::move(onThisScreen));
    order(matches);
    totalMatches_ += static_cast<int>(matches.size());
    // Comes after the total is raised, because with a total of 0 the type would be search.
    setExecutionType(env_.accessibility.windowServer().modifierFlags());
    // The list and the selection share this object; screenPosition() later finds the screen by
    // that pointer.
    auto entry = std::make_shared<ScreenMatch>(screen, matches);
    screenMatches_.push_back(entry);

    bool chosen = false;
    // The first match lying wholly inside the front window is preferred, even over one selected on
    // an earlier screen. A window reaching over the screen's edge gives no preference.
    if (frontWindow && screen.frame.contains(*frontWindow)) {
      const Rect local = globalToScreen(*frontWindow, screen);
      for (std::size_t k = 0; k < matches.size(); ++k) {
        if (!local.contains(matches[k].rect)) continue;
        select(SelectedMatch{before + static_cast<int>(k), matches[k], entry, static_cast<int>(k)});
        showFeedback();
        chosen = true;
        break;
      }
    }
    // Otherwise the first screen with matches gets the selection, and a later screen holding the
    // bar takes it over.
    if (!chosen && (!selected_ || exclusion) && !matches.empty()) {
      select(SelectedMatch{before, matches[0], entry, 0});
    }
    before += static_cast<int>(matches.size());
  }
}

void VisionManager::searchFrontWindow(const std::string& text) {
  const std::vector<Screen> screens = env_.screens.screens();
  const std::optional<Screen> main = env_.screens.mainScreen();
  const SeekOptions options = env_.defaults.seekOptions().value();
  const std::optional<Rect> bar = barFrame();

  // The window's matches are kept in the space of the screen that shows it: the one of the
  // window pictured (the first filter's), else of the focused window, else the main screen.
  std::optional<Screen> screen;
  if (!frontWindowObservations_.empty()) {
    const Rect& pictured = frontWindowObservations_.begin()->second.windowRect;
    screen = screenShowing(windowServerToGlobal(pictured, screens), screens, main);
  } else if (auto window = AccessibilityElement::focusedWindow(env_.accessibility)) {
    screen = screenShowing(windowServerToGlobal(window->frame(), screens), screens, main);
  } else {
    screen = main;
  }
  if (!screen) return;
  const std::optional<Rect> localBar = bar ? std::optional<Rect>(globalToScreen(*bar, *screen)) : std::nullopt;

  std::vector<TextMatch> matches;
  for (const auto& [filter, observation] : frontWindowObservations_) {
    // The window's corner, from the window server's space into the screen's.
    const Rect& w = observation.windowRect;
    const Rect corner = globalToScreen(windowServerToGlobal(w, screens), *screen);
    // Recognised lines are relative to the window, so its corner is passed as the offset, where a
    // whole screen passes 0, 0.
    merge(matches, extractMatches(observation.observations, text, localBar, w, corner.origin));
  }
  if (!options.contains(SeekOptions::recognition) || frontWindowObservations_.size() == 2) {
    std::vector<TextMatch> accessibility = accessibilityMatches(text);
    for (TextMatch& match : accessibility) match.rect = globalToScreen(match.rect, *screen);
    merge(matches, std::move(accessibility));
  }
  order(matches);
  totalMatches_ += static_cast<int>(matches.size());
  setExecutionType(env_.accessibility.windowServer().modifierFlags());
  auto entry = std::make_shared<ScreenMatch>(*screen, matches);
  screenMatches_.push_back(entry);
  // With one screen in the list, the overall index and the index on the screen are the same.
  if ((!selected_ || bar) && !matches.empty()) select(SelectedMatch{0, matches[0], entry, 0});
}

void VisionManager::select(SelectedMatch match) { selected_ = std::move(match); }

void VisionManager::showFeedback() {
  if (!selected_) {
    entryBar_.setFeedbackText("");
    return;
  }
  entryBar_.setFeedbackText(std::to_string(selected_->index + 1) + " of " + std::to_string(totalMatches_));
}

void VisionManager::draw(const ScreenMatch& screenMatch, bool withSelection) {
  std::optional<SelectedMatch> selection;
  // Screens are compared by value. Without a selection to pass, the screen is redrawn with its
  // matches but none of them marked.
  if (withSelection && selected_ && selected_->screenMatch && selected_->screenMatch->screen == screenMatch.screen) {
    selection = selected_;
  }
  overlayUI_.show(screenMatch.screen, screenMatch.matches, selection, barFrameOn(screenMatch.screen));
}

// Moving between matches.

void VisionManager::nextMatch() {
  if (!selected_ || !selected_->screenMatch || screenMatches_.empty()) return;
  // The overall index wraps on its own: with 5 matches, 4 is followed by 0. It stays in step with
  // the screen and place chosen below because matches were numbered in the order of
  // screenMatches_.
  const int index = selected_->index + 1 > totalMatches_ - 1 ? 0 : selected_->index + 1;
  std::shared_ptr<ScreenMatch> current = selected_->screenMatch;
  const int next = selected_->screenIndex + 1;
  if (next < static_cast<int>(current->matches.size())) {
    selected_ = SelectedMatch{index, current->matches[static_cast<std::size_t>(next)], current, next};
  } else {
    // Takes the mark off the screen being left, as the draw at the end touches only the screen
    // arrived at.
    draw(*current, false);
    const std::size_t from = screenPosition(current);
    const std::size_t n = screenMatches_.size();
    // Screens without matches are passed over. The last step comes back to the starting screen, so
    // a lone screen with matches wraps to its own first one: from position 1 of 3, the order tried
    // is 2, 0, 1.
    for (std::size_t step = 1; step <= n; ++step) {
      const auto& candidate = screenMatches_[(from + step) % n];
      if (candidate->matches.empty()) continue;
      selected_ = SelectedMatch{index, candidate->matches.front(), candidate, 0};
      break;
    }
  }
  showFeedback();
  draw(*selected_->screenMatch, true);
}

std::size_t VisionManager::screenPosition(const std::shared_ptr<ScreenMatch>& screen) const {
  const auto at = std::find(screenMatches_.begin(), screenMatches_.end(), screen);
  return at == screenMatches_.end() ? 0 : static_cast<std::size_t>(at - screenMatches_.begin());
}

void VisionManager::previousMatch() {
  if (!selected_ || !selected_->screenMatch || screenMatches_.empty()) return;
  const int index = selected_->index - 1 < 0 ? totalMatches_ - 1 : selected_->index - 1;
  std::shared_ptr<ScreenMatch> current = selected_->screenMatch;
  const int previous = selected_->screenIndex - 1;
  if (previous >= 0 && previous < static_cast<int>(current->matches.size())) {
    selected_ = SelectedMatch{index, current->matches[static_cast<std::size_t>(previous)], current, previous};
  } else {
    draw(*current, false);
    const std::size_t from = screenPosition(current);
    const std::size_t n = screenMatches_.size();
    for (std::size_t step = 1; step <= n; ++step) {
      // Adding n before subtracting keeps the unsigned value from dropping below zero: from 0 of 3
      // screens, step 1 gives 2.
      const auto& candidate = screenMatches_[(from + n - step) % n];
      if (candidate->matches.empty()) continue;
      const int last = static_cast<int>(candidate->matches.size()) - 1;
      selected_ = SelectedMatch{index, candidate->matches.back(), candidate, last};
      break;
    }
  }
  showFeedback();
  draw(*selected_->screenMatch, true);
}

std::optional<EntryBarKeyEvent> VisionManager::handleKeyDown(const EntryBarKeyEvent& event) {
  switch (event.keyCode) {
    case KeyCode::tab:
    case KeyCode::semicolon: {
      // Device-dependent bits tell left from right Shift; they do not make it another chord.
      const EventFlags flags = event.flags & EventFlag::deviceIndependentMask & ~EventFlag::capsLock;
      if (flags == EventFlag::shift) {
        previousMatch();
      } else {
        nextMatch();
      }
      return std::nullopt;
    }
    case KeyCode::downArrow:
      nextMatch();
      return std::nullopt;
    case KeyCode::upArrow:
      previousMatch();
      return std::nullopt;
    default:
      return event;
  }
}

// Execution.

ExecutionType VisionManager::executionTypeFor(EventFlags flags, int totalMatches) {
  if (totalMatches == 0) return ExecutionType::search;
  // Each modifier is the double of the one before, so Shift with Option is 5 times Shift and gives
  // row 4. No modifier gives -1, all four give 14, and both fall outside the table and mean a
  // plain click.
  const EventFlags held = flags & ~EventFlag::capsLock & ~kDeviceDependentBits;
  const auto row = (static_cast<std::int64_t>(held) - static_cast<std::int64_t>(EventFlag::shift)) /
                   static_cast<std::int64_t>(EventFlag::shift);
  if (row < 0 || row >= static_cast<std::int64_t>(kModifierTypes.size())) return ExecutionType::click;
  return kModifierTypes[static_cast<std::size_t>(row)];
}

void VisionManager::setExecutionType(EventFlags flags) {
  // Depends on the total as well as the flags, so it has to be called again whenever totalMatches_
  // changes.
  executionType_ = executionTypeFor(flags, totalMatches_);
  updateSearchButton();
}

void VisionManager::updateSearchButton() {
  const ExecutionTypeIcon image = icon(executionType_);
  entryBar_.setButtonImage(EntryBarImage{std::string(image.symbolName), std::string(image.description)});
}

void VisionManager::flagsChanged(const EntryBarKeyEvent& event) { setExecutionType(event.flags); }

void VisionManager::execute() {
  const ExecutionType type = executionType_;
  overlayUI_.close();
  if (!selected_ || type == ExecutionType::search) return;
  std::weak_ptr<int> alive = lifetime_;
  // The match and the type are copied, and the click waits its turn in the queue. By then the bar
  // may have closed, which clears selected_ and sets executionType_ back to search.
  env_.runtime.mainQueue().async([this, alive, match = *selected_, type] {
    if (!alive.expired()) executor_.execute(match, type);
  });
}

// Entry bar events.

std::optional<EntryBarMatches> VisionManager::immediateMatches(const std::string&, const std::string&, bool) {
  const auto& feedback = entryBar_.feedbackText();
  // The dots stand in only while there is no count, so an earlier count stays until the next
  // search replaces it. No matches are returned, because the overlay shows them and not the bar.
  if (!feedback || feedback->empty()) entryBar_.setFeedbackText("\u2026");
  return std::nullopt;
}

void VisionManager::clearShown() {
  // Leaves the stored text and the total alone. Without a selection, moving and executing do
  // nothing until the next search.
  selected_.reset();
  entryBar_.setFeedbackText("");
  screenMatches_.clear();
}

void VisionManager::clearMatches() {
  overlayUI_.close();
  clearShown();
  // Zeroed before the type is set, so that it becomes search. The stored text is kept, and new
  // text can be searched without another capture.
  totalMatches_ = 0;
  setExecutionType(env_.accessibility.windowServer().modifierFlags());
}

void VisionManager::entryBarClosed() {
  overlayUI_.close();
  clearShown();
  screenObservations_.clear();
  frontWindowObservations_.clear();
  // The strips go together with the lines built from them. If they stayed, the first new strip of
  // the next opening would bring back the other strips' lines from the old screen.
  screenStrips_.clear();
  windowStrips_.clear();
  axMapping_.clear();
  totalMatches_ = 0;
  setExecutionType(env_.accessibility.windowServer().modifierFlags());
  scrollMonitor_.stop();
}

void VisionManager::entryBarMoved() {
  if (!screenMatches_.empty()) {
    overlayUI_.hideMatches();
    clearShown();
  }
  const std::optional<EntryBarRect> remembered = entryBar_.barFrame();
  std::weak_ptr<int> alive = lifetime_;
  env_.runtime.mainQueue().asyncAfter(kRecaptureAfterMove, [this, alive, remembered] {
    if (alive.expired()) return;
    // Every move queues its own check, and only one that finds the bar where it was left captures.
    // Moved at 0, 0.2 and 0.5 s, the checks at 0.4 and 0.6 see another place and the one at 0.9
    // captures.
    if (entryBar_.barFrame() == remembered) startCapture();
  });
}

void VisionManager::scrolled(const PointerEvent& event) {
  if (!overlayUI_.isOpen()) return;
  if (event.scrollingDeltaX != 0 || event.scrollingDeltaY != 0) {
    if (!scrolling_) {
      // Done once per gesture, at its first movement. The matches are hidden and the overlay is
      // not closed, because the end of the gesture is only noticed while the overlay is open.
      overlayUI_.hideMatches();
      clearShown();
    }
    scrolling_ = true;
    return;
  }
  if (scrolling_) {
    std::weak_ptr<int> alive = lifetime_;
    env_.runtime.mainQueue().asyncAfter(kRecaptureAfterScroll, [this, alive] {
      // The flag is cleared below, before this delayed work runs; if it is set again by then, a
      // new scroll has begun and its own end will capture.
      if (!alive.expired() && !scrolling_) startCapture();
    });
  }
  scrolling_ = false;
}

}  // namespace quintrel
