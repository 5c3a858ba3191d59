// The multiplexer tests' film clip pulled down by mpeg2enc, kept beside
// the test programs through the analyser tests' fixture cache.
#pragma once

#include <string>

#include "MpegProbeSupport.h"

namespace muxtest {

// 36 pictures of film at 23.976 coded by mpeg2enc with 3:2 pull-down flags
// (GOPs of 6 to 12 pictures, ending with mpeg2enc's own sequence end
// code), made once per build folder and kept beside the test programs;
// empty when ffmpeg or mpeg2enc cannot make it.
inline std::string PulledDownClip() {
  static const mpegprobe::Fixture kClip = {"mux-pulldown.m2v",
                                           2,
                                           0,
                                           true,
                                           {"testsrc=size=720x480:rate=24000/1001", "-frames:v", "36",
                                            "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe"},
                                           {"-v", "0", "-f", "8", "-F", "1", "-p", "-g", "6", "-G", "12"}};
  return mpegprobe::FixturePath(kClip);
}

}  // namespace muxtest
