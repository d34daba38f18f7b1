// SPDX-License-Identifier: GPL-3.0-or-later
// The "Súgó" menu: each item opens its window modally, fresh for this opening;
// the window is destroyed when it closes.  Playback goes on meanwhile.
#include "app/form1.h"
#include "info/about_box.h"
#include "info/show_modal.h"
#include "info/text_window.h"

void TForm1::Hasznlat1Click() { ShowModal(this, Form2); }

void TForm1::Napl1Click() { ShowModal(this, Form3); }

void TForm1::Nvjegy1Click() { ShowModal(this, Form4); }
