// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep: built on other threads into an image of its own, played once
// whole, its frequency shown as the device plays it, and held as a steady sine.
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "app/sweep_build.h"
#include "pages/sine_page.h"
#include "pages/sweep_page.h"
#include "sound/sound_output.h"

void MainWindow::StartSweep(const synth::SweepSignal& sweep) {
  sweepBuild_.reset();  // a sweep still under way is superseded
  const std::int32_t rate = sampleRate_;
  std::shared_ptr<SweepImage> image = SweepImage::Create(
      static_cast<std::uint32_t>(rate), synth::SweepLoopSamples(sweep, rate),
      [sweep, rate](std::span<std::int16_t> out, std::size_t first) { synth::FillSweep(out, first, sweep, rate); });
  if (!image) return;  // the system refused the memory: the loop stays as it was
  sweepBuild_ = std::make_unique<SweepBuild>(image, [this, image, sweep] {
    QMetaObject::invokeMethod(this, [this, image, sweep] { SweepReady(image, sweep); }, Qt::QueuedConnection);
  });
}

void MainWindow::SweepReady(const std::shared_ptr<SweepImage>& image, const synth::SweepSignal& sweep) {
  if (!sweepBuild_ || sweepBuild_->Image() != image) return;  // superseded meanwhile
  sweepBuild_.reset();
  const std::shared_ptr<SweepImage> previous = std::exchange(sweepImage_, image);
  loopSignal_ = sweep;
  ToneChanged(sweep);
  if (isLooping()) {
    player_.PlayLoop(*sweepImage_);
    heardTimer_.start();
  }
  // `previous` goes here, after the player took the new loop.
}

void MainWindow::DropSweep() {
  sweepBuild_.reset();
  sweepImage_.reset();
  heardTimer_.stop();
  sweep_->ShowHeard(std::nullopt);
}

void MainWindow::ShowHeardFrequency() {
  std::optional<double> frequency;
  if (sweepImage_ && isLooping())
    if (const auto* sweep = std::get_if<synth::SweepSignal>(&*loopSignal_))
      if (const std::optional<std::uint64_t> heard = player_.HeardLoopSample())
        frequency = synth::SweepFrequencyAt(*sweep, sampleRate_, *heard);
  sweep_->ShowHeard(frequency);
}

void MainWindow::HoldFrequency(std::int32_t frequency) {
  sine_->ShowFrequency(frequency);
  pageTabs_->setCurrentWidget(sine_);
}
