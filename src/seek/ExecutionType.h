#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quintrel {

// What confirming a seek match does. The order is significant: the modifier table of the
// seek coordinator picks types by position.
enum class ExecutionType {
  search,
  click,
  doubleClick,
  rightClick,
  middleClick,
  onlyMoveCursor,
  clickAndReturn,
  tripleClick,
  clickStartMatch,
  clickEndMatch,
  clickReturnClick,
  doubleClickCopy,
  tripleClickCopy,
};

inline constexpr std::array<ExecutionType, 13> kAllExecutionTypes = {
    ExecutionType::search,          ExecutionType::click,           ExecutionType::doubleClick,
    ExecutionType::rightClick,      ExecutionType::middleClick,     ExecutionType::onlyMoveCursor,
    ExecutionType::clickAndReturn,  ExecutionType::tripleClick,     ExecutionType::clickStartMatch,
    ExecutionType::clickEndMatch,   ExecutionType::clickReturnClick, ExecutionType::doubleClickCopy,
    ExecutionType::tripleClickCopy,
};

enum class IconTint { none, systemYellow };

// The icon shown for a type: a system symbol, its accessibility description (also the
// action button's tooltip) and a tint. Types that share a symbol differ by tint.
struct ExecutionTypeIcon {
  std::string_view symbolName;
  std::string_view description;
  IconTint tint = IconTint::none;
};

constexpr std::size_t position(ExecutionType type) { return static_cast<std::size_t>(type); }

constexpr ExecutionTypeIcon icon(ExecutionType type) {
  switch (type) {
    case ExecutionType::search: return {"text.magnifyingglass", "Search"};
    case ExecutionType::click: return {"cursorarrow.click", "Click"};
    case ExecutionType::doubleClick: return {"cursorarrow.click.2", "Double Click"};
    case ExecutionType::rightClick: return {"contextualmenu.and.cursorarrow", "Right Click"};
    case ExecutionType::middleClick: return {"m.circle", "Middle Click"};
    case ExecutionType::onlyMoveCursor: return {"cursorarrow.motionlines", "Move"};
    case ExecutionType::clickAndReturn: return {"cursorarrow.motionlines.click", "Click and Return"};
    case ExecutionType::tripleClick: return {"3.circle", "Triple Click"};
    case ExecutionType::clickStartMatch: return {"arrow.left.to.line", "Click Start of Match"};
    case ExecutionType::clickEndMatch: return {"arrow.right.to.line", "Click End of Match"};
    case ExecutionType::clickReturnClick:
      return {"cursorarrow.motionlines.click", "Click and Return", IconTint::systemYellow};
    case ExecutionType::doubleClickCopy: return {"doc.on.doc", "Double Click and Copy"};
    case ExecutionType::tripleClickCopy: return {"doc.on.doc.fill", "Triple Click and Copy", IconTint::systemYellow};
  }
  return {"text.magnifyingglass", "Search"};
}

}  // namespace quintrel
