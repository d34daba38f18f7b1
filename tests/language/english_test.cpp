// SPDX-License-Identifier: GPL-3.0-or-later
// The program on an English desktop: every text a user can see is English and
// whole (no Hungarian left, nothing cut off), in the window, its menus, its
// tooltips, its boxes and its other windows; and which desktops get which
// language.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <set>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/wave_file_name.h"
#include "controls/volume_tooltip.h"
#include "info/about_box.h"
#include "info/output_window.h"
#include "info/text_window.h"
#include "synth/core/impulse.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/find_part.h"
#include "tests/window/window_fixture.h"
#include "widgets/language.h"

// Failures print the text, not the UTF-16 units.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The Hungarian texts of the translation file that English writes otherwise
// ("Program" is the same in both and never counts).
const std::set<QString>& HungarianSources() {
  // Built once, on the first call, and shared by every later check. If the file cannot be opened
  // the set stays empty, which ExpectEnglish reports as a failure of its own.
  static const std::set<QString> sources = [] {
    std::set<QString> found;
    QFile file(KVINTALA_TS_FILE);
    if (!file.open(QIODevice::ReadOnly)) return found;
    QXmlStreamReader xml(&file);
    QString source;
    // readNextStartElement also returns false at the closing tag of the element it stands in, such
    // as the end of a message, so its result alone would stop the loop early. The atEnd test keeps
    // it going; atEnd is also true after a parse error, so a malformed file ends the loop too.
    while (xml.readNextStartElement() || !xml.atEnd()) {
      if (xml.isStartElement() && xml.name() == u"source") source = xml.readElementText().trimmed();
      else if (xml.isStartElement() && xml.name() == u"translation") {
        // The text of nested elements is taken along. By default readElementText treats a child
        // element as an error, which would end the reading there. The pairing relies on each
        // source standing before its translation.
        const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (!source.isEmpty() && translation != source) found.insert(source);
      } else {
        xml.readNext();
      }
    }
    return found;
  }();
  return sources;
}

// Hungarian: a letter English does not write, or a text of the translation
// file's Hungarian standing whole (or, for the longer ones, within).
bool LooksHungarian(const QString& text) {
  // One such letter is enough, whatever the rest of the text says. The static keeps the pattern
  // from being compiled again for each text.
  static const QRegularExpression accented(QString::fromUtf8("[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"));
  if (text.contains(accented)) return true;
  const QString trimmed = text.trimmed();
  for (const QString& source : HungarianSources()) {
    if (trimmed == source) return true;
    // Short or single-word sources count only as the whole text, since they could turn up inside
    // an English sentence by chance. A source of seven characters is never searched for within a
    // text; one of eight or more is, provided it has a space.
    if (source.size() >= 8 && source.contains(u' ') && trimmed.contains(source)) return true;
  }
  return false;
}

// A text with the place it was found, so that a failure can name the widget. The tests also pick
// texts by place, as with "PageControl1 tab".
struct Seen {
  std::string where;
  QString text;
};

// Adds one menu's title and its entries without descending into submenus: TextsOf meets those as
// widgets and calls this for each.
void AddMenu(const QMenu* menu, const std::string& where, std::vector<Seen>& seen) {
  seen.push_back({where + " menu", menu->title()});
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    seen.push_back({where + "/" + action->objectName().toStdString(), action->text()});
    // QAction derives its tooltip from the text when none is set, so an equal one would only
    // repeat the entry above.
    if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
      seen.push_back({where + "/" + action->objectName().toStdString() + " tooltip", action->toolTip()});
  }
}

// Every text of a window a user can read: titles, captions, buttons, tab
// names, tooltips, menus and the text of text fields.
std::vector<Seen> TextsOf(const QWidget& root) {
  std::vector<Seen> seen;
  // findChildren ignores visibility, so the pages behind the current tab are read as well. It
  // returns descendants only, hence the root is put in front; the const_cast serves the list's
  // element type, and the widgets are only read.
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(const_cast<QWidget*>(&root));
  for (const QWidget* w : widgets) {
    // A widget without an object name is reported by its class, for example "QLabel".
    const std::string where = (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                                         : w->objectName().toStdString());
    // These are separate tests, not a chain, because one widget can give several texts, such as a
    // title and a tooltip. Empty texts may go in: no source in the set is empty, so they never
    // count as Hungarian.
    if (w->isWindow()) seen.push_back({where + " title", w->windowTitle()});
    if (!w->toolTip().isEmpty()) seen.push_back({where + " tooltip", w->toolTip()});
    if (const auto* label = qobject_cast<const QLabel*>(w)) seen.push_back({where, label->text()});
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) seen.push_back({where, button->text()});
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) seen.push_back({where, box->title()});
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) seen.push_back({where + " tab", tabs->tabText(i)});
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) seen.push_back({where, text->toPlainText()});
    // Menus are widgets of their own: the menu bar's, their submenus, popups.
    if (const auto* menu = qobject_cast<const QMenu*>(w)) AddMenu(menu, where, seen);
  }
  return seen;
}

