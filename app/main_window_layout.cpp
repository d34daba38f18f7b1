// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the main window at the pixel positions of its design: the page
// tabs, the volume column with the speaker button, and the menus.  Each page
// places its own controls (pages/).
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "app/pictures.h"
#include "controls/volume.h"
#include "controls/volume_tooltip.h"
#include "pages/choice_page.h"
#include "pages/dual_sine_page.h"
#include "pages/sine_page.h"
#include "pages/square_page.h"
#include "pages/sweep_page.h"
#include "widgets/page_control.h"
#include "widgets/placement.h"
#include "widgets/scroll_bar.h"

// Builds the window's fixed frame: one client area with the page tabs on the left, the volume
// column on the right and the menu bar above. Tabs and pages come first, then the volume column,
// then the menus, and the controls that other methods need later are kept in members. Positions
// are absolute within the 342 x 154 client: the tabs end at x 309, where the dividing line begins,
// and the slider ends at x 342. SetTabOrder walks the pages and the slider, so it can run only
// after CreateControls has made them.
void MainWindow::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(342, 154);
  setCentralWidget(client);
  Place(new QFrame(client), "Bevel1", {0, 0, 342, 2})->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  pageTabs_ = Place(new PageControl(client), "PageControl1", {0, 12, 309, 142});
  AddPages();
  CreateVolumeColumn(client);
  CreateMenu();
}

// The table of pages: a page is one line here and a class of its own.
void MainWindow::AddPages() {
  // These two pages are also kept under their own types, since other methods need more of them
  // than GeneratorPage offers. The pages are made without a parent; addTab gives them one, and
  // with it an owner. The order of pages_ is the order of the tabs, of the reset and of the
  // keyboard focus.
  sine_ = new SinePage(dialogs_);
  sweep_ = new SweepPage(dialogs_);
  pages_ = {sine_, new NoisePage, new DualSinePage(dialogs_), new ImpulsePage, new SquarePage, sweep_};
  for (GeneratorPage* page : pages_) pageTabs_->addTab(page, page->Caption());
}

void MainWindow::CreateVolumeColumn(QWidget* client) {
  Place(new QFrame(client), "Bevel2", {309, 3, 2, 151})->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  volumeCaption_ = MakeLabel(client, "Label7", QString(), {313, 18, 8, 93}, Qt::AlignHCenter);

  auto* toolBar = Place(new QWidget(client), "ToolBar1", {311, 120, 32, 34});
  // SetSpeakerPicture is called with positions in this list: 0 when the button is up, 1 while
  // playing, 2 when no sound reaches a device. The list and the button must both exist before the
  // first call below.
  speakerPictures_ = {QIcon(SpeakerPicture(false)), QIcon(SpeakerPicture(true)), QIcon(SilentSpeakerPicture())};
  speaker_ = Place(new QToolButton(toolBar), "ToolButton1", {0, 2, 32, 32});
  // The checked state records whether the user wants sound; SpeakerClicked and ShowSpeakerState
  // both read it.
  speaker_->setCheckable(true);
  speaker_->setFocusPolicy(Qt::NoFocus);
  speaker_->setAutoRaise(true);
  speaker_->setIconSize(QSize(24, 24));
  speaker_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetSpeakerPicture(0);

  volumeSlider_ = Place(new ScrollBar(Qt::Vertical, client), "ScrollBar2", {326, 4, 16, 117});
  volumeSlider_->setRange(0, 255);
  volumeSlider_->setSingleStep(1);
  volumeSlider_->setPageStep(15);
  volumeSlider_->setValue(0);
  volumeSlider_->setToolTip(VolumeToolTip(0));
  // Made last, when the slider has its range and starting value. As a member, volume_ is destroyed
  // before the window's base class deletes the slider it was given.
  volume_ = std::make_unique<VolumeControl>(*volumeSlider_, player_);
}

namespace {

// The menu owns the new item, so callers keep the pointer only when they need it later.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  return item;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  return menu;
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(name);
  return submenu;
}

// Checkable items of which one is checked, each carrying its value as data.
struct Choice {
  const char* name;
  QString caption;
  QVariant value;
};

