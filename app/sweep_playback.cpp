// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep: built on other threads into an image of its own, played from its
// first seconds on, its frequency shown as the device plays it, and held as a
// steady sine.
#include <QTabWidget>
#include <QToolButton>

#include "app/main_window.h"
#include "app/sweep_build.h"
#include "pages/sine_page.h"
#include "pages/sweep_page.h"
#include "sound/model/sound_output.h"

// The first seconds are ready in milliseconds: they play while the rest is
// built, some hundred times faster than it plays.
void MainWindow::StartSweep(const synth::SweepSignal& sweep) {
  sweepBuild_.reset();  // a sweep still under way is superseded
  handedPart_ = false;
  const std::int32_t rate = sampleRate_;
  std::shared_ptr<SweepImage> image = SweepImage::Create(
      static_cast<std::uint32_t>(rate), synth::SweepLoopSamples(sweep, rate),
      [sweep, rate](std::span<std::int16_t> out, std::size_t first) { synth::FillSweep(out, first, sweep, rate); });
  if (!image) return;  // the system refused the memory: the loop stays as it was
  const auto post = [this, image, sweep](void (MainWindow::*step)(const std::shared_ptr<SweepImage>&,
                                                                   const synth::SweepSignal&)) {
    return [this, image, sweep, step] {
      QMetaObject::invokeMethod(this, [this, image, sweep, step] { (this->*step)(image, sweep); },
                                Qt::QueuedConnection);
    };
  };
  const std::size_t startSamples = 3 * static_cast<std::size_t>(rate);
  sweepBuild_ = std::make_unique<SweepBuild>(image, startSamples, post(&MainWindow::SweepStarted),
                                             post(&MainWindow::SweepReady));
}

void MainWindow::SweepStarted(const std::shared_ptr<SweepImage>& image, const synth::SweepSignal& sweep) {
  if (!sweepBuild_ || sweepBuild_->Image() != image || !isLooping() || image->Complete()) return;
  player_.PlayLoop(*image);
  handedPart_ = true;
  playingSweep_ = sweep;
  heardTimer_.start();
}

void MainWindow::SweepReady(const std::shared_ptr<SweepImage>& image, const synth::SweepSignal& sweep) {
  if (!sweepBuild_ || sweepBuild_->Image() != image) return;  // superseded meanwhile
  sweepBuild_.reset();
  const std::shared_ptr<SweepImage> previous = std::exchange(sweepImage_, image);
  loopSignal_ = sweep;
  ToneChanged(sweep);
  const bool handedPart = std::exchange(handedPart_, false);
  if (isLooping()) {
    // Handed while being built: the player takes the rest where it lies.
    if (handedPart) player_.SamplesRewritten();
    else player_.PlayLoop(*sweepImage_);
    playingSweep_ = sweep;
    heardTimer_.start();
  }
  // `previous` goes here, after the player took the new loop.
}

void MainWindow::DropSweep() {
  sweepBuild_.reset();
  sweepImage_.reset();
  playingSweep_.reset();
  handedPart_ = false;
  heardTimer_.stop();
  sweep_->ShowHeard(std::nullopt);
}

void MainWindow::ShowHeardFrequency() {
  std::optional<double> frequency;
  if (playingSweep_ && isLooping())
    if (const std::optional<std::uint64_t> heard = player_.HeardLoopSample())
      frequency = synth::SweepFrequencyAt(*playingSweep_, sampleRate_, *heard);
  sweep_->ShowHeard(frequency);
}

void MainWindow::HoldFrequency(std::int32_t frequency) {
  sine_->ShowFrequency(frequency);
  pageTabs_->setCurrentWidget(sine_);
}
