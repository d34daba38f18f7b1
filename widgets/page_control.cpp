// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/page_control.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace {

class PageControlStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 12;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget) const override {
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element != SE_TabWidgetTabContents) return rect;
    // Keep the top the base style gives (below the tabs); inset the rest.
    const int inset = PageControl::kSheetInset;
    return QRect(option->rect.left() + inset, rect.top(), option->rect.width() - 2 * inset,
                 option->rect.bottom() - inset - rect.top() + 1);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameTabWidget) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The base style's pane is lighter than the window; only its outline stays.
    painter->fillRect(option->rect.adjusted(2, 2, -2, -2), option->palette.window());
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_TabBarTabShape || !(option->state & State_Selected)) return;
    // The selected tab joins the pane, so it takes the pane's colour too.
    painter->fillRect(option->rect.adjusted(2, 2, -2, 0), option->palette.window());
  }
};

}  // namespace

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  tabBar()->setFocusPolicy(Qt::NoFocus);
  setUsesScrollButtons(false);
  auto* style = new PageControlStyle;
  style->setParent(this);
  setStyle(style);
  tabBar()->setStyle(style);
}
