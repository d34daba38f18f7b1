// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/pictures.h"
#include "controls/volume.h"
#include "synth/dual_sine_page.h"
#include "synth/square_page.h"
#include "widgets/click_label.h"
#include "widgets/dialogs.h"
#include "widgets/edit.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "sound/sound_output.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"

TForm1::TForm1(SoundOutput& player, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), player_(player), dialogs_(dialogs), Saver(dialogs) {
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
  CreatePagesAndControls();
  // Drop-down menus are windows of their own and do not inherit the font.
  for (QMenu* menu : MainMenu1->findChildren<QMenu*>()) menu->setFont(font);
  SetTabOrder();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  FormCreate();
  // Bound after the start values are in place: loading them runs no handler.
  ConnectHandlers();
  ScrollBar1->setFocus();
  qApp->installEventFilter(this);  // key preview
  // Told on the player's thread; each state is shown here, in the window's
  // own thread, in the order it came.
  player_.SetOutputPathListener([this](const OutputPath& path) {
    QMetaObject::invokeMethod(this, [this, path] { OutputPathChanged(path); }, Qt::QueuedConnection);
  });
}

TForm1::~TForm1() {
  player_.SetOutputPathListener(nullptr);
  qApp->removeEventFilter(this);
  player_.Stop();  // before the image goes
}

void TForm1::FormCreate() {
  Label7->setText(QStringList{"H", "a", "n", "g", "e", "r", "ő"}.join(QChar('\n')));
  SampleRate = 48000;
  WaveImage = std::make_unique<::WaveImage>();
  WriteHeaderTemplate(*WaveImage);
  BuildSine();
}

void TForm1::CreatePagesAndControls() {
  FrequencyControl::Sine& sine = *this;
  frequency_ = std::make_unique<FrequencyControl>(
      FrequencyControl::Widgets{ScrollBar1, Label1, StaticText1, StaticText2}, sine, dialogs_);
  volume_ = std::make_unique<VolumeControl>(*ScrollBar2, player_);
  dualSine_ = std::make_unique<DualSinePage>(DualSinePage::Widgets{Edit1, Edit2, UpDown1, Label6}, dialogs_);
  square_ = std::make_unique<SquarePage>(SquarePage::Widgets{SpinEdit1, SpinEdit2, CheckBox1, Label11});
}

void TForm1::ConnectHandlers() {
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::Hangot);
  for (RadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
    connect(b, &RadioButton::Click, this, &TForm1::Hangot);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::Hangot);
  connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
  connect(Kilps1, &QAction::triggered, this, &TForm1::Kilps1Click);
  connect(Alaphelyzet1, &QAction::triggered, this, &TForm1::Alaphelyzet1Click);
  connect(MentsWAVfjlknt1, &QAction::triggered, this, &TForm1::MentsWAVfjlknt1Click);
  connect(MindgFll1, &QAction::triggered, this, &TForm1::MindgFll1Click);
  connect(N44100Hz1, &QAction::triggered, this, &TForm1::N44100Hz1Click);
  connect(N48000Hz1, &QAction::triggered, this, &TForm1::N48000Hz1Click);
  connect(N96000Hz1, &QAction::triggered, this, &TForm1::N96000Hz1Click);
  connect(Mindktcsatorna1, &QAction::triggered, this, [this] { ChooseChannels(Mindktcsatorna1, OutputChannels::Both); });
  connect(Balcsatorna1, &QAction::triggered, this, [this] { ChooseChannels(Balcsatorna1, OutputChannels::Left); });
  connect(Jobbcsatorna1, &QAction::triggered, this, [this] { ChooseChannels(Jobbcsatorna1, OutputChannels::Right); });

  Edit1->SetKeyPressHook([this](QChar& key) { Edit1KeyPress(key); });
  Edit2->SetKeyPressHook([this](QChar& key) { Edit2KeyPress(key); });
  connect(UpDown1, &UpDown::Click, this, &TForm1::UpDown1Click);
  connect(SpinEdit1, &SpinEdit::Change, this, &TForm1::SpinEdit1Change);
  connect(SpinEdit2, &SpinEdit::Change, this, &TForm1::SpinEdit2Change);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);

  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
  connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2Change);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(Label1, &ClickLabel::Click, this, &TForm1::Label1Click);
  connect(Label2, &ClickLabel::Click, this, &TForm1::Label2Click);
  connect(StaticText1, &ClickLabel::Click, this, &TForm1::StaticText1Click);
  connect(StaticText2, &ClickLabel::Click, this, &TForm1::StaticText2Click);
}

bool TForm1::isLooping() const { return ToolButton1->isChecked(); }

void TForm1::SetSpeakerPicture(int index) {
  ToolButton1->setIcon(ImageList1.value(index));
  ToolButton1->setProperty("ImageIndex", index);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: the window sees every key before the control with the focus.
  // A key is delivered first to the focus widget and then, if ignored, to its
  // parents; acting only at the focus widget sees each key once.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget == first && widget->window() == this) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (MenuKey(key)) return true;
      FormKeyDown(key->key(), key->modifiers());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  player_.Stop();
  event->accept();
}

std::span<std::int16_t> TForm1::Scratch(std::size_t samples) {
  scratch_.resize(WaveImage::kMaxDataLength / 2);
  return std::span<std::int16_t>(scratch_).first(std::min(samples, scratch_.size()));
}

void TForm1::WriteSamples(std::span<const std::int16_t> samples) {
  WaveImage->Seek(WaveImage::kHeaderSize);
  WaveImage->WriteSamples(samples);
}
