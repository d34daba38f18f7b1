// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line edit with a key-press hook that sees each typed character before the
// box does, as a classic desktop edit's key-press filter would.
//
// Guarantees:
// - The hook gets every character typed into the box: printable characters,
//   Backspace as character 8, and Ctrl+letter as its control character 1..26
//   (Ctrl+A is 1, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24), also where the keyboard
//   reports the letter rather than the control character.
// - Setting the key to QChar(0) makes the box ignore that key entirely (a
//   refused Ctrl+V pastes nothing).  Leaving it unchanged lets the box handle
//   the key as usual; changing it to another character types that character
//   instead (Backspace for 8).
// - Keys that type nothing bypass the hook: arrows, Home, End, Delete, Insert,
//   Tab, function keys, modifiers alone.  Enter and Escape bypass it as well,
//   so that a dialog keeps its default and cancel buttons.
// - Paste through the context menu or a drop is not filtered.
// - Without a hook the box behaves as a plain QLineEdit.
#include <QLineEdit>
#include <functional>

// A key-press hook for a box of whole numbers: digits and Backspace only, and
// Ctrl+A, which selects the entry so that what is typed next replaces it; any
// other key that types (Ctrl+V too) changes nothing.
void DigitsOnly(QChar& key);

class Edit : public QLineEdit {
  Q_OBJECT
public:
  using KeyPressHook = std::function<void(QChar& key)>;

  explicit Edit(QWidget* parent = nullptr) : QLineEdit(parent) {}

  void SetKeyPressHook(KeyPressHook hook) { keyPressHook_ = std::move(hook); }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  KeyPressHook keyPressHook_;
};
