// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/model/loop_transition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Describes what a stream plays as a chain of programs and works out the ramps between them. A
// program is a ramp (lead_) from start_, then a loop from offset_ or silence; before_ links to the
// program it replaced. A change copies the current program into before_, renders the old signal
// from the change's start, mixes in the new one with FillLead, and checks or pulls back the steps
// against StepBound. Render follows the same chain for samples before start_. SetLoop has to run
// before a ramp is worked out, as the bound reads ownStep_.
std::size_t Wrap(std::int64_t index, std::size_t length) {
  const auto n = static_cast<std::int64_t>(length);
  return static_cast<std::size_t>(((index % n) + n) % n);
}

std::int16_t Mix(double a, double gainA, double b) {
  // A convex mix of two 16-bit samples stays within 16 bits.
  return static_cast<std::int16_t>(std::lround(a * gainA + b * (1.0 - gainA)));
}

// The largest step between neighbouring samples, end to start included.
int LargestLoopStepOf(const LoopBuffer& loop) {
  const std::span<const std::int16_t> readable = loop.Readable();
  int largest = 0;
  for (std::size_t i = 1; i < readable.size(); ++i)
    largest = std::max(largest, std::abs(readable[i] - readable[i - 1]));
  // Into the silence past the readable part, and from the end to the start.
  if (!readable.empty() && readable.size() < loop.size()) largest = std::max(largest, std::abs(int{readable.back()}));
  if (!loop.empty()) largest = std::max(largest, std::abs(loop.front() - loop[loop.size() - 1]));
  return largest;
}

int LargestStepIn(int before, std::span<const std::int16_t> samples) {
  int largest = 0;
  for (const std::int16_t s : samples) {
    largest = std::max(largest, std::abs(s - before));
    before = s;
  }
  return largest;
}

// Keeps every step from `before` through the ramp to `after` within `bound`,
// the signals' own largest step.  Where the gains' slope adds to the signals'
// own (two loops far apart, one falling as the other rises), a sample of the
// ramp is pulled back by a few units; each sample stays where `after` can
// still be reached in steps within the bound.  Where the bound cannot get
// from `before` to `after` within the ramp at all (a slow tone faded out to
// silence), the raised cosine stays as it is: a straight line instead would
// take no smaller steps, only corners.
void KeepStepsWithin(std::span<std::int16_t> ramp, int before, int after, int bound) {
  const auto n = static_cast<std::int64_t>(ramp.size());
  const std::int64_t step = bound;
  // A ramp of n samples has n + 1 steps: 220 samples with a bound of 10 can bridge at most 2210.
  if (std::abs(after - before) > step * (n + 1)) return;
  std::int64_t previous = before;
  for (std::int64_t k = 0; k < n; ++k) {
    const std::int64_t left = n - k;  // steps from this sample to `after`
    // The distance to `after` never exceeds `step` times the steps left, so low stays at or below
    // high, as std::clamp requires. From 0 to 100 with bound 30 and three samples, the first must
    // lie between 10 and 30, or the remaining steps could not reach 100.
    const std::int64_t low = std::max(previous - step, after - step * left);
    const std::int64_t high = std::min(previous + step, after + step * left);
    previous = std::clamp<std::int64_t>(ramp[static_cast<std::size_t>(k)], low, high);
    ramp[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(previous);
  }
}

}  // namespace

std::shared_ptr<const LoopBuffer> LoopBuffer::Own(std::vector<std::int16_t> samples) {
  auto owned = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
  // The span points into the vector on the heap, which stays put when `owned` moves into the
  // buffer.
  const std::span<const std::int16_t> readable(*owned);
  return std::shared_ptr<const LoopBuffer>(new LoopBuffer(std::move(owned), readable, readable.size()));
}

std::shared_ptr<const LoopBuffer> LoopBuffer::InPlace(std::shared_ptr<const void> owner,
                                                      std::span<const std::int16_t> readable, std::size_t length) {
  return std::shared_ptr<const LoopBuffer>(
      new LoopBuffer(std::move(owner), readable.first(std::min(readable.size(), length)), length));
}

void LoopBuffer::CopyTo(std::size_t index, std::span<std::int16_t> out) const {
  std::size_t copied = 0;
  // With 6 readable samples in a loop of 10, reading 5 from index 4 copies 2 and fills 3 with
  // zeros.
  if (index < readable_.size()) {
    copied = std::min(out.size(), readable_.size() - index);
    std::copy_n(readable_.begin() + static_cast<std::ptrdiff_t>(index), copied, out.begin());
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::int16_t{0});
}

