// SPDX-License-Identifier: GPL-3.0-or-later
// The volume slider's positions, channel levels and the server's volumes.
#include <gtest/gtest.h>
#include <pulse/volume.h>

#include <cmath>
#include <string>

#include "controls/scales/volume_scale.h"
#include "sound/model/stream_volume.h"

namespace {

TEST(VolumeMapping, EveryPositionComesBackFromTheServerUnchanged) {
  for (int p = 0; p <= kVolumeSliderMax; ++p) {
    const std::uint16_t level = LevelFromVolumePosition(p);
    EXPECT_EQ(LevelFromVolume(VolumeFromLevel(level)), level) << "position " << p;
    EXPECT_EQ(VolumePositionFromLevel(LevelFromVolume(VolumeFromLevel(level))), p);
  }
}

// Each position's level and the server volume it writes, and the way back
// from that volume to the position.  The top is unity: 0 dB, samples unchanged.
TEST(VolumeMapping, PositionsTheirLevelsAndServerVolumesBothWays) {
  const struct {
    int position;
    std::uint16_t level;
    pa_volume_t volume;
  } cases[] = {{0, 65535, PA_VOLUME_NORM}, {1, 65024, 65025}, {2, 64768, 64769}, {127, 32768, 32769},
               {128, 32512, 32512},        {254, 256, 256},     {255, 0, PA_VOLUME_MUTED}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelFromVolumePosition(c.position), c.level) << "position " << c.position;
    EXPECT_EQ(VolumeFromLevel(c.level), c.volume) << "position " << c.position;
    EXPECT_EQ(LevelFromVolume(c.volume), c.level) << "position " << c.position;
    EXPECT_EQ(VolumePositionFromLevel(LevelFromVolume(c.volume)), c.position) << "position " << c.position;
  }
  // Held to the slider's range.
  EXPECT_EQ(LevelFromVolumePosition(-5), 65535);
  EXPECT_EQ(LevelFromVolumePosition(300), 0);
}

TEST(VolumeMapping, LevelsReadFromTheServer) {
  const struct {
    pa_volume_t volume;
    std::uint16_t level;
    int position;
  } cases[] = {
      {PA_VOLUME_NORM, 65535, 0},           // full volume reads as the top
      {PA_VOLUME_NORM * 3 / 2, 65535, 0},   // raised above 100 % elsewhere
      {PA_VOLUME_MAX, 65535, 0},
      {PA_VOLUME_NORM / 2, 32768, 127},     // the louder of left 32768 / right 16384
      {255, 255, 255},                      // 255 or less is silent
      {PA_VOLUME_MUTED, 0, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelFromVolume(c.volume), c.level) << c.volume;
    EXPECT_EQ(VolumePositionFromLevel(LevelFromVolume(c.volume)), c.position) << c.volume;
  }
}

TEST(VolumeMapping, TheMiddleShowsAsHalfInTheDesktopSettings) {
  EXPECT_NEAR(double(VolumeFromLevel(LevelFromVolumePosition(128))) / PA_VOLUME_NORM, 0.5, 0.005);
  EXPECT_EQ(VolumeFromLevel(0), PA_VOLUME_MUTED);
  EXPECT_EQ(VolumeFromLevel(65535), PA_VOLUME_NORM);
}

// The sound layer shows volumes without libpulse: as the server itself does,
// for every position of the slider and beyond full volume.
TEST(VolumeMapping, PercentAndDecibelsAsTheServerShowsThem) {
  EXPECT_EQ(kServerVolumeFull, PA_VOLUME_NORM);
  std::vector<std::uint32_t> volumes{PA_VOLUME_NORM * 3 / 2, PA_VOLUME_MAX, 1, 255};
  for (int p = 0; p <= kVolumeSliderMax; ++p) volumes.push_back(VolumeFromLevel(LevelFromVolumePosition(p)));
  for (const std::uint32_t volume : volumes) {
    char text[PA_VOLUME_SNPRINT_MAX];
    EXPECT_EQ(std::to_string(RoundedVolumePercent(volume)) + "%",
              std::string(pa_volume_snprint(text, sizeof text, volume)).substr(std::string(text).find_first_not_of(' ')))
        << volume;
    if (volume == PA_VOLUME_MUTED)
      EXPECT_TRUE(std::isinf(VolumeDecibels(volume)) && VolumeDecibels(volume) < 0);
    else
      EXPECT_NEAR(VolumeDecibels(volume), pa_sw_volume_to_dB(volume), 1e-9) << volume;
  }
  EXPECT_TRUE(std::isinf(VolumeDecibels(PA_VOLUME_MUTED)));
}

}  // namespace
