// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sweep's image built on threads of its own, one per core (two at least),
// so that the window's event loop never waits for it.  `started` runs once,
// on a building thread, when the loop's first `startSamples` are ready (the
// part a player may already play); `done` runs once, on the thread that
// finished the last piece, when the whole loop is.  Destroying the build
// abandons what is not begun and waits for the pieces under way (a few
// milliseconds at most).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "image/sweep_image.h"

class SweepBuild {
public:
  SweepBuild(std::shared_ptr<SweepImage> image, std::size_t startSamples, std::function<void()> started,
             std::function<void()> done);
  ~SweepBuild();
  SweepBuild(const SweepBuild&) = delete;
  SweepBuild& operator=(const SweepBuild&) = delete;

  const std::shared_ptr<SweepImage>& Image() const { return image_; }

private:
  void Run();

  std::shared_ptr<SweepImage> image_;
  const std::size_t startSamples_;
  std::function<void()> started_;
  std::function<void()> done_;
  std::atomic<bool> startTold_{false};
  std::atomic<unsigned> running_{0};
  std::vector<std::thread> threads_;
};