std::size_t RampLength(std::uint32_t sampleRate) { return sampleRate / 200; }

double RampFall(std::size_t k, std::size_t n) {
  // Counting k + 1 of n + 1 leaves out the end points 1 and 0: for n = 3 the gains are about 0.85,
  // 0.5 and 0.15.
  const double x = static_cast<double>(k + 1) / static_cast<double>(n + 1);
  return 0.5 * (1.0 + std::cos(std::numbers::pi * x));
}

LoopProgram LoopProgram::Start(LoopSamples loop, std::int64_t start, std::size_t offset) {
  LoopProgram p(start);
  if (loop && !loop->empty()) {
    p.offset_ = offset % loop->size();
    p.SetLoop(std::move(loop));
  }
  return p;
}

void LoopProgram::Render(std::int64_t from, std::span<std::int16_t> out) const {
  // Splits the request at start_: the replaced program renders only the samples before it. Without
  // before_ they are 0.
  if (from < start_) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(start_ - from, static_cast<std::int64_t>(out.size())));
    if (before_)
      before_->Render(from, out.first(n));
    else
      std::fill_n(out.begin(), n, std::int16_t{0});
    out = out.subspan(n);
    from += static_cast<std::int64_t>(n);
  }
  const std::int64_t steady = SteadyFrom();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t s = from + static_cast<std::int64_t>(i);
    if (s < steady) {
      out[i] = lead_[static_cast<std::size_t>(s - start_)];
    } else if (!loop_) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), std::int16_t{0});
      return;
    } else {
      // The steady loop, in runs up to its end.
      std::size_t index = Wrap(static_cast<std::int64_t>(offset_) + (s - steady), loop_->size());
      // Each run stops at the loop's end and the next begins at index 0: 250 samples from index 90
      // of a 100-sample loop come in runs of 10, 100, 100 and 40.
      while (i < out.size()) {
        const std::size_t n = std::min(out.size() - i, loop_->size() - index);
        loop_->CopyTo(index, out.subspan(i, n));
        i += n;
        index = 0;
      }
      return;
    }
  }
}

LoopProgram LoopProgram::Pruned(std::int64_t from) const {
  LoopProgram p = *this;
  // Rendering from start_ on never reads before_, so the whole older chain can go; otherwise the
  // older links are shortened on copies, as they may be shared.
  if (from >= start_)
    p.before_.reset();
  else if (before_)
    p.before_ = std::make_shared<const LoopProgram>(before_->Pruned(from));
  return p;
}

void LoopProgram::SetLoop(LoopSamples loop) {
  ownStep_ = loop ? LargestLoopStepOf(*loop) : 0;
  loop_ = std::move(loop);
}

std::int16_t LoopProgram::SampleAt(std::int64_t at) const {
  std::int16_t sample = 0;
  Render(at, {&sample, 1});
  return sample;
}

int LoopProgram::StepBound(const LoopProgram& old, std::int16_t before,
                           std::span<const std::int16_t> oldSamples) const {
  // `old` may itself be fading to silence, with ownStep_ 0 and steps only in its ramp, so the
  // samples it really plays are measured too.
  return std::max({old.ownStep_, ownStep_, LargestStepIn(before, oldSamples)});
}

void LoopProgram::SmoothLead(const LoopProgram& old, std::span<const std::int16_t> oldSamples,
                             std::int16_t after) {
  const std::int16_t before = old.SampleAt(start_ - 1);
  KeepStepsWithin(lead_, before, after, StepBound(old, before, oldSamples));
}

std::size_t LoopProgram::ShortestLead(const LoopProgram& old, std::size_t longest, const Incoming& incoming,
                                      const std::function<std::int16_t(std::size_t)>& after) {
  std::vector<std::int16_t> heard(longest);
  old.Render(start_, heard);
  const std::int16_t before = old.SampleAt(start_ - 1);
  for (std::size_t fifths = 2; fifths < 5; ++fifths) {
    // A `longest` of 220 tries 88, 132 and 176 samples; each try overwrites lead_.
    const std::size_t n = longest * fifths / 5;
    const std::span<const std::int16_t> oldPart = std::span(heard).first(n);
    FillLead(oldPart, incoming, n);
    if (n > 0 && std::max(LargestStepIn(before, lead_), std::abs(after(n) - lead_.back())) <=
                     StepBound(old, before, oldPart))
      return n;
  }
  // No shorter ramp passed: the full length is taken without a test, and SmoothLead pulls back
  // samples that step too far.
  FillLead(heard, incoming, longest);
  SmoothLead(old, heard, after(longest));
  return longest;
}