void ExpectEnglish(const std::vector<Seen>& seen) {
  // With an empty set only the accented letters would be noticed, and unaccented Hungarian would
  // pass. The assertion leaves this function alone; the calling test goes on.
  ASSERT_FALSE(HungarianSources().empty()) << "cannot read " << KVINTALA_TS_FILE;
  for (const Seen& s : seen) EXPECT_FALSE(LooksHungarian(s.text)) << s.where << ": " << s.text.toStdString();
}

// Each line of a caption within the width its widget gives it.
void ExpectWhole(const QWidget& root) {
  // Widths are compared as they are at the moment of the call, so a test that builds its own
  // window shows it and lets events run first. The root itself is not measured, only its
  // descendants.
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  for (const QWidget* w : widgets) {
    const std::string where = w->objectName().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap()) {
      // Each line is measured by itself, because a caption may be stacked: the volume label has
      // six lines of one letter, and its width is that of the widest letter, not of the word.
      // Labels that wrap their words are left out, as they break to fit.
      for (const QString& line : label->text().split(u'\n'))
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
            << where << ": " << line.toStdString();
    } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
      // A push button's size hint has a least width of the style's; its
      // caption needs only a few pixels of margin.
      EXPECT_LE(push->fontMetrics().horizontalAdvance(push->text()) + 8, push->width())
          << where << ": " << push->text().toStdString();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      // A button without text has no caption to cut off. Push buttons never get here, since the
      // branch before takes them; the order matters because QPushButton is a QAbstractButton too.
      if (button->text().isEmpty()) continue;
      EXPECT_LE(button->sizeHint().width(), button->width()) << where << ": " << button->text().toStdString();
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
      // The title stands on the frame between its left and right edges.
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width())
          << where << ": " << box->title().toStdString();
    }
  }
}

// Adds short ways to reach pages and press buttons to the main-window fixture, which supplies the
// form and the scripted dialogs.
class EnglishWindow : public WindowTest {
protected:
  QWidget* Page(const char* name) { return Part<QWidget>(*form, name); }
  // Sends a mouse click instead of calling a slot, so the button's own handling runs as it does
  // for a user.
  void ClickOk(const char* button) { QTest::mouseClick(Part<QToolButton>(*form, button), Qt::LeftButton); }
};

TEST(EnglishDesktop, GetsEnglishWithTheLocalesNumbers) {
  // The other expectations depend on the language that main installed before the tests began.
  EXPECT_EQ(CurrentLanguage(), Language::English);
  // The scale runs downwards: 0 is full volume and 255 is silence, so 128 leaves 127 of 255 steps,
  // about 50 %. The minus is the sign U+2212, not the ASCII hyphen.
  EXPECT_EQ(VolumeToolTip(128), QString::fromUtf8("Volume: 50 % (−18.3 dB)"));
  EXPECT_EQ(VolumeToolTip(0), QString::fromUtf8("Volume: 100 % (0.0 dB)"));
  EXPECT_EQ(VolumeToolTip(255), QString::fromUtf8("Volume: 0 % (silent)"));
  // English words, a German desktop's decimal comma.
  const QLocale before;
  // The default locale belongs to the whole process. It is put back below so that later tests get
  // their decimal point, and EXPECT, unlike ASSERT, makes sure that line is reached.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(VolumeToolTip(128), QString::fromUtf8("Volume: 50 % (−18,3 dB)"));
  QLocale::setDefault(before);
}

TEST(EnglishDesktop, QtsOwnTextsAreEnglishToo) {
  // translate returns the source text when no installed translator knows it, so these hold as long
  // as no translator turns Qt's own texts into another language.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Save As");
}

