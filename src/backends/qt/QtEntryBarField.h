#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

#include "ports/EntryBarKeyEvent.h"
#include "ports/EntryBarSearchField.h"

namespace quintrel {

// The entry bar's search field. Every key press first goes to `keyFilter` (the bar's key
// monitor), which answers the key to type or nothing to swallow it.
class QtEntryBarField : public QLineEdit, public EntryBarSearchField {
 public:
  using KeyFilter = std::function<std::optional<EntryBarKeyEvent>(const EntryBarKeyEvent&)>;
  using FlagsFilter = std::function<void(const EntryBarKeyEvent&)>;

  QtEntryBarField();
  void setKeyFilters(KeyFilter keys, FlagsFilter flags) {
    keys_ = std::move(keys);
    flags_ = std::move(flags);
  }

  void setEvents(EntryBarSearchFieldEvents* events) override { events_ = events; }
  std::string text() const override { return QLineEdit::text().toStdString(); }
  void setText(const std::string& text) override;
  EntryBarTextRange selectedRange() const override;
  void setSelectedRange(const EntryBarTextRange& range) override;
  void makeFirstResponder() override { setFocus(Qt::OtherFocusReason); }

  // The bar's view of a Qt key press: the key's code on the program's keyboard, its text and
  // the modifiers held.
  static EntryBarKeyEvent translate(const QKeyEvent& event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  EntryBarSearchFieldEvents* events_ = nullptr;
  KeyFilter keys_;
  FlagsFilter flags_;
  bool settingText_ = false;
};

}  // namespace quintrel
