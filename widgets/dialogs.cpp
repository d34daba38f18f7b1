// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QVBoxLayout>

namespace {

constexpr int kInputMaxLength = 255;
constexpr int kInputMinWidth = 260;

// Qt's file dialog keeps its history, folder and column widths in the user's
// settings (~/.config/QtProject.conf) when it closes, and there is no option
// to stop it.  The program keeps nothing between runs and uses no settings of
// its own, so Qt's user settings are sent where no file can be made: a path
// under /dev/null, a file and never a folder, so even root cannot create it.
void KeepQtSettingsOutOfTheHome() {
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

class QtDialogsImpl final : public Dialogs {
public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox box(parent);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setIcon(QMessageBox::NoIcon);
    // The text quotes what the user typed; it must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

  QString InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& defaultText) override {
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* field = new QLineEdit(&dialog);
    field->setMaxLength(kInputMaxLength);
    field->setMinimumWidth(kInputMinWidth);
    field->setText(defaultText);
    field->selectAll();
    label->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    return dialog.exec() == QDialog::Accepted ? field->text() : defaultText;
  }

  QString SaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                       const QString& filter) override {
    KeepQtSettingsOutOfTheHome();
    QFileDialog dialog(parent, caption, startPath, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(startPath).suffix());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
  }
};

}  // namespace

Dialogs& QtDialogs() {
  static QtDialogsImpl dialogs;
  return dialogs;
}

void ShowWrongValue(Dialogs& dialogs, QWidget* parent, const QString& text) {
  dialogs.ShowMessage(parent, QCoreApplication::translate("Dialogs", "Nem megfelelő érték: %1").arg(text));
}
