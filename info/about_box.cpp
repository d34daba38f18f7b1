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

TForm4* Form4 = nullptr;

namespace {

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace

TForm4::TForm4(QWidget* owner) : InfoWindow(owner, "Form4", "Névjegy", QSize(241, 152)) {
  Panel1 = Place(new QFrame(this), "Panel1", 0, 0, 241, 152);
  // A lowered outer bevel around a raised inner one.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  CreateLabels();
  CreateButton();
}

void TForm4::CreateLabels() {
  Label1 = Place(new QLabel("Kvintala V1.01", Panel1), "Label1", 8, 5, 225, 17);
  QFont title = font();
  title.setPixelSize(13);
  title.setBold(true);
  Label1->setFont(title);
  // The second title line: the licence, as every copy of the program states it.
  Label2 = Place(new QLabel("Licenc: GNU GPL v3 vagy újabb", Panel1), "Label2", 8, 22, 225, 15);
  // The line along the bottom edge of a 5, 33, 229 x 9 bevel.
  Bevel1 = Place(new QFrame(Panel1), "Bevel1", 5, 40, 229, 2);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Image1 = Place(new QLabel(Panel1), "Image1", 5, 46, 100, 100);
  Image1->setPixmap(AboutPicture());

  Label4 = Place(new ClickLabel(QStringLiteral(KVINTALA_WEB_HOST), Panel1), "Label4", 112, 72, 121, 17);
  QPalette link = Label4->palette();
  link.setColor(QPalette::WindowText, QColor(0, 0, 255));
  Label4->setPalette(link);
  QFont underlined = font();
  underlined.setUnderline(true);
  Label4->setFont(underlined);
  Label4->setCursor(Qt::PointingHandCursor);
  connect(Label4, &ClickLabel::Click, this, &TForm4::Label4Click);

  Label5 = Place(new QLabel(QStringLiteral(KVINTALA_MAIL_ADDRESS), Panel1), "Label5", 112, 96, 121, 17);
  Label5->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Label5, &QWidget::customContextMenuRequested, this, &TForm4::ShowPopupMenu1);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Msol1 = PopupMenu1->addAction("Másol");
  Msol1->setObjectName("Msol1");
  connect(Msol1, &QAction::triggered, this, &TForm4::Msol1Click);

  for (QLabel* label : {Label1, Label2, static_cast<QLabel*>(Label4), Label5}) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TForm4::CreateButton() {
  Button1 = Place(new QPushButton("Bezár", Panel1), "Button1", 136, 120, 75, 25);
  Button1->setDefault(true);
  Button1->setFocus();
  connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
}

void TForm4::ShowPopupMenu1(const QPoint& at) { PopupMenu1->popup(Label5->mapToGlobal(at)); }

void TForm4::Label4Click() {
  QDesktopServices::openUrl(QUrl("http://" + Label4->text()));
}

void TForm4::Msol1Click() { QGuiApplication::clipboard()->setText(Label5->text()); }

void TForm4::keyPressEvent(QKeyEvent* event) {
  // "Bezár" is the cancel button: Escape presses it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Button1->click();
    return;
  }
  InfoWindow::keyPressEvent(event);
}
