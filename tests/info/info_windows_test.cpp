// SPDX-License-Identifier: GPL-3.0-or-later
// The help, change-log and about windows, opened from the real main window's
// menu on the offscreen platform.
#include <QClipboard>
#include <QDesktopServices>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <set>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "info/about_box.h"
#include "info/about_picture.h"
#include "info/show_modal.h"
#include "info/text_window.h"
#include "widgets/click_label.h"
#include "tests/info/modal_visit.h"
#include "tests/window/window_fixture.h"

namespace {

using ::testing::ElementsAre;

// One row describes one window. `className` is checked by its meta-object name and `shown` by its
// C++ type, so the two agree only when the right class opens. `shown` is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct InfoCase {
  const char* item;
  const char* className;
  const char* title;
  QSize client;
  // The window while it is open, found among the main window's children.
  QWidget* (*shown)(const QWidget& owner);
};

// The item names double as test name suffixes, so they must be unique and made of letters, digits
// and underscores.
const InfoCase kWindows[] = {
    {"Hasznlat1", "HelpWindow", "Használat", {592, 373}, [](const QWidget& owner) -> QWidget* { return owner.findChild<HelpWindow*>(); }},
    {"Napl1", "ChangeLogWindow", "Napló", {663, 453}, [](const QWidget& owner) -> QWidget* { return owner.findChild<ChangeLogWindow*>(); }},
    {"Nvjegy1", "AboutBox", "Névjegy", {241, 152}, [](const QWidget& owner) -> QWidget* { return owner.findChild<AboutBox*>(); }},
};

class InfoWindowTest : public WindowTest {
protected:
  // Null when the name matches no action; Open turns that into a test failure before anything is
  // triggered.
  QAction* Item(const char* name) { return form->findChild<QAction*>(name); }
  // The visit runs while the window is open and has to close it. A failed assertion here returns
  // from Open alone: the calling test goes on with its own variables as they were, for example
  // `closed` still false or `result` still -1.
  void Open(const char* item, const std::function<void(QDialog*)>& visit) {
    QAction* action = Item(item);
    ASSERT_NE(action, nullptr) << item;
    VisitModal([action] { action->trigger(); }, visit);
  }
  // Sends the key where a user's key would land. With the focus outside the window, on the window
  // itself, or nowhere (`focus` null), the window gets it directly, since isAncestorOf is false
  // for a widget and itself.
  static void Escape(QDialog* window, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape, modifiers);
  }
  // Through the window system, as a real click comes: a right button there
  // also asks for the context menu.
  static void Click(QWidget* widget, Qt::MouseButton button) {
    // The native window handle exists only once the window has been created on the platform, so
    // the widget must already be on show. Positions are then in the window's coordinates, hence
    // the mapTo.
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, widget->rect().center()));
  }
  // Searches all top-level widgets, hidden ones included, and not just the main window's children:
  // a window that was hidden or lost its parent instead of being destroyed is still counted.
  static int LeftOpen(const char* className) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) count += w->inherits(className);
    return count;
  }
};

