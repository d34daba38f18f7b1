// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sound-output window opens: beside the main window, on screen,
// covering none of it where the screen has room.
#include <QAction>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include "info/output_window.h"
#include "tests/window/window_fixture.h"
#include "widgets/beside_window.h"
#include "tests/support/find_part.h"

void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace {

qint64 Covered(const QRect& window, const QRect& owner) {
  const QRect both = window.intersected(owner);
  return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The least of the owner any place inside the area covers, by trying them all.
qint64 LeastCovered(const QRect& area, const QRect& owner, QSize size) {
  qint64 least = Covered(QRect(area.topLeft(), size), owner);
  for (int x = area.left(); x + size.width() - 1 <= area.right(); ++x)
    for (int y = area.top(); y + size.height() - 1 <= area.bottom(); ++y)
      least = std::min(least, Covered(QRect(QPoint(x, y), size), owner));
  return least;
}

// Frame sizes as a desktop's window manager gives them: the main window and
// the sound-output window, title bars and borders included.
constexpr QSize kOwner(352, 205);
constexpr QSize kWindow(470, 340);

struct PlaceCase {
  const char* name;
  QRect area;
  QPoint owner;
  QPoint expected;
  QSize window = kWindow;
};

const QRect kLarge(0, 0, 1600, 1000);
const QRect kLargeWithPanel(0, 27, 1600, 973);
const QRect kSmall(0, 0, 800, 600);

const PlaceCase kCases[] = {
    // 1600×1000: a side always has room.
    {"LargeCentred", kLarge, {624, 397}, {976, 397}},
    {"LargeAtTheLeftEdge", kLarge, {0, 397}, {352, 397}},
    {"LargeAtTheRightEdge", kLarge, {1248, 397}, {778, 397}},
    {"LargeAtTheTop", kLargeWithPanel, {624, 27}, {976, 27}},
    {"LargeAtTheBottom", kLargeWithPanel, {624, 795}, {976, 660}},  // aligned as far as the screen allows
    {"LargeTopRightCorner", kLarge, {1248, 0}, {778, 0}},
    {"LargeLeftOffScreen", kLarge, {-100, 397}, {252, 397}},
    // 800×600: the main window centred leaves no side room enough; the
    // window then covers as little of it as the screen allows.
    {"SmallCentred", kSmall, {224, 197}, {330, 260}},
    {"SmallAtTheTopLeft", kSmall, {0, 0}, {0, 205}},                // below
    {"SmallAtTheBottomRight", kSmall, {448, 395}, {330, 55}},       // above
    {"SmallAtTheLeftEdge", kSmall, {0, 197}, {330, 260}},
    {"SmallAtTheTop", kSmall, {224, 0}, {224, 205}},                // below
    {"SmallAtTheBottom", kSmall, {224, 395}, {224, 55}},            // above
    {"SmallAtTheRightEdge", kSmall, {448, 197}, {0, 260}},
    // Larger than the screen: the title bar stays on it.
    {"LargerThanTheScreen", kSmall, {224, 197}, {0, 0}, {900, 700}},
};

class PlaceBesideTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBesideTest, BesideTheOwnerOnScreenCoveringAsLittleAsPossible) {
  const PlaceCase& c = GetParam();
  const QRect owner(c.owner, kOwner);
  const QRect placed = PlaceBeside(c.area, owner, c.window);
  EXPECT_EQ(placed, QRect(c.expected, c.window));
  EXPECT_EQ(placed.size(), c.window);
  if (c.window.width() > c.area.width()) {
    EXPECT_EQ(placed.topLeft(), c.area.topLeft());
    return;
  }
  EXPECT_TRUE(c.area.contains(placed)) << "off the screen";
  EXPECT_EQ(Covered(placed, owner), LeastCovered(c.area, owner, c.window)) << "covers more than it must";
}

INSTANTIATE_TEST_SUITE_P(Screens, PlaceBesideTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

class OutputWindowPlace : public WindowTest {};

// The real window on the offscreen platform's 800×600 screen: beside the main
// window wherever that stands, at each opening.
TEST_F(OutputWindowPlace, OpensBesideTheMainWindowAtEveryOpening) {
  const QRect area = form->screen()->availableGeometry();
  const QSize size = form->frameGeometry().size();
  const QPoint corners[] = {area.topLeft(), area.bottomRight() - QPoint(size.width() - 1, size.height() - 1),
                            QPoint(area.right() + 1 - size.width(), area.top())};
  for (const QPoint& corner : corners) {
    form->move(corner);
    ASSERT_EQ(form->frameGeometry().topLeft(), corner);
    Part<QAction>(*form, "Hangkimenet1")->trigger();
    auto* window = form->findChild<OutputWindow*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const QRect placed = window->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << "main window at " << corner.x() << "," << corner.y();
    EXPECT_FALSE(placed.intersects(form->frameGeometry())) << "main window at " << corner.x() << "," << corner.y();
    window->close();
  }
  // Centred, as the program opens it: no side has room on this screen.
  form->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  Part<QAction>(*form, "Hangkimenet1")->trigger();
  auto* window = form->findChild<OutputWindow*>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->frameGeometry(), PlaceBeside(area, form->frameGeometry(), window->frameGeometry().size()));
  EXPECT_NE(window->frameGeometry().center(), form->frameGeometry().center());
  window->close();
}

}  // namespace
