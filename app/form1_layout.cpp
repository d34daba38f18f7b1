// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the main window, at the pixel positions of its design: the
// window is a fixed-size dialog-like form, so nothing here uses layouts.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/form1.h"
#include "app/pictures.h"
#include "controls/scales/frequency_scale.h"
#include "controls/volume_tooltip.h"
#include "widgets/click_label.h"
#include "widgets/edit.h"
#include "widgets/group_box.h"
#include "widgets/page_control.h"
#include "widgets/radio_button.h"
#include "widgets/scroll_bar.h"
#include "widgets/spin_edit.h"
#include "widgets/up_down.h"

namespace {

// Builds the widgets of TForm1 and gives them their start values. CreateControls runs the other
// Create methods: the outer controls come first because they make the tab pages on which the page
// methods then place their controls, and the menu comes last. The small helpers name, place and
// style a widget and hand it back for storing in a member. Nearly all start values are set before
// ConnectHandlers binds the form, so texts, ticks and positions that depend on one another have to
// be given matching values here by hand. SetTabOrder needs all the controls and runs after
// CreateControls.
QFont CourierNew(int pixels, bool bold = false) {
  QFont font("Courier New");
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Returns the pointer with its own type, so a call can wrap a new expression and assign straight
// to a typed member. The coordinates are relative to the widget's parent: the client area, a page
// or a group box.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

// The alignment argument carries just the horizontal part. AlignTop is added here because a QLabel
// otherwise centres its text vertically, which would shift captions in boxes taller than a line.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(caption, parent);
  label->setAlignment(alignment | Qt::AlignTop);
  return Place(label, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  return Place(new GroupBox(caption, parent), name, geometry.x(), geometry.y(), geometry.width(),
               geometry.height());
}

// Sets no geometry: the caller passes the result through Place, which gives it the same object
// name again.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  button->setObjectName(name);
  return button;
}

ClickLabel* MakeClickLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new ClickLabel(caption, parent);
  label->setObjectName(name);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

// The page is made without a parent; addTab hands it to the tab widget, which then owns it. Tab
// indexes follow the order of the calls, so TabSheet1 is index 0 and TabSheet5 is index 4.
QWidget* MakePage(QTabWidget* pages, const char* name, const QString& caption) {
  auto* page = new QWidget;
  page->setObjectName(name);
  pages->addTab(page, caption);
  return page;
}

}  // namespace

void TForm1::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  // The positions in this file are measured against this size. The constructor later puts a
  // SetFixedSize constraint on the window's layout, so the window takes its size from this area
  // plus the menu bar.
  client->setFixedSize(342, 154);
  setCentralWidget(client);
  CreateOuterControls(client);
  CreateSinePage();
  CreateNoisePage();
  CreateDualSinePage();
  CreateImpulsePage();
  CreateSquarePage();
  CreateMenu();
}

void TForm1::CreateOuterControls(QWidget* client) {
  Bevel1 = Place(new QFrame(client), "Bevel1", 0, 0, 342, 2);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel2 = Place(new QFrame(client), "Bevel2", 309, 3, 2, 151);
  Bevel2->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  // Starts empty: FormCreate fills it with one letter per line, hence a box 8 pixels wide and 93
  // high.
  Label7 = MakeLabel(client, "Label7", QString(), {313, 18, 8, 93}, Qt::AlignHCenter);

  // Ends at x = 309, where Bevel2 begins, and at y = 12 + 142 = 154, the bottom of the client
  // area.
  PageControl1 = Place(new PageControl(client), "PageControl1", 0, 12, 309, 142);
  TabSheet1 = MakePage(PageControl1, "TabSheet1", "Szinusz");
  TabSheet2 = MakePage(PageControl1, "TabSheet2", "Zaj");
  TabSheet3 = MakePage(PageControl1, "TabSheet3", "Dual szinusz");
  TabSheet4 = MakePage(PageControl1, "TabSheet4", "Impulzus");
  TabSheet5 = MakePage(PageControl1, "TabSheet5", "Négyszög");

  ToolBar1 = Place(new QWidget(client), "ToolBar1", 311, 120, 32, 34);
  // The position in this list is the index SetSpeakerPicture takes: 0 and 1 are the two states of
  // SpeakerPicture, 2 is the silent speaker. The list must be filled before the call with 0 below,
  // since looking up a missing index yields an empty icon.
  ImageList1 = {QIcon(SpeakerPicture(false)), QIcon(SpeakerPicture(true)), QIcon(SilentSpeakerPicture())};
  ToolButton1 = Place(new QToolButton(ToolBar1), "ToolButton1", 0, 2, 32, 32);
  // The checked state is itself the record of looping: isLooping reads it from the button, and no
  // separate flag is kept.
  ToolButton1->setCheckable(true);
  ToolButton1->setFocusPolicy(Qt::NoFocus);
  ToolButton1->setAutoRaise(true);
  ToolButton1->setIconSize(QSize(24, 24));
  ToolButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetSpeakerPicture(0);

  ScrollBar2 = Place(new ScrollBar(Qt::Vertical, client), "ScrollBar2", 326, 4, 16, 117);
  // A page step of 15 divides the range evenly: 255 / 15 = 17 page steps from one end to the
  // other.
  ScrollBar2->setRange(0, 255);
  ScrollBar2->setSingleStep(1);
  ScrollBar2->setPageStep(15);
  ScrollBar2->setValue(0);
  // Set by hand for the start value: no handler is connected yet, and setting a slider to the
  // value it already has signals no change.
  ScrollBar2->setToolTip(QString::fromStdString(VolumeToolTip(0)));
}

