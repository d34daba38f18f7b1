// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-rate choice: header rate fields, each page's values held below
// half the new rate, and a rebuild.
#include <QAction>
#include <QActionGroup>

#include "app/main_window.h"
#include "pages/generator_page.h"

void MainWindow::ApplySampleRate() {
  if (!image_) return;
  WriteRateFields(*image_, static_cast<std::uint32_t>(sampleRate_));
  for (GeneratorPage* page : pages_) page->FitRate(sampleRate_);
  Regenerate();
}

void MainWindow::ChooseSampleRate(std::int32_t rate) {
  for (QAction* item : rateItems_->actions())
    if (item->data().toInt() == rate) item->setChecked(true);
  sampleRate_ = rate;
  ApplySampleRate();
}