// Joins the main window fixture with a table row, so that the same checks run once per window,
// each time on a fresh fixture.
class EachInfoWindow : public InfoWindowTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(EachInfoWindow, OpensModallyAsDesignedAndIsDestroyedWhenClosedWhilePlaybackGoesOn) {
  const InfoCase& c = GetParam();
  ClickSpeaker();
  // Whatever the click logged is dropped here, so the empty sequence expected at the end speaks of
  // the windows alone.
  player.Clear();
  const QColor buttonFace = QApplication::palette().color(QPalette::Button);
  // Closed once by Escape, once by the close box: each opening is a new window.
  for (bool byEscape : {true, false}) {
    // Becomes null by itself when the dialog is deleted. It is declared outside the visit so that
    // it can be read after the window has gone.
    QPointer<QDialog> opened;
    Open(c.item, [&](QDialog* w) {
      opened = w;
      EXPECT_TRUE(w->inherits(c.className));
      EXPECT_EQ(c.shown(*form), w);
      EXPECT_EQ(w->parentWidget(), form.get());
      EXPECT_TRUE(w->isModal());
      EXPECT_EQ(w->windowTitle(), c.title);
      // Size, minimum and maximum are all the same, which is what makes the window impossible to
      // resize.
      EXPECT_EQ(w->size(), c.client);
      EXPECT_EQ(w->minimumSize(), c.client);
      EXPECT_EQ(w->maximumSize(), c.client);
      const Qt::WindowFlags flags = w->windowFlags();
      EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
      EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
      EXPECT_EQ(w->font(), form->font());
      EXPECT_EQ(w->palette().color(QPalette::Window), buttonFace);
      // Centres are whole pixels, so an odd difference in size leaves a remainder. The tolerance
      // is one pixel over both axes together: an offset of (1, 0) has length 1 and passes, (1, 1)
      // has length 2 and fails.
      const QPoint offCentre =
          w->frameGeometry().center() - w->screen()->availableGeometry().center();
      EXPECT_LE(offCentre.manhattanLength(), 1) << "centred on the screen";
      if (byEscape) Escape(w);
      else w->close();
    });
    // Three separate traces of the window must be gone: the object itself, the main window's
    // child, and any top-level widget of that class.
    EXPECT_TRUE(opened.isNull()) << "destroyed when closed";
    EXPECT_EQ(c.shown(*form), nullptr);
    EXPECT_EQ(LeftOpen(c.className), 0);
  }
  EXPECT_EQ(player.Sequence(), "") << "the player is neither stopped nor restarted";
  EXPECT_TRUE(form->isLooping());
}

INSTANTIATE_TEST_SUITE_P(InfoWindows, EachInfoWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& test) { return std::string(test.param.item); });

// `focusOnText` chooses the receiver of the key: the text, which sees it before the dialog does,
// or the dialog itself.
struct EscapeCase {
  const char* item;
  Qt::KeyboardModifiers modifiers;
  bool focusOnText;
};

class TextWindowEscape : public InfoWindowTest, public ::testing::WithParamInterface<EscapeCase> {};

// A plain QDialog rejects on a bare Escape only, so the cases with Shift, Ctrl or Alt hold only if
// the window handles the key itself.
TEST_P(TextWindowEscape, ClosesTheWindowWhateverModifiersAreHeld) {
  const EscapeCase& c = GetParam();
  bool closed = false;
  Open(c.item, [&](QDialog* w) {
    auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
    ASSERT_NE(memo, nullptr);
    // The window is visible before the platform activates it; a loaded machine
    // may run the visit in between, so the focus is awaited, not sampled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }, 5000))
        << "the text has the focus from the start";
    if (!c.focusOnText) w->setFocus();
    QTest::keyClick(c.focusOnText ? static_cast<QWidget*>(memo) : w, Qt::Key_Escape, c.modifiers);
    // Read inside the visit, because the window object no longer exists once Open has returned.
    closed = !w->isVisible();
  });
  EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextWindowEscape,
    ::testing::Values(EscapeCase{"Hasznlat1", Qt::NoModifier, true},
                      EscapeCase{"Hasznlat1", Qt::ShiftModifier, true},
                      EscapeCase{"Hasznlat1", Qt::ControlModifier, true},
                      EscapeCase{"Hasznlat1", Qt::AltModifier, true},
                      EscapeCase{"Hasznlat1", Qt::ShiftModifier | Qt::ControlModifier, false},
                      EscapeCase{"Hasznlat1", Qt::NoModifier, false},
                      EscapeCase{"Napl1", Qt::ControlModifier, true},
                      EscapeCase{"Napl1", Qt::ShiftModifier, false}),
    [](const auto& test) {
      // The name is built from all three fields, because test names within a suite must differ.
      // Shift and Ctrl on the help window without text focus gives
      // "Hasznlat1_Shift_Ctrl_OnWindow".
      const EscapeCase& c = test.param;
      std::string name = c.item;
      if (c.modifiers & Qt::ShiftModifier) name += "_Shift";
      if (c.modifiers & Qt::ControlModifier) name += "_Ctrl";
      if (c.modifiers & Qt::AltModifier) name += "_Alt";
      return name + (c.focusOnText ? "_OnText" : "_OnWindow");
    });