void TForm1::CreateSinePage() {
  ScrollBar1 = Place(new ScrollBar(Qt::Horizontal, TabSheet1), "ScrollBar1", 0, 98, 301, 16);
  // The range has to come before the value: a Qt slider starts with the range 0 to 99 and would
  // cut 566 down to 99.
  ScrollBar1->setRange(0, kSliderMax);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(10);
  // Sets the thumb and nothing else. The first tone is built from Label1's caption, so a new start
  // frequency needs both values changed together.
  ScrollBar1->setValue(566);

  GroupBox1 = MakeFrame(TabSheet1, "GroupBox1", " Frekvencia ", {6, 0, 289, 73});
  // Right-aligned in a box from 71 to 168, where Label2 begins, so the number stays against its
  // unit and grows to the left as digits are added.
  Label1 = Place(MakeClickLabel(GroupBox1, "Label1", "1000"), "Label1", 71, 12, 97, 32);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label1->setFont(CourierNew(32, true));
  Label2 = Place(MakeClickLabel(GroupBox1, "Label2", "Hz"), "Label2", 168, 12, 48, 32);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label2->setFont(CourierNew(32, true));
  SpeedButton1 = Place(MakeSpeedButton(GroupBox1, "SpeedButton1", "-"), "SpeedButton1", 72, 46, 72, 20);
  SpeedButton2 = Place(MakeSpeedButton(GroupBox1, "SpeedButton2", "+"), "SpeedButton2", 145, 46, 72, 20);
  for (QToolButton* b : {SpeedButton1, SpeedButton2}) b->setFont(CourierNew(21));

  StaticText1 = Place(MakeClickLabel(TabSheet1, "StaticText1", "fmin=20 Hz"), "StaticText1", 6, 76, 97, 17);
  // The right edge, 198 + 97 = 295, lines up with that of GroupBox1, 6 + 289.
  StaticText2 = Place(MakeClickLabel(TabSheet1, "StaticText2", "fmax=20000 Hz"), "StaticText2", 198, 76, 97, 17);
  for (ClickLabel* t : {StaticText1, StaticText2}) {
    t->setAlignment(Qt::AlignCenter);
    t->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    t->setFont(CourierNew(11));
  }
}

void TForm1::CreateNoisePage() {
  RadioGroup1 = MakeFrame(TabSheet2, "RadioGroup1", " Típus ", {6, 0, 289, 108});
  // The radio buttons are children of the page, not of the frame, so their positions count from
  // the page's corner. They are made after the frame because later siblings lie on top; made
  // earlier, they would be covered by it.
  RadioButton1 = Place(new RadioButton("Fehér", TabSheet2), "RadioButton1", 24, 24, 113, 17);
  RadioButton2 = Place(new RadioButton("Rózsaszín", TabSheet2), "RadioButton2", 24, 48, 113, 17);
  RadioButton3 = Place(new RadioButton("Barna", TabSheet2), "RadioButton3", 24, 72, 113, 17);
  RadioButton1->setChecked(true);
}

