// The older-script tests' media: two seconds of ffmpeg's NTSC test
// pictures (a GOP every twelve frames, two B-pictures between anchors),
// the judges that make and read them, and ffprobe's frame count.
#pragma once

#include <cstdlib>
#include <string>

#include "AudioTestSupport.h"
#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

namespace sgimedia {

// ffmpeg and ffprobe make and read the media; mpeg2enc stands beside them
// in the MPEG probes' fixtures.
inline bool VideoJudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
         qm::test::JudgeProgramPresent(mpegprobe::kMpeg2enc);
}

inline const mpegprobe::Fixture kNtscVideo = {
    "sgi-ntsc.m2v",
    2,
    0,
    false,
    {"testsrc=size=720x480:rate=30000/1001", "-frames:v", "60", "-c:v", "mpeg2video", "-aspect", "4:3",
     "-b:v", "2M", "-maxrate", "4M", "-bufsize", "327680", "-g", "12", "-bf", "2"},
    {}};

// ffprobe's count of the video's frames; 0 when it gives none.
inline long ProbedFrames(const std::string& path) {
  const std::string out =
      audiotest::Run({audiotest::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0",
                      "-show_entries", "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path});
  return std::atol(out.c_str());
}

}  // namespace sgimedia
