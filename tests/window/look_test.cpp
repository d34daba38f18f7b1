// SPDX-License-Identifier: GPL-3.0-or-later
// How the window looks: every control at its designed place in window
// coordinates, the sheets in the window's colour with their edges showing,
// whole captions, the focus mark on the sliders, menus in the window's font.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

#include "widgets/group_box.h"
#include "tests/window/window_fixture.h"
#include "tests/support/find_part.h"

namespace {

// Where a control's parent puts its client area's top-left corner, in window
// coordinates.  A sheet is inset 4 px into the page control and starts below
// the tabs at 24; group boxes sit at their left, top on a sheet.
enum class Parent { Form, Sheet, Box6x0 };

// One row of the design's table. The rectangle is relative to the parent named beside it, so it
// becomes a window position only after the layout test adds that parent's origin.
struct Designed {
  const char* name;
  Parent parent;
  QRect rect;  // left, top, width, height within the parent, from the design
};

// Rectangles may coincide or overlap because the five large boxes lie on different pages. For
// example, Label1 at (71, 12) in a box at (6, 0), on a sheet at (4, 36), is expected at (81, 48)
// from the client area's corner.
const Designed kLayout[] = {
    {"Bevel1", Parent::Form, {0, 0, 342, 2}},
    {"Bevel2", Parent::Form, {309, 3, 2, 151}},
    {"Label7", Parent::Form, {313, 18, 8, 93}},
    {"PageControl1", Parent::Form, {0, 12, 309, 142}},
    {"ToolBar1", Parent::Form, {311, 120, 32, 34}},
    {"ScrollBar2", Parent::Form, {326, 4, 16, 117}},
    {"ScrollBar1", Parent::Sheet, {0, 98, 301, 16}},
    {"GroupBox1", Parent::Sheet, {6, 0, 289, 73}},
    {"Label1", Parent::Box6x0, {71, 12, 97, 32}},
    {"Label2", Parent::Box6x0, {168, 12, 48, 32}},
    {"SpeedButton1", Parent::Box6x0, {72, 46, 72, 20}},
    {"SpeedButton2", Parent::Box6x0, {145, 46, 72, 20}},
    {"StaticText1", Parent::Sheet, {6, 76, 97, 17}},
    {"StaticText2", Parent::Sheet, {198, 76, 97, 17}},
    {"RadioGroup1", Parent::Sheet, {6, 0, 289, 108}},
    {"RadioButton1", Parent::Sheet, {24, 24, 113, 17}},
    {"RadioButton2", Parent::Sheet, {24, 48, 113, 17}},
    {"RadioButton3", Parent::Sheet, {24, 72, 113, 17}},
    {"GroupBox2", Parent::Sheet, {6, 0, 289, 108}},
    {"Label3", Parent::Box6x0, {8, 18, 97, 13}},
    {"Label4", Parent::Box6x0, {8, 50, 97, 13}},
    {"Label5", Parent::Box6x0, {8, 82, 97, 13}},
    {"Label6", Parent::Box6x0, {112, 80, 32, 13}},
    {"Edit1", Parent::Box6x0, {112, 16, 57, 21}},
    {"Edit2", Parent::Box6x0, {112, 48, 57, 21}},
    {"UpDown1", Parent::Box6x0, {152, 76, 17, 25}},
    {"SpeedButton3", Parent::Box6x0, {200, 76, 57, 25}},
    {"RadioGroup2", Parent::Sheet, {6, 0, 289, 108}},
    {"RadioButton4", Parent::Sheet, {24, 24, 113, 17}},
    {"RadioButton5", Parent::Sheet, {24, 48, 113, 17}},
    {"GroupBox3", Parent::Sheet, {6, 0, 289, 108}},
    {"Label8", Parent::Box6x0, {8, 18, 129, 13}},
    {"Label9", Parent::Box6x0, {8, 50, 129, 13}},
    {"Label10", Parent::Box6x0, {8, 82, 129, 13}},
    {"Label11", Parent::Box6x0, {140, 82, 81, 13}},
    {"SpinEdit1", Parent::Box6x0, {144, 16, 57, 22}},
    {"SpinEdit2", Parent::Box6x0, {144, 48, 57, 22}},
    {"CheckBox1", Parent::Box6x0, {216, 18, 65, 17}},
};

// Pixels darker than the background, as a text's ink.
bool IsInk(QRgb pixel) { return qGray(pixel) < 128; }

// First and last rows of ink within rect, or {-1, -1}.
std::pair<int, int> InkRows(const QImage& image, const QRect& rect) {
  // Rows are counted in image coordinates, so -1 can stand for no ink found.
  int first = -1, last = -1;
  // QRect's bottom() and right() are the last row and column inside it, hence <=. The rectangle
  // must lie within the image, as pixel() has no valid answer outside it.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (IsInk(image.pixel(x, y))) {
        // The first inked row is kept while the last is overwritten by each later one. One dark
        // pixel settles a row, so the rest of it is skipped.
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// The ink height of a text drawn with room to spare.
int FreeInkHeight(const QString& text, const QFont& font) {
  // The image starts with undefined pixels and has to be filled before drawing. With the baseline
  // at row 50 there are 50 rows above for accents and 29 below for descenders, so neither edge
  // cuts the text.
  QImage image(400, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(10, 50), text);
  // Painting must be finished before the pixels are read.
  painter.end();
  const auto [first, last] = InkRows(image, image.rect());
  // Both rows count: ink from row 41 to row 52 is 12 high.
  return last - first + 1;
}

class LookTest : public WindowTest {
protected:
  // Searches at any depth and gives nullptr for an unknown name, which lets the layout test report
  // the missing control.
  QWidget* Find(const char* name) const { return form->findChild<QWidget*>(name); }
  // The central widget's position within the main window, so whatever the window places above it,
  // such as the menu bar, is already counted.
  QPoint ClientOrigin() const { return form->centralWidget()->pos(); }
  // The page control's place in the client area, (0, 12), plus the sheet's inset in it, (4, 24):
  // together (4, 36). It must change along with the PageControl1 row of the table.
  QPoint SheetOrigin() const { return ClientOrigin() + QPoint(0 + 4, 12 + 24); }
  QRgb WindowColour() const { return form->palette().color(QPalette::Window).rgb(); }
  // Takes a point in w's own coordinates and reads it from a picture of the whole form, so the
  // image must come from Grab() and not from w->grab(). Widget and image coordinates agree only at
  // a device pixel ratio of 1.
  QRgb Pixel(const QImage& image, QWidget* w, QPoint at) const {
    return image.pixel(w->mapTo(form.get(), at));
  }
  QImage Grab() const { return form->grab().toImage(); }
};

TEST_F(LookTest, EveryControlSitsAtItsDesignedPlaceInWindowCoordinates) {
  for (const Designed& d : kLayout) {
    QWidget* w = Find(d.name);
    ASSERT_NE(w, nullptr) << d.name;
    // Parent::Form keeps this origin; the two other parents replace it.
    QPoint origin = ClientOrigin();
    if (d.parent == Parent::Sheet) origin = SheetOrigin();
    if (d.parent == Parent::Box6x0) origin = SheetOrigin() + QPoint(6, 0);
    // Mapping goes through the real chain of widgets, so a control may have another parent than
    // the design's as long as it ends up in the same place with the same size.
    EXPECT_EQ(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()), d.rect.translated(origin))
        << d.name;
  }
}

TEST_F(LookTest, EachSheetIsInsetFourPixelsAndTheFrequencySliderSpansItsBottom) {
  for (QWidget* sheet : {Part<QWidget>(*form, "TabSheet1"), Part<QWidget>(*form, "TabSheet2"), Part<QWidget>(*form, "TabSheet3"), Part<QWidget>(*form, "TabSheet4"),
                         Part<QWidget>(*form, "TabSheet5")}) {
    Part<QTabWidget>(*form, "PageControl1")->setCurrentWidget(sheet);
    // The page control is 309 by 142: less 4 on each side that leaves 301, and less 24 above and 4
    // below, 114.
    EXPECT_EQ(QRect(sheet->mapTo(Part<QTabWidget>(*form, "PageControl1"), QPoint(0, 0)), sheet->size()),
              QRect(4, 24, 301, 114))
        << sheet->objectName().toStdString();
  }
  // A QRect made from two points includes both, so this is 301 by 16, the same as the table's row,
  // and ends on the sheet's last row, 113.
  EXPECT_EQ(Part<ScrollBar>(*form, "ScrollBar1")->geometry(), QRect(QPoint(0, 98), QPoint(300, 113)));
}

TEST_F(LookTest, SheetsHaveTheWindowColourAndTheEdgesOnThemShow) {
  // No page is chosen first, so the window must open on TabSheet1 for the points below to be
  // painted.
  const QImage image = Grab();
  const QRgb window = WindowColour();
  // Outside the pages, on the pane's margin, and on the sheet between the
  // fmin and fmax boxes.
  EXPECT_EQ(Pixel(image, form->centralWidget(), {320, 115}), window);
  // Column 3 is the last one before the sheet begins at 4.
  EXPECT_EQ(Pixel(image, Part<QTabWidget>(*form, "PageControl1"), {3, 60}), window);
  // StaticText1 ends before column 103 and StaticText2 starts at 198, so column 150 is bare sheet.
  EXPECT_EQ(Pixel(image, Part<QWidget>(*form, "TabSheet1"), {150, 85}), window);

  for (ClickLabel* box : {Part<ClickLabel>(*form, "StaticText1"), Part<ClickLabel>(*form, "StaticText2")}) {
    const int w = box->width(), h = box->height();
    const std::string name = box->objectName().toStdString();
    // Each edge is probed halfway along its outermost row or column. A 97 by 17 box is read at
    // (96, 8), (48, 16), (0, 8) and (48, 0).
    EXPECT_NE(Pixel(image, box, {w - 1, h / 2}), window) << name << ": right edge";
    EXPECT_NE(Pixel(image, box, {w / 2, h - 1}), window) << name << ": bottom edge";
    EXPECT_NE(Pixel(image, box, {0, h / 2}), window) << name << ": left edge";
    EXPECT_NE(Pixel(image, box, {w / 2, 0}), window) << name << ": top edge";
  }
}

TEST_F(LookTest, GroupFramesRunThroughTheCaptionLineAndEnclosePlacedControls) {
  const QList<QGroupBox*> boxes = {Part<QGroupBox>(*form, "GroupBox1"), Part<QGroupBox>(*form, "RadioGroup1"), Part<QGroupBox>(*form, "GroupBox2"),
                                   Part<QGroupBox>(*form, "RadioGroup2"), Part<QGroupBox>(*form, "GroupBox3")};
  // The list is in page order: boxes[page] must lie on that page, or it would be hidden when
  // examined.
  for (int page = 0; page < boxes.size(); ++page) {
    Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(page);
    auto* box = qobject_cast<GroupBox*>(boxes[page]);
    ASSERT_NE(box, nullptr) << page;
    const std::string name = box->objectName().toStdString();
    const QRect frame = box->FrameRect();
    const QRect caption = box->CaptionRect();
    EXPECT_GT(frame.top(), caption.top()) << name;
    EXPECT_LT(frame.top(), caption.bottom()) << name;

    // Both etched lines show left of the caption, in the window's own colours.
    const QImage image = box->grab().toImage();
    // The dark line is at frame.top() and the light one a row below, which is why the controls
    // further down are held against frame.top() + 1.
    EXPECT_EQ(image.pixel(4, frame.top()), box->palette().color(QPalette::Dark).rgb()) << name;
    EXPECT_EQ(image.pixel(4, frame.top() + 1), box->palette().color(QPalette::Light).rgb()) << name;

    // Controls laid on the box (its children, or the radio buttons on the
    // sheet) start below both lines.
    QList<QWidget*> inside = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The search starts at the box's parent, so radio buttons on other pages stay out.
    for (QWidget* w : box->parentWidget()->findChildren<RadioButton*>()) inside << w;
    for (QWidget* w : inside) {
      // Radio buttons are the box's siblings: map through the window.
      const QPoint at = w->mapTo(form.get(), QPoint(0, 0)) - box->mapTo(form.get(), QPoint(0, 0));
      // The difference of two window positions is a place within the box: RadioButton1 at (24, 24)
      // less RadioGroup1 at (6, 0) gives (18, 24).
      const QRect r(at, w->size());
      EXPECT_GT(r.top(), frame.top() + 1) << name << " " << w->objectName().toStdString();
      EXPECT_TRUE(frame.contains(r)) << name << " " << w->objectName().toStdString();
    }
  }
}

TEST_F(LookTest, GroupCaptionsShowWholeWithTheirAccents) {
  const QList<QGroupBox*> boxes = {Part<QGroupBox>(*form, "GroupBox1"), Part<QGroupBox>(*form, "RadioGroup1"), Part<QGroupBox>(*form, "GroupBox2"),
                                   Part<QGroupBox>(*form, "RadioGroup2"), Part<QGroupBox>(*form, "GroupBox3")};
  for (int page = 0; page < boxes.size(); ++page) {
    Part<QTabWidget>(*form, "PageControl1")->setCurrentIndex(page);
    auto* box = qobject_cast<GroupBox*>(boxes[page]);
    const QImage image = form->grab().toImage();
    // The picture is of the whole form, so the caption's corner is moved into window coordinates
    // while its size stays.
    const QRect caption(box->mapTo(form.get(), box->CaptionRect().topLeft()),
                        box->CaptionRect().size());
    const auto [first, last] = InkRows(image, caption);
    // A caption cut at the top or bottom loses inked rows and comes out lower than the same text
    // drawn freely.
    EXPECT_EQ(last - first + 1, FreeInkHeight(box->title(), box->font()))
        << box->title().toStdString();
  }
}

TEST_F(LookTest, TheSliderWithTheFocusMarksItsThumbAndOnlyItsThumb) {
  // The focus is expected here from the start, not set, and the pictures depend on it: each slider
  // is grabbed once on either side of the Tab key, one gaining the focus as the other loses it.
  ASSERT_EQ(QApplication::focusWidget(), Part<ScrollBar>(*form, "ScrollBar1"));
  const QImage sineFocused = Part<ScrollBar>(*form, "ScrollBar1")->grab().toImage();
  const QImage volumeUnfocused = Part<ScrollBar>(*form, "ScrollBar2")->grab().toImage();
  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Part<ScrollBar>(*form, "ScrollBar2"));
  const QImage sineUnfocused = Part<ScrollBar>(*form, "ScrollBar1")->grab().toImage();
  const QImage volumeFocused = Part<ScrollBar>(*form, "ScrollBar2")->grab().toImage();