TEST_F(InfoWindowTest, OtherKeysGoOnToTheTextAndEachOpeningStartsAtTheTop) {
  // Two rounds are needed: the first leaves the text scrolled to its end, and the second must
  // start at 0 again, which shows that no position is carried over between openings.
  for (int opening = 0; opening < 2; ++opening) {
    Open("Hasznlat1", [&](QDialog* w) {
      auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
      QScrollBar* bar = memo->verticalScrollBar();
      EXPECT_EQ(bar->value(), 0) << "opening " << opening;
      EXPECT_GT(bar->maximum(), 0) << "the help is longer than its window";
      QTest::keyClick(memo, Qt::Key_PageDown);
      EXPECT_GT(bar->value(), 0) << "Page Down scrolls the text";
      // Sets up the next round: closing at the very bottom makes a remembered position obvious.
      bar->setValue(bar->maximum());
      EXPECT_TRUE(w->isVisible());
      Escape(w);
    });
  }
}

// The help as the window shows it, split into its sections.
struct Section {
  QString heading;
  QStringList text;
};

std::vector<Section> Sections(const QStringList& lines, std::string& fault) {
  std::vector<Section> sections;
  qsizetype i = 0;
  while (i < lines.size()) {
    if (!sections.empty()) {
      if (!lines[i].isEmpty()) fault += "no empty line before line " + std::to_string(i + 1) + "; ";
      ++i;
    }
    // A section needs at least four lines, the last of them text. With only three left, i + 3
    // equals the size and the parse stops before reading past the end. An empty line after the
    // last section also ends up here, so the help must not end in a line break.
    if (i + 3 >= lines.size()) {
      fault += "a section cut short at line " + std::to_string(i + 1) + "; ";
      break;
    }
    Section s{lines[i], {}};
    // The underline is as long as the heading in QString characters, not in UTF-8 bytes:
    // "Négyszög" takes 8 dashes although it is 10 bytes long.
    if (lines[i + 1] != QString(s.heading.size(), u'-'))
      fault += "underline of \"" + s.heading.toStdString() + "\" is \"" + lines[i + 1].toStdString() + "\"; ";
    if (!lines[i + 2].isEmpty()) fault += "no empty line after \"" + s.heading.toStdString() + "\"; ";
    // Stops without consuming the empty line, which the next round needs as the separator.
    for (i += 3; i < lines.size() && !lines[i].isEmpty(); ++i) s.text << lines[i];
    if (s.text.isEmpty()) fault += "\"" + s.heading.toStdString() + "\" has no text; ";
    sections.push_back(s);
  }
  return sections;
}

// Every line of the text fits the memo: no horizontal scrolling is needed.
void ExpectLinesFit(QPlainTextEdit* memo) {
  // Measures each line in the memo's own font, so a failure names the line that is too wide; the
  // scroll bar at the end gives the memo's own verdict. The memo must be shown and laid out first,
  // or the viewport width and the scroll range are not yet meaningful.
  const QFontMetricsF metrics(memo->font());
  const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
  const QStringList lines = memo->toPlainText().split(u'\n');
  for (const QString& line : lines)
    EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
}

