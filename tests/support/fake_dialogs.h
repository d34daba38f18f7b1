// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted Dialogs for window tests: no dialog is shown.
//
//   FakeDialogs dialogs;
//   dialogs.QueueOk("440");    // the next InputBox returns "440"
//   dialogs.QueueCancel();     // the one after that returns its default text
//   dialogs.QueueSaveAs("/tmp/x/a.wav");  // the next SaveFileName returns it
//   dialogs.QueueSaveCancel();            // the one after that returns ""
//   ... drive the window ...
//   EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: 12a"));
//
// Every message, InputBox and SaveFileName call is recorded.  An InputBox or
// SaveFileName call with no answer queued fails the test and answers as Cancel
// would.
// duringMessage, when set, runs while a message "is open", for tests that check
// the window's state at that moment.
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "widgets/dialogs.h"

class FakeDialogs final : public Dialogs {
public:
  struct InputCall {
    QWidget* parent = nullptr;
    QString caption;
    QString prompt;
    QString defaultText;
  };

  struct SaveCall {
    QWidget* parent = nullptr;
    QString caption;
    QString startPath;
    QString filter;
  };

  void QueueOk(const QString& text) { answers_.emplace_back(text); }
  void QueueSaveAs(const QString& path) { saveAnswers_.emplace_back(path); }
  void QueueSaveCancel() { saveAnswers_.emplace_back(QString()); }
  void QueueCancel() { answers_.emplace_back(std::nullopt); }
  size_t PendingAnswers() const { return answers_.size(); }

  void ShowMessage(QWidget* parent, const QString& text) override {
    messages.push_back(text);
    messageParents.push_back(parent);
    if (duringMessage) duringMessage(text);
  }

  QString InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& defaultText) override {
    inputs.push_back({parent, caption, prompt, defaultText});
    if (answers_.empty()) {
      ADD_FAILURE() << "InputBox \"" << prompt.toStdString() << "\" with no answer queued";
      return defaultText;
    }
    const std::optional<QString> answer = answers_.front();
    answers_.pop_front();
    return answer.value_or(defaultText);
  }

  QString SaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                       const QString& filter) override {
    saves.push_back({parent, caption, startPath, filter});
    if (saveAnswers_.empty()) {
      ADD_FAILURE() << "SaveFileName \"" << startPath.toStdString() << "\" with no answer queued";
      return {};
    }
    const QString answer = saveAnswers_.front();
    saveAnswers_.pop_front();
    return answer;
  }

  std::vector<QString> messages;
  std::vector<QWidget*> messageParents;
  std::vector<InputCall> inputs;
  std::vector<SaveCall> saves;
  std::function<void(const QString& text)> duringMessage;

private:
  std::deque<std::optional<QString>> answers_;  // nullopt: Cancel
  std::deque<QString> saveAnswers_;             // empty: Cancel
};