// The save dialog offers names a user of either language reads: English words,
// ASCII only.
TEST(EnglishDesktop, SavedFilesAreNamedInEnglish) {
  using namespace synth;
  // The number before the extension is the rate passed to WaveFileName; the rest comes from the
  // signal. The dual sine {60, 7000, 4} gives 60, 7000 and the ratio as 4-1, with a hyphen where
  // the page shows a colon.
  const struct {
    Signal signal;
    const char* name;
  } cases[] = {
      {SineSignal{1000}, "sine_1000Hz_48000.wav"},
      {DualSineSignal{60, 7000, 4}, "dual_60_7000_4-1_48000.wav"},
      {NoiseSignal{NoiseKind::White}, "white_noise_48000.wav"},
      {NoiseSignal{NoiseKind::Pink}, "pink_noise_48000.wav"},
      {NoiseSignal{NoiseKind::Brown}, "brown_noise_48000.wav"},
      {ImpulseSignal{kPositivePeak}, "impulse_positive_48000.wav"},
      {ImpulseSignal{kNegativePeak}, "impulse_negative_48000.wav"},
      {SquareSignal{100, 100}, "square_100_100_48000.wav"},
      {SweepSignal{20, 20000, 10, SweepScale::Logarithmic}, "sweep_20_20000Hz_10s_log_48000.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(WaveFileName(c.signal, 48000).toStdString(), c.name);
}

TEST(EnglishDesktop, TheSpeakersTooltipsAreEnglish) {
  // The states are listed by hand here and again in the sound-output window's test; a new one is
  // checked only once it is added to both.
  for (OutputStatus status : {OutputStatus::Idle, OutputStatus::Playing, OutputStatus::NoServer,
                              OutputStatus::NoDevice, OutputStatus::StreamRefused, OutputStatus::DeviceSuspended}) {
    const QString text = OutputStatusText(status);
    // An empty text would pass the Hungarian check, so it is ruled out first.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(LooksHungarian(text)) << text.toStdString();
  }
}

TEST_F(EnglishWindow, EveryPageMenuAndTooltipIsEnglishAndWhole) {
  const std::vector<Seen> seen = TextsOf(*form);
  ExpectEnglish(seen);
  ExpectWhole(*form);
  // A set compares the names without regard to their order.
  std::set<QString> tabs;
  for (const Seen& s : seen)
    if (s.where == "PageControl1 tab") tabs.insert(s.text);
  EXPECT_EQ(tabs, (std::set<QString>{"Sine", "Noise", "Dual Sine", "Impulse", "Square", "Sweep"}));
  // Every tab shows whole, without the scroll arrows of a bar too narrow.
  const QTabBar* bar = Part<QTabWidget>(*form, "PageControl1")->tabBar();
  // The bar's hint is the width it wants for all tabs together.
  EXPECT_LE(bar->sizeHint().width(), Part<QTabWidget>(*form, "PageControl1")->width());
  EXPECT_EQ(Part<QLabel>(*form, "Label7")->text(), QStringList({"V", "o", "l", "u", "m", "e"}).join(u'\n'));
}

TEST_F(EnglishWindow, InputBoxesAndMessagesAreEnglish) {
  // Answers are queued before the click that opens the box, one for each box. The two cancelled
  // boxes add no message, so only the wrong entry does.
  dialogs.QueueOk("12a");  // the frequency, typed wrong
  QTest::mouseClick(Part<QWidget>(*form, "Label1"), Qt::LeftButton);
  dialogs.QueueCancel();
  QTest::mouseClick(Part<QWidget>(*form, "StaticText1"), Qt::LeftButton);
  dialogs.QueueCancel();
  QTest::mouseClick(Part<QWidget>(*form, "StaticText2"), Qt::LeftButton);
  ASSERT_EQ(dialogs.inputs.size(), 3u);
  EXPECT_EQ(dialogs.inputs[0].prompt, "New frequency (Hz):");
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"Invalid value: 12a"});

  // Each page gets one wrong entry and one click on its button, which adds one message each: 1 + 2
  // = 3 in all.
  for (const auto& [page, edit, ok] : {std::tuple{"TabSheet3", "Edit1", "SpeedButton3"},
                                       std::tuple{"TabSheet6", "Edit3", "SpeedButton4"}}) {
    Part<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Page(page));
    Part<QLineEdit>(*form, edit)->setText("x");
    ClickOk(ok);
  }
  EXPECT_EQ(dialogs.messages.size(), 3u);

  // The folder does not exist, so the save fails after the dialog was answered and adds the fourth
  // message.
  dialogs.QueueSaveAs("/nonexistent-kvintala-folder/a.wav");
  // The offered name follows the current page, so the first one, the sine page, is chosen. Its
  // frequency is still 1000 Hz because "12a" was refused.
  Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(0);
  Part<QAction>(*form, "MentsWAVfjlknt1")->trigger();
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].caption, "Save as WAV File");
  EXPECT_EQ(dialogs.saves[0].filter, "WAV files (*.wav)");
  // Only the end is compared, as the folder in front of it can differ.
  EXPECT_TRUE(dialogs.saves[0].startPath.endsWith("/sine_1000Hz_48000.wav")) << dialogs.saves[0].startPath.toStdString();
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[3],
            "The file cannot be saved: /nonexistent-kvintala-folder/a.wav\nThe folder does not exist.");

  // Prompts and captions not compared word by word above are at least checked for Hungarian.
  std::vector<Seen> seen;
  for (const auto& input : dialogs.inputs) {
    seen.push_back({"input box caption", input.caption});
    seen.push_back({"input box prompt", input.prompt});
  }
  for (const QString& message : dialogs.messages) seen.push_back({"message", message});
  ExpectEnglish(seen);
}