TEST_F(InfoWindowTest, HelpTextKeepsItsStructureNumbersAndWidth) {
  // Built directly and not through the menu, so it is not modal and the test can examine it
  // without a visit. Processing the events lets the layout settle before widths are measured.
  HelpWindow help(form.get());
  help.show();
  QApplication::processEvents();
  const QStringList lines = Part<QPlainTextEdit>(help, "Memo1")->toPlainText().split(u'\n');
  std::string fault;
  const auto sections = Sections(lines, fault);
  EXPECT_EQ(fault, "");
  std::vector<std::string> headings;
  for (const Section& s : sections) headings.push_back(s.heading.toStdString());
  EXPECT_THAT(headings, ElementsAre("Szinusz", "Zaj", "Dual szinusz", "Impulzus", "Négyszög", "Söprés", "Csatorna",
                                    "Mentés", "Hangkimenet", "Menük"));

  // Phrases each section must contain. The spaces in " 2 " keep it from matching inside a longer
  // number such as 20.
  const std::map<QString, QStringList> numbers = {
      {"Szinusz", {"1000 Hz", "1 Hz-cel", "20 Hz", "20 kHz", "1 Hz-től", "feléig"}},
      {"Zaj", {"3 dB", "6 dB"}},
      {"Dual szinusz", {"1:1", "1:9"}},
      {"Impulzus", {" 2 "}},
      {"Négyszög", {"48 kHz", "24000", "1 Hz", "50 %"}},
      {"Söprés", {"1-60 másodperc", "\"Ok\"", "\"Most:\"", "\"Tartás\""}},
      {"Mentés", {"Ctrl+S", "kétcsatornás"}},
      {"Hangkimenet", {"piros kereszt"}},
      {"Menük", {"F10"}},
  };
  for (const Section& s : sections) {
    // Joining with spaces lets a phrase be found even where the help breaks it over two lines.
    const QString prose = s.text.join(u' ');
    // Not every heading has an entry ("Csatorna" has none), and at() throws for a missing key, so
    // those sections get an empty list.
    for (const QString& n : numbers.count(s.heading) ? numbers.at(s.heading) : QStringList())
      EXPECT_TRUE(prose.contains(n)) << s.heading.toStdString() << " lacks " << n.toStdString();
  }
  // The commands named as the menus name them: "Menu → Item".
  const std::map<QString, std::pair<QMenu*, QAction*>> commands = {
      {"Csatorna", {Part<QMenu>(*form, "Belltsok1"), Part<QMenu>(*form, "Csatorna1")->menuAction()}},
      {"Mentés", {Part<QMenu>(*form, "Program1"), Part<QAction>(*form, "MentsWAVfjlknt1")}},
      {"Hangkimenet", {Part<QMenu>(*form, "Belltsok1"), Part<QAction>(*form, "Hangkimenet1")}},
  };
  for (const Section& s : sections) {
    if (!commands.count(s.heading)) continue;
    const auto [menu, item] = commands.at(s.heading);
    // Composed from the live menus, so renaming a menu or an item without updating the help fails
    // here.
    const QString command = menu->title() + " → " + item->text();
    EXPECT_TRUE(s.text.join(u' ').contains(command)) << s.heading.toStdString() << " lacks " << command.toStdString();
  }
  for (const QString& name : {Part<QAction>(*form, "Balcsatorna1")->text(), Part<QAction>(*form, "Jobbcsatorna1")->text()})
    EXPECT_TRUE(Part<QPlainTextEdit>(help, "Memo1")->toPlainText().contains('"' + name + '"')) << name.toStdString();
  // Fatal, because the lines below index the first two sections directly.
  ASSERT_EQ(sections.size(), 10u);
  // filter() counts the lines that contain the text, not its occurrences: two mentions on one line
  // would count as one.
  EXPECT_EQ(sections[0].text.filter("1000 Hz").size(), 2) << "the start tone and the display";
  EXPECT_EQ(sections[1].text.size(), 3);
  for (const char* noise : {"- Fehér: ", "- Rózsaszín: ", "- Barna: "})
    EXPECT_EQ(sections[1].text.filter(QRegularExpression("^" + QRegularExpression::escape(noise))).size(), 1)
        << noise;

  for (const QString& line : lines) {
    // The limit is in characters, while ExpectLinesFit measures pixels; a line has to meet both.
    EXPECT_LE(line.size(), 71) << line.toStdString();
    EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
    // Hungarian long vowels take double acutes (ő, ű), not circumflexes or tildes.
    EXPECT_FALSE(line.contains(QRegularExpression("[ôûõÔÛÕ]"))) << line.toStdString();
  }
  // The check above would also pass if the accented letters had been lost altogether, so both must
  // be seen to be present.
  EXPECT_TRUE(Part<QPlainTextEdit>(help, "Memo1")->toPlainText().contains(u'ő'));
  EXPECT_TRUE(Part<QPlainTextEdit>(help, "Memo1")->toPlainText().contains(u'ű'));

  // QFontInfo reports the font actually found, not the one asked for, so a substitute of the wrong
  // kind or size shows up here.
  const QFontInfo face(Part<QPlainTextEdit>(help, "Memo1")->font());
  EXPECT_TRUE(face.fixedPitch()) << face.family().toStdString();
  EXPECT_EQ(face.pixelSize(), 13);
  ExpectLinesFit(Part<QPlainTextEdit>(help, "Memo1"));
}

