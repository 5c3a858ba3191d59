// A whole VOB of MPEG-2 video and AC-3 audio from multiplexer lists: the
// audio stream is placed on the VOB's time line after it is opened, and
// its frames' decoding times must move with it (else the buffer model
// sees every frame due from time 0 and the job fails with an underflow).
// ffmpeg decodes the VOB's audio without a word and finds its length.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "OutsideJudge.h"

namespace {

using filetest::TempFolder;

TEST(DvdMuxAudioRun, VideoWithAc3MakesAVobFfmpegDecodes) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  for (const muxrun::VideoFormat* format : {&muxrun::kNtsc, &muxrun::kPal}) {
    SCOPED_TRACE(format->size);
    ProfileGuard profile;
    filetest::MessageLog messages;
    TempFolder folder;
    const int frames = 2 * format->fps;
    ASSERT_FALSE(muxrun::MakeVideo(folder.File("clip.m2v"), *format, frames).empty());
    int status = -1;
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2", "-c:a", "ac3",
                             "-b:a", "192k", "-f", "ac3", folder.File("clip.ac3")},
                            &status);
    ASSERT_EQ(status, 0);
    const std::string end = muxrun::Time(frames - 1, format->fps);
    filetest::WriteAll(folder.File("mux.lst"),
                       muxrun::VideoLine(folder.File("clip.m2v"), frames - 1, format->fps) +
                           "A\t1\t00:00:00:00\t\"" + folder.File("clip.ac3") + "\"\t00:00:00:00\t" + end +
                           "\t00:00:00:00\t" + end + "\t\"audio\"\n");
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, format->fps));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    const std::string out = folder.File("probe.out");
    const std::string err = folder.File("probe.err");
    ASSERT_EQ(muxtest::RunToFiles({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-i", folder.File("out.vob"),
                                   "-map", "0:a", "-f", "s16le", "-"},
                                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    // Two seconds of stereo 16-bit samples at 48 kHz, give or take a frame.
    const int64_t samples = filetest::SizeOf(out) / 4;
    EXPECT_NEAR(static_cast<double>(samples), 96000.0, 1536.0 * 2);
  }
}

}  // namespace