TEST_F(EnglishWindow, TheHelpChangeLogAndAboutWindowsAreEnglishAndWhole) {
  HelpWindow help(form.get());
  ChangeLogWindow log(form.get());
  AboutBox about(form.get());
  // The casts give the list one element type, which the loop needs.
  for (QWidget* window : {static_cast<QWidget*>(&help), static_cast<QWidget*>(&log), static_cast<QWidget*>(&about)}) {
    window->show();
    // Lets the layout settle, so that ExpectWhole measures final widths.
    QApplication::processEvents();
    SCOPED_TRACE(window->objectName().toStdString());
    ExpectEnglish(TextsOf(*window));
    ExpectWhole(*window);
  }
  EXPECT_EQ(help.windowTitle(), "How to Use");
  // value gives an empty text when the log is shorter, so the test fails instead of reading past
  // the end.
  EXPECT_EQ(ChangeLogLines().value(1), "- The first official release");
}

// The help names the pages, menus and commands as the translated window does,
// in lines that fit its window as the Hungarian ones do.
TEST_F(EnglishWindow, TheHelpNamesWhatTheWindowShows) {
  HelpWindow help(form.get());
  help.show();
  QApplication::processEvents();
  const QPlainTextEdit* memo = Part<QPlainTextEdit>(help, "Memo1");
  const QString text = memo->toPlainText();
  const QStringList lines = text.split(u'\n');
  QStringList headings;
  // A heading is a line underlined with exactly as many dashes, such as "Sine" above "----". The
  // empty check matters: two blank lines in a row would otherwise match as a heading of length
  // zero.
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (!lines[i].isEmpty() && lines[i] == QString(lines[i - 1].size(), u'-')) headings << lines[i - 1];
  const QTabWidget* tabs = Part<QTabWidget>(*form, "PageControl1");
  // The help must follow the tabs in their order, then the channel menu, then three sections of
  // its own.
  QStringList expected;
  for (int i = 0; i < tabs->count(); ++i) expected << tabs->tabText(i);
  expected << Part<QMenu>(*form, "Csatorna1")->title() << "Saving" << "Sound Output" << "Menus";
  EXPECT_EQ(headings, expected);
  const auto command = [&](const char* menu, const QString& item) {
    return Part<QMenu>(*form, menu)->title() + " → " + item;
  };
  // Line breaks are turned into spaces before the search, because a name may be split over two
  // lines. The replacement works on a copy, since replace changes the string it is called on.
  for (const QString& named :
       {command("Belltsok1", Part<QMenu>(*form, "Csatorna1")->title()),
        command("Program1", Part<QAction>(*form, "MentsWAVfjlknt1")->text()),
        command("Belltsok1", Part<QAction>(*form, "Hangkimenet1")->text()),
        '"' + Part<QAction>(*form, "Balcsatorna1")->text() + '"', '"' + Part<QAction>(*form, "Jobbcsatorna1")->text() + '"',
        '"' + Part<QToolButton>(*form, "SpeedButton5")->text() + '"', '"' + Part<QLabel>(*form, "Label15")->text() + '"'})
    EXPECT_TRUE(QString(text).replace(u'\n', u' ').contains(named)) << named.toStdString();
  const QFontMetricsF metrics(memo->font());
  // The document keeps its margin on both sides of the text, so twice the margin is lost.
  const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
  for (const QString& line : lines) {
    EXPECT_LE(line.size(), 71) << line.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
  }
}

