#pragma once
// A scripted Dialogs for window tests: no dialog is shown.
//
//   FakeDialogs dialogs;
//   dialogs.QueueOk("440");    // the next InputBox returns "440"
//   dialogs.QueueCancel();     // the one after that returns its default text
//   ... drive the window ...
//   EXPECT_THAT(dialogs.messages, ElementsAre("Nem megfelelő érték: 12a"));
//
// Every message and every InputBox call is recorded.  An InputBox call with no
// answer queued fails the test and returns the default text (as Cancel would).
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

  void QueueOk(const QString& text) { answers_.emplace_back(text); }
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

  std::vector<QString> messages;
  std::vector<QWidget*> messageParents;
  std::vector<InputCall> inputs;
  std::function<void(const QString& text)> duringMessage;

private:
  std::deque<std::optional<QString>> answers_;  // nullopt: Cancel
};