void TForm1::CreateDualSinePage() {
  GroupBox2 = MakeFrame(TabSheet3, "GroupBox2", " Összetevők ", {6, 0, 289, 108});
  Label3 = MakeLabel(GroupBox2, "Label3", "1. frekvencia (Hz):", {8, 18, 97, 13}, Qt::AlignRight);
  Label4 = MakeLabel(GroupBox2, "Label4", "2. frekvencia (Hz):", {8, 50, 97, 13}, Qt::AlignRight);
  Label5 = MakeLabel(GroupBox2, "Label5", "Amplitúdók aránya:", {8, 82, 97, 13}, Qt::AlignRight);
  Label6 = MakeLabel(GroupBox2, "Label6", "4:1", {112, 80, 32, 13}, Qt::AlignHCenter);
  Label6->setFont(CourierNew(16, true));
  Edit1 = Place(new Edit(GroupBox2), "Edit1", 112, 16, 57, 21);
  Edit2 = Place(new Edit(GroupBox2), "Edit2", 112, 48, 57, 21);
  // Five characters hold at most 99999; the limit bounds the length of the text and does not check
  // that it is a usable frequency.
  Edit1->setMaxLength(5);
  Edit2->setMaxLength(5);
  Edit1->setText("60");
  Edit2->setText("7000");
  UpDown1 = Place(new UpDown(GroupBox2), "UpDown1", 152, 76, 17, 25);
  UpDown1->SetRange(1, 9);
  // Has to agree with the start text "4:1" of Label6, which is set separately; the range is set
  // first so that 4 lies within it.
  UpDown1->SetPosition(4);
  // Runs Hangot, the handler that a page change also runs. As the button takes no focus, the caret
  // stays in the edit being typed in.
  SpeedButton3 = Place(MakeSpeedButton(GroupBox2, "SpeedButton3", "Ok"), "SpeedButton3", 200, 76, 57, 25);
}

void TForm1::CreateImpulsePage() {
  RadioGroup2 = MakeFrame(TabSheet4, "RadioGroup2", " 2 impulzus másodpercenként ", {6, 0, 289, 108});
  // Placed over the frame as on the noise page: children of the page, made after the frame.
  RadioButton4 = Place(new RadioButton("Pozitív", TabSheet4), "RadioButton4", 24, 24, 113, 17);
  RadioButton5 = Place(new RadioButton("Negatív", TabSheet4), "RadioButton5", 24, 48, 113, 17);
  RadioButton4->setChecked(true);
}

void TForm1::CreateSquarePage() {
  GroupBox3 = MakeFrame(TabSheet5, "GroupBox3", " Paraméterek ", {6, 0, 289, 108});
  Label8 = MakeLabel(GroupBox3, "Label8", "Pozitív félperiódus (minta):", {8, 18, 129, 13}, Qt::AlignRight);
  Label9 = MakeLabel(GroupBox3, "Label9", "Negatív félperiódus (minta):", {8, 50, 129, 13}, Qt::AlignRight);
  Label10 = MakeLabel(GroupBox3, "Label10", "Frekvencia:", {8, 82, 129, 13}, Qt::AlignRight);
  Label11 = MakeLabel(GroupBox3, "Label11", QString(), {140, 82, 81, 13}, Qt::AlignRight);
  Label11->setFont(CourierNew(11));
  SpinEdit1 = Place(new SpinEdit(GroupBox3), "SpinEdit1", 144, 16, 57, 22);
  SpinEdit2 = Place(new SpinEdit(GroupBox3), "SpinEdit2", 144, 48, 57, 22);
  // Both values are counts of samples. The start values give a period of 100 + 100 = 200 samples,
  // which at 48000 samples a second is 48000 / 200 = 240 Hz. The minimum of 1 keeps the period
  // from reaching zero.
  for (SpinEdit* s : {SpinEdit1, SpinEdit2}) {
    s->SetMaxLength(5);
    s->SetMinValue(1);
    s->SetMaxValue(48000);
    s->SetValue(100);
  }
  // Goes with the tick in CheckBox1 below. The toggled signal is not connected yet, so ticking the
  // box does not disable this edit by itself; change the two start states together.
  SpinEdit2->setEnabled(false);
  CheckBox1 = Place(new QCheckBox("Együtt", GroupBox3), "CheckBox1", 216, 18, 65, 17);
  CheckBox1->setChecked(true);
}