// `checked` is a position in `choices`, not a value, and must lie within the list. The group is
// exclusive by Qt's default, so checking one item unchecks the others. `owner` owns the group,
// while the menu owns the items.
QActionGroup* AddChoices(QMenu* menu, QObject* owner, const std::vector<Choice>& choices, int checked) {
  auto* group = new QActionGroup(owner);
  for (const Choice& choice : choices) {
    QAction* item = AddItem(menu, choice.name, choice.caption);
    item->setCheckable(true);
    item->setData(choice.value);
    group->addAction(item);
  }
  group->actions().at(checked)->setChecked(true);
  return group;
}

}  // namespace

void MainWindow::CreateMenu() {
  menuBar()->setObjectName("MainMenu1");
  CreateProgramMenu();
  CreateSettingsMenu();
  CreateHelpMenu();
}

void MainWindow::CreateProgramMenu() {
  programMenu_ = AddMenu(menuBar(), "Program1", tr("Program"));
  QAction* reset = AddItem(programMenu_, "Alaphelyzet1", tr("Alaphelyzet"));
  reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  QAction* save = AddItem(programMenu_, "MentsWAVfjlknt1", tr("Mentés WAV-fájlként…"));
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  quit_ = AddItem(programMenu_, "Kilps1", tr("Kilépés"));
  quit_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(reset, &QAction::triggered, this, &MainWindow::ResetSignals);
  connect(save, &QAction::triggered, this, &MainWindow::SaveWave);
  connect(quit_, &QAction::triggered, this, &MainWindow::Quit);
}

void MainWindow::CreateSettingsMenu() {
  QMenu* settings = AddMenu(menuBar(), "Belltsok1", tr("Beállítások"));
  stayOnTop_ = AddItem(settings, "MindgFll1", tr("Mindíg Fölül"));
  stayOnTop_->setCheckable(true);
  connect(stayOnTop_, &QAction::triggered, this, &MainWindow::ToggleStayOnTop);

  QMenu* rates = AddSubmenu(settings, "Mintavtelifrekvencia1", tr("Mintavételi frekvencia"));
  // Position 1 is 48000 Hz, matching the initial value of sampleRate_; nothing is applied here, so
  // the two must be changed together.
  rateItems_ = AddChoices(rates, this,
                          {{"N44100Hz1", "44100 Hz", 44100}, {"N48000Hz1", "48000 Hz", 48000},
                           {"N96000Hz1", "96000 Hz", 96000}},
                          1);
  // `triggered` comes from the user's choice, not from setChecked. ChooseSampleRate can therefore
  // check the matching item itself, as it does on a reset, without being called again.
  connect(rateItems_, &QActionGroup::triggered, this,
          [this](QAction* item) { ChooseSampleRate(item->data().toInt()); });

  QMenu* channels = AddSubmenu(settings, "Csatorna1", tr("Csatorna"));
  // The enum travels as an int in the item's data; ChooseChannels compares it in that form.
  // Position 0 matches the initial channels_.
  channelItems_ = AddChoices(channels, this,
                             {{"Mindktcsatorna1", tr("Mindkét csatorna"), int(OutputChannels::Both)},
                              {"Balcsatorna1", tr("Bal csatorna"), int(OutputChannels::Left)},
                              {"Jobbcsatorna1", tr("Jobb csatorna"), int(OutputChannels::Right)}},
                             0);
  connect(channelItems_, &QActionGroup::triggered, this,
          [this](QAction* item) { ChooseChannels(OutputChannels(item->data().toInt())); });

  QAction* output = AddItem(settings, "Hangkimenet1", tr("Hangkimenet…"));
  connect(output, &QAction::triggered, this, &MainWindow::ShowOutputWindow);
}

void MainWindow::CreateHelpMenu() {
  QMenu* help = AddMenu(menuBar(), "Sg1", tr("Súgó"));
  QAction* use = AddItem(help, "Hasznlat1", tr("Használat"));
  QAction* log = AddItem(help, "Napl1", tr("Napló"));
  help->addSeparator()->setObjectName("N1");
  QAction* about = AddItem(help, "Nvjegy1", tr("Névjegy"));
  connect(use, &QAction::triggered, this, &MainWindow::ShowHelp);
  connect(log, &QAction::triggered, this, &MainWindow::ShowChangeLog);
  connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::SetTabOrder() {
  // The pages come first (the page control itself is no tab stop), then the
  // volume slider; the speaker button, labels and speed buttons take no focus.
  QList<QWidget*> order;
  for (const GeneratorPage* page : pages_) order += page->FocusOrder();
  order += volumeSlider_;
  // Links neighbours pair by pair from the front: for A, B and the slider, first A to B, then B to
  // the slider.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}