TEST_F(InfoWindowTest, AWiderLineThanTheMemoIsCaughtByTheWidthCheck) {
  HelpWindow help(form.get());
  // 83 characters, with a space after the 72nd where a wrapping memo could break the line. The
  // scroll bar must gain a range, otherwise the zero expected by ExpectLinesFit would prove
  // nothing.
  Part<QPlainTextEdit>(help, "Memo1")->appendPlainText(QString(72, u'x') + " " + QString(10, u'x'));
  help.show();
  QApplication::processEvents();
  EXPECT_GT(Part<QPlainTextEdit>(help, "Memo1")->horizontalScrollBar()->maximum(), 0);
}

TEST_F(InfoWindowTest, ChangeLogHoldsItsSevenLinesExactly) {
  ChangeLogWindow log(form.get());
  // The text is there from construction and can be compared before the window is shown; only the
  // width check needs a layout. The last line is a single space, not an empty line.
  EXPECT_THAT(Part<QPlainTextEdit>(log, "Memo1")->toPlainText().split(u'\n'),
              ElementsAre("V1.0", "- Az első hivatalos változat", "", "V1.01",
                          "- 'Invalid floating point operation' javítása a rózsaszín zajnál",
                          "- Alacsonyabb torzítású szinuszos hangminta", " "));
  log.show();
  QApplication::processEvents();
  ExpectLinesFit(Part<QPlainTextEdit>(log, "Memo1"));
}

TEST_F(InfoWindowTest, AboutBoxShowsItsCaptionsWhole) {
  AboutBox about(form.get());
  about.show();
  QApplication::processEvents();
  EXPECT_EQ(Part<QLabel>(about, "Label1")->text(), "Kvintala V1.01");
  EXPECT_TRUE(Part<QLabel>(about, "Label1")->font().bold());
  EXPECT_EQ(Part<QLabel>(about, "Label1")->font().pixelSize(), 13);
  EXPECT_EQ(Part<QLabel>(about, "Label2")->text(), "Licenc: GNU GPL v3 vagy újabb");
  EXPECT_EQ(Part<ClickLabel>(about, "Label4")->text(), KVINTALA_WEB_HOST);
  EXPECT_TRUE(Part<ClickLabel>(about, "Label4")->font().underline());
  EXPECT_EQ(Part<ClickLabel>(about, "Label4")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(Part<ClickLabel>(about, "Label4")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Part<QLabel>(about, "Label5")->text(), KVINTALA_MAIL_ADDRESS);
  EXPECT_EQ(Part<QPushButton>(about, "Button1")->text(), "Bezár");
  for (QLabel* label : {Part<QLabel>(about, "Label1"), Part<QLabel>(about, "Label2"), static_cast<QLabel*>(Part<ClickLabel>(about, "Label4")), Part<QLabel>(about, "Label5")}) {
    // Catches a caption cut off by its own label; the check on the geometry catches a label cut
    // off by the box.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
    EXPECT_TRUE(about.rect().contains(label->geometry()));
  }
}

TEST_F(InfoWindowTest, AboutPictureIsAHundredSquareInSixteenGreys) {
  const QImage picture = AboutPicture().toImage();
  ASSERT_EQ(picture.size(), QSize(100, 100));
  std::set<int> levels;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const QRgb p = picture.pixel(x, y);
      // Equal channels mean grey, which is why the red one alone can stand for the level below.
      // The assertion is fatal so that a coloured picture reports its first pixel and not up to
      // ten thousand.
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
      levels.insert(qRed(p));
    }
  // Sixteen is the upper limit for the greys; the lower limit of three rules out a blank or a
  // plain two-tone picture.
  EXPECT_LE(levels.size(), 16u);
  EXPECT_GE(levels.size(), 3u) << "a drawing, not a blank";
}

