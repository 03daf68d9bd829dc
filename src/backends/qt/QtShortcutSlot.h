#pragma once

#include <QKeySequenceEdit>
#include <QLayout>
#include <QSettings>
#include <functional>
#include <string>

#include "backends/qt/QtControl.h"
#include "ports/ShortcutRecorderSlot.h"

namespace quintrel {

// Holds the recorder field of a named global shortcut. What the user records is kept in the
// program's Qt settings file under the shortcut's name ("Ctrl+Alt+S"), and handed to `recorded`,
// which gives the key grab its new keys.
class QtShortcutSlot : public QtControlBase<ShortcutRecorderSlot> {
 public:
  using Recorded = std::function<void(const std::string& name, const std::string& keys)>;

  QtShortcutSlot(QWidget* holder, Recorded recorded)
      : QtControlBase(holder), recorded_(std::move(recorded)) {}
  void addShortcutRecorder(const std::string& shortcutName) override {
    auto* recorder = new QKeySequenceEdit(widget_);
    recorder->setObjectName(QString::fromStdString(shortcutName));
    recorder->setKeySequence(QKeySequence(QString::fromStdString(recordedKeys(shortcutName))));
    QObject::connect(recorder, &QKeySequenceEdit::editingFinished, recorder,
                     [this, recorder, shortcutName] {
                       const QString keys = recorder->keySequence().toString();
                       QSettings().setValue(settingsKey(shortcutName), keys);
                       if (recorded_) recorded_(shortcutName, keys.toStdString());
                     });
    widget_->layout()->addWidget(recorder);
  }

  // What was recorded for a shortcut; empty when nothing was.
  static std::string recordedKeys(const std::string& shortcutName) {
    return QSettings().value(settingsKey(shortcutName)).toString().toStdString();
  }

 private:
  static QString settingsKey(const std::string& shortcutName) {
    return QStringLiteral("shortcuts/") + QString::fromStdString(shortcutName);
  }

  Recorded recorded_;
};

}  // namespace quintrel