  // Holds references, so the four images above have to outlive the loop.
  struct Pair {
    ScrollBar* bar;
    const QImage& focused;
    const QImage& unfocused;
  };
  for (const auto& [bar, focused, unfocused] :
       {Pair{Part<ScrollBar>(*form, "ScrollBar1"), sineFocused, sineUnfocused},
        Pair{Part<ScrollBar>(*form, "ScrollBar2"), volumeFocused, volumeUnfocused}}) {
    // In the slider's own coordinates, as are the pictures, which were grabbed from the slider
    // itself.
    const QRect thumb = bar->ThumbRect();
    int insideChanged = 0, outsideChanged = 0;
    for (int y = 0; y < focused.height(); ++y)
      for (int x = 0; x < focused.width(); ++x)
        if (focused.pixel(x, y) != unfocused.pixel(x, y))
          ++(thumb.contains(x, y) ? insideChanged : outsideChanged);
    // At least nine pixels must differ inside the thumb, while a single one outside it fails the
    // test.
    EXPECT_GT(insideChanged, 8) << bar->objectName().toStdString();
    EXPECT_EQ(outsideChanged, 0) << bar->objectName().toStdString();
  }
}

TEST_F(LookTest, DropDownMenusUseTheWindowFontAsTheMenuBarDoes) {
  // QFontInfo tells which font is really used after matching, where QFont holds only what was
  // asked for. The menus are compared both ways.
  const QFontInfo bar(Part<QMenuBar>(*form, "MainMenu1")->font());
  for (QMenu* menu : {Part<QMenu>(*form, "Program1"), Part<QMenu>(*form, "Belltsok1"), Part<QMenu>(*form, "Mintavtelifrekvencia1"), Part<QMenu>(*form, "Sg1")}) {
    const QFontInfo info(menu->font());
    EXPECT_EQ(menu->font(), form->font()) << menu->objectName().toStdString();
    EXPECT_EQ(info.family(), bar.family()) << menu->objectName().toStdString();
    // Pixel size can be compared even if one font was asked for in points.
    EXPECT_EQ(info.pixelSize(), bar.pixelSize()) << menu->objectName().toStdString();
  }
}

}  // namespace
