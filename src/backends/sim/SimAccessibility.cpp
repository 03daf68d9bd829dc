/*
 * Stores accessibility trees as numbered nodes with attribute maps and answers queries from them.
 * loadTree() builds nodes from fixture text in one pass, with a stack of open elements for the
 * nesting; the setters adjust single nodes afterwards. An AccessibilityRef carries just an id, so
 * queries look the node up and report an unknown one as absent or failed. One mutex guards the
 * state that can change. It is not recursive, so code that already holds it calls addLocked() and
 * not a public method.
 */
#include "backends/sim/SimAccessibility.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace quintrel {

namespace {

// One word of a fixture line. hasValue tells a bare flag such as focused from a key with an empty
// value.
struct Token {
  std::string key;
  std::string value;
  bool hasValue = false;
};

// Being noreturn, it can end a function that has to return a value.
[[noreturn]] void fail(int line, const std::string& what) {
  throw std::invalid_argument("accessibility fixture line " + std::to_string(line) + ": " + what);
}

// Splits at spaces. A quote counts only right after the equals sign and then protects spaces;
// there is no escape for a quote inside. The text button help="Press me" gives button without a
// value and help with Press me.
std::vector<Token> tokenize(std::string_view text, int line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    Token token;
    while (i < text.size() && text[i] != ' ' && text[i] != '=') token.key += text[i++];
    if (i < text.size() && text[i] == '=') {
      token.hasValue = true;
      ++i;
      if (i < text.size() && text[i] == '"') {
        ++i;
        while (i < text.size() && text[i] != '"') token.value += text[i++];
        if (i >= text.size()) fail(line, "unterminated quote");
        ++i;
      } else {
        while (i < text.size() && text[i] != ' ') token.value += text[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Reads exactly count numbers separated by commas. For a frame, 0,0,800 fails because one is
// missing.
std::vector<double> numbers(const std::string& text, std::size_t count, int line, const std::string& key) {
  std::vector<double> out;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) {
    double v = 0;
    const auto result = std::from_chars(part.data(), part.data() + part.size(), v);
    // The whole part has to be consumed, so 10px is refused and not read as 10.
    if (result.ec != std::errc() || result.ptr != part.data() + part.size()) {
      fail(line, key + " needs numbers, got \"" + text + "\"");
    }
    out.push_back(v);
  }
  if (out.size() != count) fail(line, key + " needs " + std::to_string(count) + " numbers");
  return out;
}

bool boolean(const std::string& text, int line, const std::string& key) {
  if (text == "true") return true;
  if (text == "false") return false;
  fail(line, key + " needs true or false");
}

std::string roleName(const std::string& word, int line) {
  static const std::map<std::string, std::string> roles = {
      {"app", ax::kApplicationRole},   {"window", ax::kWindowRole},
      {"sheet", ax::kSheetRole},       {"toolbar", ax::kToolbarRole},
      {"group", ax::kGroupRole},       {"button", ax::kButtonRole},
      {"statictext", ax::kStaticTextRole}, {"textfield", ax::kTextFieldRole},
      {"textarea", ax::kTextAreaRole}, {"combobox", ax::kComboBoxRole},
      {"scrollarea", "AXScrollArea"}};
  if (auto found = roles.find(word); found != roles.end()) return found->second;
  // Names with this prefix pass unchanged, which allows roles that the table lacks.
  if (word.rfind("AX", 0) == 0) return word;
  fail(line, "unknown role \"" + word + "\"");
}

std::string subroleName(const std::string& word) {
  static const std::map<std::string, std::string> subroles = {
      {"searchfield", ax::kSearchFieldSubrole}, {"closebutton", ax::kCloseButtonSubrole},
      {"zoombutton", ax::kZoomButtonSubrole},   {"systemdialog", ax::kSystemDialogSubrole}};
  // Unlike a role, a subrole that is not in the table is never refused but kept as written.
  if (auto found = subroles.find(word); found != subroles.end()) return found->second;
  return word;
}

}  // namespace

// Takes the first id. No lock is needed, since no other thread can know the object yet.
SimAccessibility::SimAccessibility() { systemWide_ = addLocked(std::nullopt); }

// The caller holds mutex_, except in the constructor. Ids only count up, so a reference never
// comes to mean another element.
AccessibilityRef SimAccessibility::addLocked(std::optional<std::int32_t> pid) {
  AccessibilityRef ref{nextId_++};
  nodes_[ref.id].pid = pid;
  return ref;
}

AccessibilityRef SimAccessibility::addElement(std::optional<std::int32_t> pid) {
  std::lock_guard lock(mutex_);
  return addLocked(pid);
}

// The stack holds the path from the top-level element to the latest one, while app, window and pid
// carry what later lines refer to. A bad line throws, and elements from the lines before it stay
// stored.
AccessibilityRef SimAccessibility::loadTree(std::string_view fixture) {
  struct Open {
    int depth;
    AccessibilityRef ref;
  };
  std::lock_guard lock(mutex_);
  std::vector<Open> stack;
  std::optional<AccessibilityRef> first;
  std::optional<AccessibilityRef> app;
  std::optional<AccessibilityRef> window;
  std::optional<std::int32_t> pid;
  std::stringstream stream{std::string(fixture)};
  std::string text;
  int line = 0;
  while (std::getline(stream, text)) {
    ++line;
    std::size_t indent = text.find_first_not_of(' ');
    if (indent == std::string::npos || text[indent] == '#') continue;
    if (indent % 2 != 0) fail(line, "indentation must be a multiple of two spaces");
    // Four spaces mean depth 2. Open elements at this depth or deeper are finished, which leaves
    // the parent on top.
    const int depth = static_cast<int>(indent / 2);
    while (!stack.empty() && stack.back().depth >= depth) stack.pop_back();
    if (!stack.empty() && depth != stack.back().depth + 1) fail(line, "indented too deep");
    // The stack is empty here either for a top-level line or before the first element, and then
    // only depth 0 fits.
    if (stack.empty() && depth != 0) fail(line, "indented too deep");

    std::vector<Token> tokens = tokenize(std::string_view(text).substr(indent), line);
    const std::string role = roleName(tokens.front().key, line);
    if (tokens.front().hasValue) fail(line, "a line starts with a role");
    // Each top-level element starts afresh, so nothing is inherited from the tree before it.
    if (depth == 0) {
      app.reset();
      window.reset();
      pid.reset();
    }
    // The pid is read ahead of the other keys because the node is created with it, wherever it
    // stands in the line. It stays in force for the following lines until the next top-level one.
    for (const Token& t : tokens) {
      if (t.key == "pid") {
        const double value = numbers(t.value, 1, line, "pid")[0];
        // The range is tested first, so the cast is made only for values that fit. Written as a
        // negation, the test also refuses NaN; 12.5 fails because the cast gives 12.
        if (!(value >= 0 && value <= INT32_MAX) || value != static_cast<std::int32_t>(value)) {
          fail(line, "pid must be a whole number from 0 to 2147483647");
        }
        pid = static_cast<std::int32_t>(value);
      }
    }
    AccessibilityRef ref = addLocked(pid);
    // Stays valid while other nodes are added or looked up, as std::map does not move its
    // elements.
    Node& node = nodes_[ref.id];
    node.values[ax::kRole] = role;
    // The empty list is stored at once because std::get, used when a child is linked, throws
    // unless the value already has this type.
    node.values[ax::kChildren] = std::vector<AccessibilityRef>{};
    if (role == ax::kApplicationRole) {
      app = ref;
      node.values[ax::kWindows] = std::vector<AccessibilityRef>{};
      // If two trees use the same pid, the later application answers for it.
      if (pid) applications_[*pid] = ref;
    }
    if (role == ax::kWindowRole) {
      window = ref;
      // A window is listed here as well as among its parent's children, which are linked further
      // down.
      if (app) std::get<std::vector<AccessibilityRef>>(nodes_[app->id].values[ax::kWindows]).push_back(ref);
    } else if (window && depth > 0) {
      node.values[ax::kWindow] = *window;
    }

    for (std::size_t i = 1; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.key == "pid") continue;
      // The flags are stored on the application and point to this element. They are handled before
      // the check for a value because they have none.
      if (t.key == "focused" || t.key == "focusedui") {
        if (!app) fail(line, t.key + " needs an enclosing app");
        nodes_[app->id].values[t.key == "focused" ? ax::kFocusedWindow : ax::kFocusedUIElement] = ref;
        continue;
      }
      if (!t.hasValue) fail(line, "\"" + t.key + "\" needs a value");
      if (t.key == "id") {
        // A repeated id moves the name to the newest element.
        named_[t.value] = ref;
      } else if (t.key == "frame") {
        // A frame is stored as two attributes, the same ones that position and size set, so the
        // last key in the line wins.
        auto n = numbers(t.value, 4, line, t.key);
        node.values[ax::kPosition] = Point{n[0], n[1]};
        node.values[ax::kSize] = Size{n[2], n[3]};
      } else if (t.key == "position") {
        auto n = numbers(t.value, 2, line, t.key);
        node.values[ax::kPosition] = Point{n[0], n[1]};
      } else if (t.key == "size") {
        auto n = numbers(t.value, 2, line, t.key);
        node.values[ax::kSize] = Size{n[0], n[1]};
      } else if (t.key == "value") {
        node.values[ax::kValue] = t.value;
      } else if (t.key == "help") {
        node.values[ax::kHelp] = t.value;
      } else if (t.key == "title") {
        node.values[ax::kTitle] = t.value;
      } else if (t.key == "placeholder") {
        node.values[ax::kPlaceholderValue] = t.value;
      } else if (t.key == "subrole") {
        node.values[ax::kSubrole] = subroleName(t.value);
      } else if (t.key == "name") {
        // Shares its attribute with title.
        node.values[ax::kTitle] = t.value;
      } else if (t.key == "main") {
        node.values[ax::kMain] = boolean(t.value, line, t.key);
      } else if (t.key == "minimized") {
        node.values[ax::kMinimized] = boolean(t.value, line, t.key);
      } else if (t.key == "hidden") {
        node.values[ax::kHidden] = boolean(t.value, line, t.key);
      } else if (t.key == "enhanced") {
        node.values[ax::kEnhancedUserInterface] = boolean(t.value, line, t.key);
      } else {
        fail(line, "unknown key \"" + t.key + "\"");
      }
    }

    if (!stack.empty()) {
      std::get<std::vector<AccessibilityRef>>(nodes_[stack.back().ref.id].values[ax::kChildren]).push_back(ref);
    }
    // Leaves are pushed too; the next line removes them if it is not their child.
    stack.push_back(Open{depth, ref});
    if (!first) first = ref;
  }
  // Reached when the text holds nothing but blank lines and comments.
  if (!first) throw std::invalid_argument("accessibility fixture has no elements");
  return *first;
}

AccessibilityRef SimAccessibility::ref(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto found = named_.find(id);
  if (found == named_.end()) throw std::invalid_argument("no fixture element with id " + id);
  return found->second;
}

// Writes directly: no check for settable, no entry in writes_, and an unknown id gets a node.
void SimAccessibility::setValue(AccessibilityRef element, const std::string& name, AccessibilityValue value) {
  std::lock_guard lock(mutex_);
  nodes_[element.id].values[name] = std::move(value);
}

void SimAccessibility::removeValue(AccessibilityRef element, const std::string& name) {
  std::lock_guard lock(mutex_);
  nodes_[element.id].values.erase(name);
}

// An empty optional is stored as such and differs from having no entry: the query then has no
// answer and writes are refused, whereas without an entry the attribute is settable.
void SimAccessibility::setSettable(AccessibilityRef element, const std::string& name,
                                   std::optional<bool> settable) {
  std::lock_guard lock(mutex_);
  nodes_[element.id].settable[name] = settable;
}

void SimAccessibility::setElementAtPosition(std::optional<AccessibilityRef> element) {
  std::lock_guard lock(mutex_);
  atPosition_ = element;
}

void SimAccessibility::setTrusted(bool trusted) {
  std::lock_guard lock(mutex_);
  trusted_ = trusted;
}

std::vector<SimAccessibility::Write> SimAccessibility::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::size_t SimAccessibility::copyCount() const {
  std::lock_guard lock(mutex_);
  return copies_;
}

std::optional<AccessibilityValue> SimAccessibility::copyAttribute(AccessibilityRef element,
                                                                  const std::string& name) {
  std::lock_guard lock(mutex_);
  // Counted before the lookup, so failed reads count too.
  ++copies_;
  auto node = nodes_.find(element.id);
  if (node == nodes_.end()) return std::nullopt;
  auto value = node->second.values.find(name);
  if (value == node->second.values.end()) return std::nullopt;
  return value->second;
}

std::optional<bool> SimAccessibility::isAttributeSettable(AccessibilityRef element, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto node = nodes_.find(element.id);
  if (node == nodes_.end()) return std::nullopt;
  auto settable = node->second.settable.find(name);
  if (settable == node->second.settable.end()) return true;
  return settable->second;
}

bool SimAccessibility::setAttribute(AccessibilityRef element, const std::string& name,
                                    const AccessibilityValue& value) {
  std::lock_guard lock(mutex_);
  auto node = nodes_.find(element.id);
  if (node == nodes_.end()) return false;
  auto settable = node->second.settable.find(name);
  // An empty optional also compares unequal to true, so only an explicit true or a missing entry
  // lets the write through. Refused writes are not logged.
  if (settable != node->second.settable.end() && settable->second != true) return false;
  node->second.values[name] = value;
  writes_.push_back(Write{element, name, value});
  return true;
}

// Changes no attribute; the action is only logged among the writes, under its own name and with
// the value true.
bool SimAccessibility::performAction(AccessibilityRef element, const std::string& action) {
  std::lock_guard lock(mutex_);
  if (!nodes_.count(element.id)) return false;
  writes_.push_back(Write{element, action, true});
  return true;
}

// Empty both for an unknown element and for one without a process.
std::optional<std::int32_t> SimAccessibility::processId(AccessibilityRef element) {
  std::lock_guard lock(mutex_);
  auto node = nodes_.find(element.id);
  if (node == nodes_.end()) return std::nullopt;
  return node->second.pid;
}

// Needs no lock, as the value is set once in the constructor.
AccessibilityRef SimAccessibility::systemWide() { return systemWide_; }

// The root and the coordinates are ignored; the answer is whatever setElementAtPosition() stored.
std::optional<AccessibilityRef> SimAccessibility::elementAtPosition(AccessibilityRef, float, float) {
  std::lock_guard lock(mutex_);
  return atPosition_;
}

// An unknown pid gets a node with just a role, which is remembered so that repeated calls give the
// same element until a fixture replaces it.
AccessibilityRef SimAccessibility::applicationElement(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  if (auto found = applications_.find(pid); found != applications_.end()) return found->second;
  AccessibilityRef ref = addLocked(pid);
  nodes_[ref.id].values[ax::kRole] = std::string(ax::kApplicationRole);
  applications_[pid] = ref;
  return ref;
}

// The prompt argument has no effect.
bool SimAccessibility::isProcessTrusted(bool) {
  std::lock_guard lock(mutex_);
  return trusted_;
}

}  // namespace quintrel
