// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/pictures.h"
#include "controls/volume.h"
#include "pages/generator_page.h"
#include "app/sweep_build.h"
#include "pages/sine_page.h"
#include "pages/sweep_page.h"
#include "sound/model/sound_output.h"
#include "widgets/scroll_bar.h"

MainWindow::MainWindow(SoundOutput& player, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), player_(player), dialogs_(dialogs), saver_(dialogs) {
  setObjectName("Form1");
  setWindowTitle("Kvintala");
  setWindowIcon(SineIcon());
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  // The face this resolves to on Linux (Arial's metrics) runs about 5 % wider
  // than the layout's boxes were measured for: narrowed, the longest captions
  // fit their boxes.
  font.setStretch(95);
  setFont(font);
  // Single fixed border: system menu and minimise only, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  CreateControls();
  // Drop-down menus are windows of their own and do not inherit the font.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setFont(font);
  SetTabOrder();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  ShowVolumeCaption(tr("Hangerő"));
  image_ = std::make_unique<WaveImage>();
  WriteHeaderTemplate(*image_);
  BuildSignal(sine_->Signal(sampleRate_).signal);
  // Bound after the start values are in place: loading them runs no handler.
  ConnectControls();
  sine_->FocusOrder().front()->setFocus();
  qApp->installEventFilter(this);  // key preview
  // Told on the player's thread; each state is shown here, in the window's
  // own thread, in the order it came.
  player_.SetOutputPathListener([this](const OutputPath& path) {
    QMetaObject::invokeMethod(this, [this, path] { OutputPathChanged(path); }, Qt::QueuedConnection);
  });
}

MainWindow::~MainWindow() {
  player_.SetOutputPathListener(nullptr);
  qApp->removeEventFilter(this);
  player_.Stop();  // before the images go
  sweepBuild_.reset();
}

void MainWindow::ConnectControls() {
  connect(pageTabs_, &QTabWidget::currentChanged, this, &MainWindow::Regenerate);
  for (GeneratorPage* page : pages_) {
    connect(page, &GeneratorPage::RebuildWanted, this, &MainWindow::Regenerate);
    connect(page, &GeneratorPage::RewriteWanted, this, [this, page] { Rewrite(*page); });
  }
  connect(sweep_, &SweepPage::HoldWanted, this, &MainWindow::HoldFrequency);
  heardTimer_.setInterval(50);
  connect(&heardTimer_, &QTimer::timeout, this, &MainWindow::ShowHeardFrequency);
  connect(speaker_, &QToolButton::clicked, this, &MainWindow::SpeakerClicked);
  connect(volumeSlider_, &QScrollBar::valueChanged, this, [this] { volume_->SliderMoved(); });
}

bool MainWindow::isLooping() const { return speaker_->isChecked(); }

GeneratorPage* MainWindow::ActivePage() const { return static_cast<GeneratorPage*>(pageTabs_->currentWidget()); }

void MainWindow::SetSpeakerPicture(int index) {
  speaker_->setIcon(speakerPictures_.value(index));
  speaker_->setProperty("ImageIndex", index);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: the window sees every key before the control with the focus.
  // A key is delivered first to the focus widget and then, if ignored, to its
  // parents; acting only at the focus widget sees each key once.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget == first && widget->window() == this) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (MenuKey(key)) return true;
      ActivePage()->PreviewKey(key->key(), key->modifiers());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  player_.Stop();
  event->accept();
}

// The volume slider follows the stream's volume each time the window becomes
// active: a change made meanwhile in the desktop's sound settings shows.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) volume_->WindowActivated(isActiveWindow());
}

std::span<std::int16_t> MainWindow::Scratch(std::size_t samples) {
  scratch_.resize(WaveImage::kMaxDataLength / 2);
  return std::span<std::int16_t>(scratch_).first(std::min(samples, scratch_.size()));
}

// The word's letters one under another: a vertical caption in any language.
// The column is 8 pixels wide, as the Hungarian word's letters need; a wider
// letter (an English "m") widens it towards the slider, 15 pixels away.
void MainWindow::ShowVolumeCaption(const QString& word) {
  QStringList letters;
  int widest = 0;
  for (const QChar letter : word) {
    letters << letter;
    widest = std::max(widest, volumeCaption_->fontMetrics().horizontalAdvance(letter));
  }
  volumeCaption_->setText(letters.join(u'\n'));
  if (widest > volumeCaption_->width()) volumeCaption_->resize(std::min(widest, 13), volumeCaption_->height());
}
