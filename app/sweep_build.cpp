// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sweep_build.h"

#include <algorithm>

SweepBuild::SweepBuild(std::shared_ptr<SweepImage> image, std::function<void()> done)
    : image_(std::move(image)), done_(std::move(done)) {
  const unsigned count = std::max(2u, std::thread::hardware_concurrency());
  running_ = count;
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

SweepBuild::~SweepBuild() {
  image_->Abandon();
  for (std::thread& thread : threads_) thread.join();
}

void SweepBuild::Run() {
  image_->BuildAll();
  // The last thread to run out of pieces knows whether the loop is whole.
  if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1 && image_->Complete()) done_();
}