void LoopProgram::FillLead(std::span<const std::int16_t> old, const Incoming& incoming, std::size_t n) {
  lead_.resize(n);
  for (std::size_t k = 0; k < n; ++k) lead_[k] = Mix(old[k], RampFall(k, n), incoming(k, n));
}

LoopProgram LoopProgram::Changed(std::int64_t at) const {
  LoopProgram p(at);
  p.before_ = std::make_shared<const LoopProgram>(*this);
  return p;
}

LoopProgram LoopProgram::ChangeSignal(std::int64_t at, LoopSamples loop, std::size_t ramp) const {
  if (!loop || loop->empty()) return FadeOut(at, ramp);
  LoopProgram p = Changed(at);
  p.SetLoop(loop);
  if (SilentFrom(at) || ramp == 0) return p;
  const std::size_t length = loop->size();
  const auto tail = [&](std::size_t k, std::size_t n) {
    // Counts back from the loop's end: for n = 88 and 1000 samples the ramp plays 912 to 999, so
    // index 0 follows it. Wrap covers a loop shorter than the ramp: one of 50 samples starts at
    // 12.
    return (*loop)[Wrap(static_cast<std::int64_t>(length) - static_cast<std::int64_t>(n - k), length)];
  };
  p.ShortestLead(*this, ramp, tail, [&](std::size_t) { return loop->front(); });
  return p;
}

LoopProgram LoopProgram::ChangeInPlace(std::int64_t at, LoopSamples loop, std::size_t ramp) const {
  const std::optional<std::size_t> place = LoopOffsetAt(at);
  if (!place || !loop || loop->size() != loop_->size()) return ChangeSignal(at, std::move(loop), ramp);
  LoopProgram p = Changed(at);
  p.SetLoop(loop);
  const auto from = [&](std::size_t k) { return (*loop)[(*place + k) % loop->size()]; };
  const std::size_t used =
      p.ShortestLead(*this, ramp, [&](std::size_t k, std::size_t) { return from(k); }, from);
  // offset_ belongs to the end of the ramp, which has already played `used` samples: place 990 and
  // a ramp of 88 in 1000 samples give 78.
  p.offset_ = (*place + used) % loop->size();
  return p;
}

LoopProgram LoopProgram::FadeOut(std::int64_t at, std::size_t ramp) const {
  LoopProgram p = Changed(at);
  if (SilentFrom(at)) return p;
  std::vector<std::int16_t> old(ramp);
  Render(at, old);
  p.FillLead(old, [](std::size_t, std::size_t) { return std::int16_t{0}; }, ramp);
  p.SmoothLead(*this, old, 0);
  return p;
}

LoopProgram LoopProgram::FadeIn(LoopSamples loop, std::int64_t start, std::size_t offset, std::size_t ramp) {
  LoopProgram p = Start(loop, start, offset + ramp);
  if (!p.loop_) return p;
  p.lead_.resize(ramp);
  for (std::size_t k = 0; k < ramp; ++k)
    p.lead_[k] = Mix(0.0, RampFall(k, ramp), (*p.loop_)[(offset + k) % p.loop_->size()]);
  // An empty program stands for the old signal: silence before the ramp, with no steps of its own,
  // so the loop's largest step is the bound.
  p.SmoothLead(LoopProgram(start), {}, (*p.loop_)[p.offset_]);
  return p;
}

std::optional<std::size_t> LoopProgram::LoopOffsetAt(std::int64_t at) const {
  if (at < start_ && before_) return before_->LoopOffsetAt(at);
  if (!loop_) return std::nullopt;
  // Inside the ramp the difference is negative and Wrap counts back from offset_: 88 samples
  // before the steady part, offset 0 in 1000 samples gives 912, the index ChangeSignal mixes in
  // there.
  return Wrap(static_cast<std::int64_t>(offset_) + (at - SteadyFrom()), loop_->size());
}

bool LoopProgram::SilentFrom(std::int64_t at) const {
  if (loop_) return false;
  if (at < start_ && before_ && !before_->SilentFrom(at)) return false;
  const std::int64_t steady = SteadyFrom();
  // Only ramp samples still to come matter, so the last ones of a fade, once rounded to 0, already
  // count as silence.
  for (std::int64_t s = std::max(at, start_); s < steady; ++s)
    if (lead_[static_cast<std::size_t>(s - start_)] != 0) return false;
  return true;
}
