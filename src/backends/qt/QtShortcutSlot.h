#pragma once

#include <QKeySequenceEdit>
#include <QLayout>
#include <QSettings>

#include "backends/qt/QtControl.h"
#include "ports/ShortcutRecorderSlot.h"

namespace quintrel {

// Holds the recorder field of a named global shortcut. What the user records is kept in the
// shortcuts file of the configuration folder, under the shortcut's name, where the key grab
// reads it.
class QtShortcutSlot : public QtControlBase<ShortcutRecorderSlot> {
 public:
  explicit QtShortcutSlot(QWidget* holder) : QtControlBase(holder) {}
  void addShortcutRecorder(const std::string& shortcutName) override {
    auto* recorder = new QKeySequenceEdit(widget_);
    recorder->setObjectName(QString::fromStdString(shortcutName));
    const QString key = QStringLiteral("shortcuts/") + QString::fromStdString(shortcutName);
    recorder->setKeySequence(QKeySequence(QSettings().value(key).toString()));
    QObject::connect(recorder, &QKeySequenceEdit::editingFinished, recorder, [recorder, key] {
      QSettings().setValue(key, recorder->keySequence().toString());
    });
    widget_->layout()->addWidget(recorder);
  }
};

}  // namespace quintrel
