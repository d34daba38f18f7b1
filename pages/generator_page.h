// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A generator page: one tab of the main window.  It builds its own controls,
// handles their events and says which signal it selects; it knows nothing of
// the window, which rebuilds the loop when a page asks and tells every page
// what it built.  The signal is never stored apart from the controls: every
// call of Signal reads them afresh.
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "pages/page_signal.h"

class GeneratorPage : public QWidget {
  Q_OBJECT
public:
  // `name` is the page's object name ("TabSheet1" ...), by which screenshots
  // and tests find it.
  explicit GeneratorPage(const char* name);

  // The tab's caption.
  virtual QString Caption() const = 0;
  // The signal the controls select at this rate.  A page that checks what
  // was typed says what is wrong and hands the signal back refused.
  virtual PageSignal Signal(std::int32_t sampleRate) = 0;
  // Whether Signal would take what was typed, without a word to the user.
  virtual bool Accepts(std::int32_t /*sampleRate*/) const { return true; }
  // Every control back to its start value.  Setting a control runs its own
  // handler only when the value changes, so a page may ask for a rebuild here.
  virtual void Reset() = 0;
  // The rate changed: values that must stay below half the rate are held
  // there.  The window rebuilds afterwards.
  virtual void FitRate(std::int32_t /*sampleRate*/) {}
  // The loop was just built from `signal`, whichever page selected it.
  virtual void ShowBuilt(const synth::Signal& /*signal*/, std::int32_t /*sampleRate*/) {}
  // Sees each key before the control with the focus while this page shows;
  // the key goes on to that control all the same.
  virtual void PreviewKey(int /*key*/, Qt::KeyboardModifiers /*modifiers*/) {}
  // The controls that take the focus, in tab order.
  virtual QList<QWidget*> FocusOrder() const = 0;

signals:
  // The loop is to be built anew from Signal.
  void RebuildWanted();
  // Signal's samples changed at the same length: they are rewritten in place
  // and the loop plays on (the sine's frequency).
  void RewriteWanted();
};
