// Video streams that ffmpeg makes for the data model's tests, copied into a
// project's folder, and an icon's picture as a test reads it.
#pragma once

#include "FileTestSupport.h"
#include "MpegProbeSupport.h"

#include "OIcon.h"

#include <cstdint>
#include <string>
#include <vector>

// The fixture's stream copied to `destination` (once); empty when the
// stream cannot be made.
inline std::string dmCopyFixture(const mpegprobe::Fixture& fixture, const std::string& destination) {
  const std::string made = mpegprobe::FixturePath(fixture);
  if (made.empty()) return made;
  if (!filetest::Exists(destination)) filetest::WriteAll(destination, filetest::ReadAll(made));
  return destination;
}

// PAL test pictures from 10:20:30:12 in closed GOPs of 12, I and P only.
inline mpegprobe::Fixture dmPalGopStream(const char* name, int frames) {
  return {name,
          2,
          1,
          false,
          {"testsrc=size=720x576:rate=25",
           "-frames:v",
           std::to_string(frames),
           "-c:v",
           "mpeg2video",
           "-b:v",
           "3M",
           "-maxrate",
           "5M",
           "-bufsize",
           "1835k",
           "-aspect",
           "4:3",
           "-timecode",
           "10:20:30:12",
           "-g",
           "12",
           "-bf",
           "0",
           "-flags",
           "+cgop",
           "-sc_threshold",
           "1000000000"},
          {}};
}

// An icon's picture, 24-bit, with the size it answers.
struct dmIconPicture {
  unsigned short width = 0;
  unsigned short height = 0;
  std::vector<uint8_t> rgb;

  // The pixel's three channels at (x, y), cut to the two bits a colour the
  // icon keeps.
  std::vector<int> TwoBitColourAt(int x, int y) const {
    const size_t at = (size_t(y) * width + size_t(x)) * 3;
    return {rgb[at] >> 6, rgb[at + 1] >> 6, rgb[at + 2] >> 6};
  }
};

inline dmIconPicture dmReadIcon(OIcon* icon) {
  dmIconPicture picture;
  picture.rgb.resize(size_t(icon->GetWidth()) * icon->GetHeight() * 3);
  if (!picture.rgb.empty()) icon->GetPixels(picture.rgb.data(), picture.width, picture.height);
  return picture;
}