// The order matters: AboutCloseName uses the value as an index into its array of names.
enum class AboutClose { Escape, Button, Return };

std::string AboutCloseName(AboutClose way) {
  const char* names[] = {"Escape", "Button", "Return"};
  // A new way of closing needs its name at the same position in the array, or this reads the wrong
  // entry or past the end.
  return names[int(way)];
}

class AboutBoxClose : public InfoWindowTest, public ::testing::WithParamInterface<AboutClose> {};

TEST_P(AboutBoxClose, OnlyBezarTakesTheFocusAndClosesWithResultOk) {
  // Neither 0 (rejected) nor 1 (accepted), so a visit that stops before reading the result cannot
  // pass for either.
  int result = -1;
  Open("Nvjegy1", [&](QDialog* w) {
    auto* about = qobject_cast<AboutBox*>(w);
    ASSERT_NE(about, nullptr);
    std::vector<QWidget*> focusable;
    // The search goes through nested children too, and isVisibleTo leaves out those hidden within
    // the box, which could not take the focus anyway.
    for (QWidget* child : about->findChildren<QWidget*>())
      if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(about)) focusable.push_back(child);
    EXPECT_THAT(focusable, ElementsAre(Part<QPushButton>(*about, "Button1")));
    EXPECT_EQ(QApplication::focusWidget(), Part<QPushButton>(*about, "Button1"));
    // With a single widget in the tab order, Tab has nowhere else to go and the focus must stay.
    QTest::keyClick(Part<QPushButton>(*about, "Button1"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Part<QPushButton>(*about, "Button1"));
    switch (GetParam()) {
      case AboutClose::Escape: QTest::keyClick(Part<QPushButton>(*about, "Button1"), Qt::Key_Escape); break;
      case AboutClose::Button: QTest::mouseClick(Part<QPushButton>(*about, "Button1"), Qt::LeftButton); break;
      case AboutClose::Return: QTest::keyClick(Part<QPushButton>(*about, "Button1"), Qt::Key_Return); break;
    }
    // Read while the box still exists; it is destroyed once the visit is over.
    result = about->result();
    EXPECT_FALSE(about->isVisible());
  });
  // 1 is QDialog::Accepted. Escape in a plain QDialog gives 0, so the Escape case depends on the
  // box turning that key into acceptance.
  EXPECT_EQ(result, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxClose,
                         ::testing::Values(AboutClose::Escape, AboutClose::Button, AboutClose::Return),
                         [](const auto& test) { return AboutCloseName(test.param); });

// QDesktopServices calls the handler by its slot name, which needs the meta-object from Q_OBJECT
// and so the .moc file included at the end.
class UrlCatcher : public QObject {
  Q_OBJECT
public slots:
  void Open(const QUrl& url) { urls << url; }

public:
  QList<QUrl> urls;
};

// While it lives, http addresses go to `catcher` instead of the desktop.
struct HttpHandler {
  // The registration is by scheme: an address with any other scheme would pass the catcher by.
  explicit HttpHandler(UrlCatcher* catcher) { QDesktopServices::setUrlHandler("http", catcher, "Open"); }
  ~HttpHandler() { QDesktopServices::unsetUrlHandler("http"); }
};

TEST_F(InfoWindowTest, TheWebLabelOpensTheAddressWithTheHttpSchemeAndTheBoxStaysOpen) {
  // Declared before the handler and therefore destroyed after it, so the registration is gone
  // before the object it points to.
  UrlCatcher catcher;
  HttpHandler handler(&catcher);
  Open("Nvjegy1", [&](QDialog* w) {
    auto* about = qobject_cast<AboutBox*>(w);
    // The right click comes first, while the list is still empty; after the left click a stray
    // opening could not be told apart so easily.
    Click(Part<ClickLabel>(*about, "Label4"), Qt::RightButton);
    EXPECT_TRUE(catcher.urls.isEmpty()) << "only the left button follows the link";
    Click(Part<ClickLabel>(*about, "Label4"), Qt::LeftButton);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), about);
    about->close();
  });
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].toString(), QString("http://") + KVINTALA_WEB_HOST);
  EXPECT_EQ(catcher.urls[0].scheme(), "http");
  EXPECT_EQ(catcher.urls[0].host(), KVINTALA_WEB_HOST);
}

