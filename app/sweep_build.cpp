// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sweep_build.h"

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

SweepBuild::SweepBuild(std::shared_ptr<SweepImage> image, std::size_t startSamples, std::function<void()> started,
                       std::function<void()> done)
    : image_(std::move(image)),
      startSamples_(std::min(startSamples, image_->LoopSamples())),
      started_(std::move(started)),
      done_(std::move(done)) {
  const unsigned count = std::max(2u, std::thread::hardware_concurrency());
  running_ = count;
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

SweepBuild::~SweepBuild() {
  image_->Abandon();
  for (std::thread& thread : threads_) thread.join();
}

void SweepBuild::Run() {
  // Below the window's thread: with every core building, the window still
  // gets its turn at once (on Linux a thread has a niceness of its own).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
  while (image_->BuildNextPiece())
    if (image_->ReadySamples() >= startSamples_ && !startTold_.exchange(true)) started_();
  // The last thread to run out of pieces knows whether the loop is whole.
  if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1 && image_->Complete()) {
    if (!startTold_.exchange(true)) started_();
    done_();
  }
}
