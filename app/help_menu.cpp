// SPDX-License-Identifier: GPL-3.0-or-later
// The "Súgó" menu: each item opens its window modally, fresh for this opening;
// the window is destroyed when it closes.  Playback goes on meanwhile.
#include "app/main_window.h"
#include "info/about_box.h"
#include "info/show_modal.h"
#include "info/text_window.h"

void MainWindow::ShowHelp() { ShowModal(this, helpWindow_); }

void MainWindow::ShowChangeLog() { ShowModal(this, changeLogWindow_); }

void MainWindow::ShowAbout() { ShowModal(this, aboutBox_); }