// The sound-output window with every row filled, a verdict naming each kind of
// change, the warning and each state.
TEST_F(EnglishWindow, TheSoundOutputWindowIsEnglishInEveryState) {
  OutputWindow window(form.get());
  OutputPath path;
  path.serverName = "pulseaudio";
  path.serverVersion = "16.1";
  path.deviceName = "alsa_output.usb";
  path.deviceDescription = "USB Audio";
  // The device differs from the stream in format, bits, rate and channels, which gives the verdict
  // several changes to name.
  path.deviceSampleFormat = SampleFormat{"s16le", 16, 44100, 1};
  path.streamSampleFormat = SampleFormat{"s32le", 32, 48000, 2};
  path.streamVolume = Volume{32768, false};
  path.deviceVolume = Volume{65536, true};
  path.latencyMs = 40;
  // 30000 Hz lies above half of either rate, 22050 Hz for the device and 24000 Hz for the stream.
  window.SetToneFrequency(30000);
  window.show();
  // Gathers the texts of all 3 × 6 = 18 combinations and checks them together after the loops.
  std::vector<Seen> seen;
  for (OutputChannels channels : {OutputChannels::Both, OutputChannels::Left, OutputChannels::Right}) {
    window.SetChannels(channels);
    for (OutputStatus status : {OutputStatus::Idle, OutputStatus::Playing, OutputStatus::NoServer,
                                OutputStatus::NoDevice, OutputStatus::StreamRefused,
                                OutputStatus::DeviceSuspended}) {
      path.status = status;
      window.ShowPath(path);
      QApplication::processEvents();
      const std::vector<Seen> now = TextsOf(window);
      seen.insert(seen.end(), now.begin(), now.end());
    }
  }
  ExpectEnglish(seen);
  // From here on the window is read as the last round left it: right channel, device suspended.
  ExpectWhole(window);
  EXPECT_TRUE(Part<QLabel>(window, "Verdict")->text().startsWith("The samples are changed by: resampled 48000 → 44100 Hz"))
      << Part<QLabel>(window, "Verdict")->text().toStdString();
  EXPECT_TRUE(Part<QLabel>(window, "Warning")->text().startsWith("Warning:"));
  // One channel is written in the singular, two in the plural below.
  EXPECT_EQ(Part<QLabel>(window, "DeviceFormat")->text(), "s16le, 44100 Hz, 1 channel");
  EXPECT_EQ(Part<QLabel>(window, "StreamFormat")->text(), "s32le, 48000 Hz, 2 channels");
}

// Each desktop as Qt reads it from the environment, in a process of its own:
// LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG.
TEST(DesktopLanguage, FollowsTheEnvironmentInItsOrder) {
  // An empty list means none of the four variables is set. Unset, C and POSIX give Hungarian,
  // while German or French gives English.
  const struct {
    std::vector<std::pair<const char*, const char*>> set;
    const char* expected;
  } cases[] = {
      {{}, "hu"},  // no language set at all
      {{{"LANG", "C"}}, "hu"},
      {{{"LANG", "C.UTF-8"}}, "hu"},
      {{{"LANG", "POSIX"}}, "hu"},
      {{{"LANG", "hu_HU.UTF-8"}}, "hu"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "en"},
      {{{"LANG", "hu_HU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "hu_HU.UTF-8"}}, "hu"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "hu"}}, "hu"},
      {{{"LANG", "hu_HU.UTF-8"}, {"LANGUAGE", "fr:en"}}, "en"},
  };
  for (const auto& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // main has set LANG in this process and the child would inherit it, so all four are removed
    // before the case's own are added.
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.remove(name);
    std::string described;
    for (const auto& [name, value] : c.set) {
      environment.insert(name, value);
      described += std::string(name) + "=" + value + " ";
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    // Runs this same test program with the option main answers before it starts any test.
    child.start(QCoreApplication::applicationFilePath(), {"--print-desktop-language"});
    // Also false when the child could not be started, so its output is read only after a finished
    // run.
    ASSERT_TRUE(child.waitForFinished(30000)) << described;
    EXPECT_EQ(child.readAllStandardOutput().trimmed().toStdString(), c.expected) << described;
  }
}

}  // namespace