void TForm1::CreateMenu() {
  // The first call to menuBar creates the bar, and the main window owns it.
  MainMenu1 = menuBar();
  MainMenu1->setObjectName("MainMenu1");
  // The menu owns the action it creates. The object name is what findChild looks for, while the
  // caption is free to change.
  auto action = [this](QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  Program1 = MainMenu1->addMenu("Program");
  Program1->setObjectName("Program1");
  Alaphelyzet1 = action(Program1, "Alaphelyzet1", "Alaphelyzet");
  Alaphelyzet1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  MentsWAVfjlknt1 = action(Program1, "MentsWAVfjlknt1", "Mentés WAV-fájlként…");
  MentsWAVfjlknt1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Kilps1 = action(Program1, "Kilps1", "Kilépés");
  Kilps1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  Belltsok1 = MainMenu1->addMenu("Beállítások");
  Belltsok1->setObjectName("Belltsok1");
  MindgFll1 = action(Belltsok1, "MindgFll1", "Mindíg Fölül");
  MindgFll1->setCheckable(true);
  Mintavtelifrekvencia1 = Belltsok1->addMenu("Mintavételi frekvencia");
  Mintavtelifrekvencia1->setObjectName("Mintavtelifrekvencia1");
  // A QActionGroup is exclusive by default: checking one rate unchecks the one before.
  SampleRateGroup = new QActionGroup(this);
  N44100Hz1 = action(Mintavtelifrekvencia1, "N44100Hz1", "44100 Hz");
  N48000Hz1 = action(Mintavtelifrekvencia1, "N48000Hz1", "48000 Hz");
  N96000Hz1 = action(Mintavtelifrekvencia1, "N96000Hz1", "96000 Hz");
  for (QAction* a : {N44100Hz1, N48000Hz1, N96000Hz1}) {
    a->setCheckable(true);
    SampleRateGroup->addAction(a);
  }
  // Must match the initial SampleRate of 48000. setChecked emits toggled but not triggered, and
  // the rate handlers listen to triggered, so no rate change runs from here.
  N48000Hz1->setChecked(true);
  Csatorna1 = Belltsok1->addMenu("Csatorna");
  Csatorna1->setObjectName("Csatorna1");
  ChannelGroup = new QActionGroup(this);
  Mindktcsatorna1 = action(Csatorna1, "Mindktcsatorna1", "Mindkét csatorna");
  Balcsatorna1 = action(Csatorna1, "Balcsatorna1", "Bal csatorna");
  Jobbcsatorna1 = action(Csatorna1, "Jobbcsatorna1", "Jobb csatorna");
  for (QAction* a : {Mindktcsatorna1, Balcsatorna1, Jobbcsatorna1}) {
    a->setCheckable(true);
    ChannelGroup->addAction(a);
  }
  // Must match the initial value of channels_, OutputChannels::Both.
  Mindktcsatorna1->setChecked(true);
  Hangkimenet1 = action(Belltsok1, "Hangkimenet1", "Hangkimenet…");
  // Connected here and not in ConnectHandlers; this is harmless to the start-up order because
  // building the menu triggers no action.
  connect(Hangkimenet1, &QAction::triggered, this, &TForm1::Hangkimenet1Click);

  Sg1 = MainMenu1->addMenu("Súgó");
  Sg1->setObjectName("Sg1");
  Hasznlat1 = action(Sg1, "Hasznlat1", "Használat");
  Napl1 = action(Sg1, "Napl1", "Napló");
  N1 = Sg1->addSeparator();
  N1->setObjectName("N1");
  Nvjegy1 = action(Sg1, "Nvjegy1", "Névjegy");
  connect(Hasznlat1, &QAction::triggered, this, &TForm1::Hasznlat1Click);
  connect(Napl1, &QAction::triggered, this, &TForm1::Napl1Click);
  connect(Nvjegy1, &QAction::triggered, this, &TForm1::Nvjegy1Click);
}

void TForm1::SetTabOrder() {
  // The pages come first (the page control itself is no tab stop), then the
  // volume slider; the speaker button, labels and speed buttons take no focus.
  const QList<QWidget*> order = {ScrollBar1, RadioButton1, RadioButton2, RadioButton3,
                                 Edit1,      Edit2,        RadioButton4, RadioButton5,
                                 SpinEdit1,  SpinEdit2,    CheckBox1,    ScrollBar2};
  // Links neighbours pair by pair from the front, so 12 controls take 11 calls; the sequence
  // matters because a call moves its second widget to follow its first. Tab skips controls that
  // are hidden or disabled, so on the sine page it goes from ScrollBar1 straight to ScrollBar2.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}
