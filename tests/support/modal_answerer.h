// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the modal dialogs that code under test opens, so that a test can
// drive the real QMessageBox / input box without a person.
//
//   ModalAnswerer answerer;
//   answerer.TypeAndOk("440");           // queue answers, in order
//   QString got = QtDialogs().InputBox(...);
//   EXPECT_EQ(answerer.Seen()[0].title, "Beállítás");
//
// A timer polls QApplication::activeModalWidget() while the dialog's own event
// loop runs, records what the dialog shows, then answers it.  The test fails
// instead of hanging: a modal dialog with no answer queued, or one that is
// still open `timeout` after it was answered, is recorded, reported with
// ADD_FAILURE and closed.  Answers still queued when the answerer is destroyed
// are reported too.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

// What a modal dialog showed when the answerer found it.
struct SeenDialog {
  QString title;
  QString text;           // a message box's text, or an input box's prompt
  QStringList buttons;    // button texts without mnemonics, in layout order
  bool hasField = false;  // an input line edit was found
  QString fieldText;      // the line edit's text as the dialog opened
  QString selectedText;   // the part of it that was selected
  int maxLength = 0;
  bool expected = true;   // false: no answer was queued for it
};

enum class ModalAction { Ok, Cancel, Escape, CloseBox };

struct ModalAnswer {
  std::optional<QString> typed;     // typed with QTest::keyClicks (Latin-1 only)
  std::optional<QString> replaced;  // set as the line edit's text
  ModalAction action = ModalAction::Ok;
};

class ModalAnswerer {
public:
  explicit ModalAnswerer(std::chrono::milliseconds timeout = std::chrono::seconds(5))
      : timeout_(timeout) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalAnswerer() {
    if (!answers_.empty())
      ADD_FAILURE() << answers_.size() << " queued dialog answer(s) never used";
  }
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  ModalAnswerer& Answer(ModalAnswer answer) {
    answers_.push_back(std::move(answer));
    return *this;
  }
  ModalAnswerer& PressOk() { return Answer({}); }
  ModalAnswerer& TypeAndOk(const QString& keys) { return Answer({keys, {}, ModalAction::Ok}); }
  ModalAnswerer& ReplaceAndOk(const QString& text) { return Answer({{}, text, ModalAction::Ok}); }
  ModalAnswerer& Cancel(std::optional<QString> typedFirst = {}) {
    return Answer({typedFirst, {}, ModalAction::Cancel});
  }
  ModalAnswerer& Escape(std::optional<QString> typedFirst = {}) {
    return Answer({typedFirst, {}, ModalAction::Escape});
  }
  ModalAnswerer& CloseBox(std::optional<QString> typedFirst = {}) {
    return Answer({typedFirst, {}, ModalAction::CloseBox});
  }

  const std::vector<SeenDialog>& Seen() const { return seen_; }
  size_t Pending() const { return answers_.size(); }

private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal == answered_ && modal->isVisible()) {
      if (sinceAnswered_.elapsed() > timeout_.count()) {
        ADD_FAILURE() << "dialog \"" << modal->windowTitle().toStdString()
                      << "\" still open after it was answered";
        ForceClose(modal);
      }
      return;
    }
    seen_.push_back(Look(modal));
    if (answers_.empty()) {
      seen_.back().expected = false;
      ADD_FAILURE() << "unexpected modal dialog \"" << seen_.back().title.toStdString()
                    << "\": " << seen_.back().text.toStdString();
      ForceClose(modal);
      return;
    }
    const ModalAnswer answer = answers_.front();
    answers_.pop_front();
    answered_ = modal;
    sinceAnswered_.start();
    Act(modal, answer);
  }

  static QLineEdit* Field(QWidget* modal) { return modal->findChild<QLineEdit*>(); }

  static SeenDialog Look(QWidget* modal) {
    SeenDialog seen;
    seen.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen.text = box->text();
    } else {
      for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
          seen.text = label->text();
          break;
        }
      }
    }
    if (auto* buttons = modal->findChild<QDialogButtonBox*>()) {
      for (QAbstractButton* button : buttons->buttons())
        seen.buttons << QString(button->text()).remove(u'&');
    }
    if (QLineEdit* field = Field(modal); field && field->isVisible()) {
      seen.hasField = true;
      seen.fieldText = field->text();
      seen.selectedText = field->selectedText();
      seen.maxLength = field->maxLength();
    }
    return seen;
  }

  void Act(QWidget* modal, const ModalAnswer& answer) {
    if (answer.typed || answer.replaced) {
      QLineEdit* field = Field(modal);
      if (!field) {
        ADD_FAILURE() << "dialog \"" << modal->windowTitle().toStdString() << "\" has no field";
        ForceClose(modal);
        return;
      }
      if (answer.replaced) field->setText(*answer.replaced);
      if (answer.typed) QTest::keyClicks(field, *answer.typed);
    }
    switch (answer.action) {
      case ModalAction::Ok: Press(modal, QDialogButtonBox::AcceptRole); break;
      case ModalAction::Cancel: Press(modal, QDialogButtonBox::RejectRole); break;
      case ModalAction::Escape: {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, Qt::Key_Escape);
        break;
      }
      case ModalAction::CloseBox: modal->close(); break;
    }
  }

  static void Press(QWidget* modal, QDialogButtonBox::ButtonRole role) {
    if (auto* buttons = modal->findChild<QDialogButtonBox*>()) {
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == role) {
          button->click();
          return;
        }
      }
    }
    ADD_FAILURE() << "dialog \"" << modal->windowTitle().toStdString()
                  << "\" has no button of role " << role;
    ForceClose(modal);
  }

  static void ForceClose(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    if (modal->isVisible()) modal->hide();
  }

  std::chrono::milliseconds timeout_;
  QTimer timer_;
  std::deque<ModalAnswer> answers_;
  std::vector<SeenDialog> seen_;
  QPointer<QWidget> answered_;
  QElapsedTimer sinceAnswered_;
};
