/*
 * Turns an alert request into a Qt message box, runs it until the user answers and reports the
 * pressed button and the state of the suppression box. Buttons are added in the order of the
 * titles, so the index in the response is also the index of the title; an empty list of titles
 * becomes a single OK at index 0. It all happens inside one blocking call.
 */
#include "backends/qt/QtAlertPresenter.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace quintrel {

AlertResponse QtAlertPresenter::runModal(const AlertRequest& request) {
  QMessageBox box;
  box.setObjectName("alert");
  box.setWindowTitle(QStringLiteral("Quintrel"));
  box.setText(QString::fromStdString(request.message));
  box.setInformativeText(QString::fromStdString(request.informativeText));
  box.setIcon(request.style == AlertStyle::informational ? QMessageBox::Information
              : request.style == AlertStyle::critical    ? QMessageBox::Critical
                                                         : QMessageBox::Warning);
  std::vector<QPushButton*> buttons;
  const std::vector<std::string> titles =
      request.buttonTitles.empty() ? std::vector<std::string>{"OK"} : request.buttonTitles;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // The first button is the default one; the others keep their order after it.
    const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
    buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
  }
  box.setDefaultButton(buttons.front());
  // The last button also answers Escape: with three titles, Escape reports index 2. Qt makes a
  // lone button the escape button by itself.
  if (buttons.size() > 1) box.setEscapeButton(buttons.back());
  if (request.showsSuppressionCheckbox) {
    box.setCheckBox(new QCheckBox(QStringLiteral("Do not show this message again")));
  }
  // The hook must come before exec(), which returns only once the box is closed.
  if (willRun_) willRun_(box);
  box.exec();

  AlertResponse response;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i]) response.button = i;
  }
  response.suppressionChecked = box.checkBox() && box.checkBox()->isChecked();
  return response;
}

}  // namespace quintrel