TEST_F(InfoWindowTest, AWebAddressNothingOpensLeavesTheBoxOpenAndShowsNothing) {
  // No handler: the offscreen desktop refuses to open anything.
  ASSERT_FALSE(QDesktopServices::openUrl(QUrl("http://" KVINTALA_WEB_HOST)));
  Open("Nvjegy1", [&](QDialog* w) {
    auto* about = qobject_cast<AboutBox*>(w);
    QList<QWidget*> shownBefore;
    // The visible windows are noted before the click and compared with those after it, so any
    // added message box shows up, whatever its class.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible()) shownBefore << t;
    Click(Part<ClickLabel>(*about, "Label4"), Qt::LeftButton);
    // Runs the event loop for a moment, so that a message shown with a delay would also be seen.
    QTest::qWait(50);
    QList<QWidget*> shownAfter;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible()) shownAfter << t;
    EXPECT_EQ(shownAfter, shownBefore) << "no message, no other window";
    EXPECT_EQ(QApplication::activeModalWidget(), about);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    about->close();
  });
}

TEST_F(InfoWindowTest, MasolReplacesTheClipboardWithExactlyTheMailAddress) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Filled with text, HTML and an image so that the test can tell replacing from adding: the last
  // two must be gone afterwards. The clipboard takes ownership of the object, so it is not deleted
  // here.
  auto* before = new QMimeData;
  before->setText("régi szöveg");
  before->setHtml("<b>régi</b>");
  before->setImageData(QImage(4, 4, QImage::Format_RGB32));
  clipboard->setMimeData(before);
  QString caption;
  Open("Nvjegy1", [&](QDialog* w) {
    auto* about = qobject_cast<AboutBox*>(w);
    caption = Part<QLabel>(*about, "Label5")->text();
    Click(Part<QLabel>(*about, "Label5"), Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the left button opens nothing";
    // Checked between the two clicks; otherwise a copy made by the left button would be credited
    // to the menu.
    EXPECT_EQ(clipboard->text(), "régi szöveg");

    Click(Part<QLabel>(*about, "Label5"), Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the right button opens the pop-up menu";
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* copy = menu->actions().front();
    EXPECT_EQ(copy->text(), "Másol");
    // Clicks the item itself, at its place in the menu's own coordinates, so the pop-up is also
    // seen to close after the choice.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(about->isVisible());
    about->close();
  });
  // The caption was saved during the visit, since the label is destroyed with the box. Comparing
  // it with the clipboard shows that the address copied is the one displayed.
  EXPECT_EQ(caption, KVINTALA_MAIL_ADDRESS);
  EXPECT_EQ(clipboard->text(), caption) << "no line break added";
  const QMimeData* now = clipboard->mimeData();
  EXPECT_FALSE(now->hasHtml());
  EXPECT_FALSE(now->hasImage());
}

// A window whose showing fails.
class FailingWindow : public QDialog {
public:
  // `alive` counts constructions less destructions, so 0 after the failure means that each window
  // made was also destroyed.
  explicit FailingWindow(QWidget* owner) : QDialog(owner) { ++alive; }
  ~FailingWindow() override { --alive; }
  int exec() override { throw std::runtime_error("cannot show"); }
  static inline int alive = 0;
};

TEST_F(InfoWindowTest, AWindowWhoseShowingFailsIsDestroyedAndForgotten) {
  QPointer<FailingWindow> shown;
  // The exception must reach the caller, and still leave nothing behind: no live object, a null
  // pointer in `shown`, and no child of the main window.
  EXPECT_THROW(ShowModal(form.get(), shown), std::runtime_error);
  EXPECT_EQ(FailingWindow::alive, 0);
  EXPECT_EQ(shown, nullptr);
  EXPECT_TRUE(form->findChildren<FailingWindow*>().isEmpty());
  EXPECT_TRUE(form->isVisible());
}

}  // namespace

#include "info_windows_test.moc"
#include "tests/support/find_part.h"
