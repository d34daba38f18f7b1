// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/about_box.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include "info/about_picture.h"
#include "widgets/click_label.h"
#include "widgets/placement.h"

// Builds the about box at fixed positions inside one framed panel and answers its few actions. The
// labels and the button are children of the panel, while the copy menu belongs to the window and
// is reused at each opening. The web and mail handlers read the address back from its label, so
// the text shown is also the text opened or copied. The button and a plain Escape share one way
// out.
AboutBox::AboutBox(QWidget* owner) : InfoWindow(owner, "Form4", tr("Névjegy"), QSize(241, 152)) {
  auto* panel = Place(new QFrame(this), "Panel1", {0, 0, 241, 152});
  // A lowered outer bevel around a raised inner one.
  panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel->setLineWidth(1);
  CreateLabels(panel);
  CreateButton(panel);
}

void AboutBox::CreateLabels(QFrame* panel) {
  auto* name = Place(new QLabel("Kvintala V1.01", panel), "Label1", {8, 5, 225, 17});
  // The InfoWindow constructor has already set the owner's font, if there is an owner, so this
  // copy differs from it only in size and weight.
  QFont title = font();
  title.setPixelSize(13);
  title.setBold(true);
  name->setFont(title);
  // The second title line: the licence, as every copy of the program states it.
  auto* licence = Place(new QLabel(tr("Licenc: GNU GPL v3 vagy újabb"), panel), "Label2", {8, 22, 225, 15});
  // The line along the bottom edge of a 5, 33, 229 x 9 bevel.
  Place(new QFrame(panel), "Bevel1", {5, 40, 229, 2})->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Place(new QLabel(panel), "Image1", {5, 46, 100, 100})->setPixmap(AboutPicture());
  webAddress_ = Place(new ClickLabel(QStringLiteral(KVINTALA_WEB_HOST), panel), "Label4", {112, 72, 121, 17});
  QPalette link = webAddress_->palette();
  link.setColor(QPalette::WindowText, QColor(0, 0, 255));
  webAddress_->setPalette(link);
  QFont underlined = font();
  underlined.setUnderline(true);
  webAddress_->setFont(underlined);
  webAddress_->setCursor(Qt::PointingHandCursor);
  connect(webAddress_, &ClickLabel::Click, this, &AboutBox::OpenWebAddress);
  mailAddress_ = Place(new QLabel(QStringLiteral(KVINTALA_MAIL_ADDRESS), panel), "Label5", {112, 96, 121, 17});
  // With this policy a right click emits the signal connected below instead of going to the
  // label's own menu.
  mailAddress_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mailAddress_, &QWidget::customContextMenuRequested, this, &AboutBox::ShowCopyMenu);
  copyMenu_ = new QMenu(this);
  copyMenu_->setObjectName("PopupMenu1");
  QAction* copy = copyMenu_->addAction(tr("Másol"));
  copy->setObjectName("Msol1");
  connect(copy, &QAction::triggered, this, &AboutBox::CopyMailAddress);
  // The cast gives the braced list a single element type; with a ClickLabel* among the QLabel* the
  // loop could not deduce one.
  for (QLabel* label : {name, licence, static_cast<QLabel*>(webAddress_), mailAddress_})
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void AboutBox::CreateButton(QFrame* panel) {
  close_ = Place(new QPushButton(tr("Bezár"), panel), "Button1", {136, 120, 75, 25});
  close_->setDefault(true);
  close_->setFocus();
  // Ends the dialog with result 1, also for Escape, where QDialog's own handling would give 0.
  connect(close_, &QPushButton::clicked, this, [this] { done(1); });
}

// The point arrives in the label's coordinates, but popup() wants screen coordinates.
void AboutBox::ShowCopyMenu(const QPoint& at) { copyMenu_->popup(mailAddress_->mapToGlobal(at)); }

void AboutBox::OpenWebAddress() { QDesktopServices::openUrl(QUrl("http://" + webAddress_->text())); }

void AboutBox::CopyMailAddress() { QGuiApplication::clipboard()->setText(mailAddress_->text()); }

void AboutBox::keyPressEvent(QKeyEvent* event) {
  // "Bezár" is the cancel button: Escape presses it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close_->click();
    return;
  }
  InfoWindow::keyPressEvent(event);
}
