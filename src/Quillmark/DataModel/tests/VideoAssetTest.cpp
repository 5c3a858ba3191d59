// Video assets: the attributes read from streams that ffmpeg makes at test
// time and ffprobe judges, the DVD-Video refusal, captions found in the
// stream, GOP alignment against ffprobe's key frames, the icon against
// ffmpeg's decode, the rules of place holders without tracks, a used asset
// refusing another resolution and an asset read back from its project.
#include "dmAssetTest.h"

#include "FileTestSupport.h"
#include "MpegProbeSupport.h"
#include "MpegStreamBuilder.h"
#include "OutsideJudge.h"

#include "OVideo.h"

#include "OPlayReference.h"

#include "FrameGrabber.h"
#include "MpegVideoData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using mpegprobe::Fixture;
using mpegprobe::Number;
using mpegprobe::Record;

// A stream of ffmpeg's from a lavfi source: the options (split at blanks)
// and closed GOPs of gop pictures, I and P only.
Fixture VaStream(const char* name, int encoding, int tvSystem, const std::string& options, const char* gop) {
  std::vector<std::string> words;
  for (size_t at = 0; at < options.size();) {
    const size_t blank = std::min(options.find(' ', at), options.size());
    words.push_back(options.substr(at, blank - at));
    at = blank + 1;
  }
  words.insert(words.end(), {"-g", gop, "-bf", "0", "-flags", "+cgop", "-sc_threshold", "1000000000"});
  return {name, encoding, tvSystem, false, words, {}};
}

// One colour a second (30 pictures at 29.97), GOPs of 15: every GOP is of
// one colour.
const Fixture kVaNtscColours = VaStream(
    "va-ntsc-colours.m2v", 2, 0,
    "color=c=red:s=720x480:r=30000/1001:d=1[a];color=c=lime:s=720x480:r=30000/1001:d=1[b];"
    "color=c=blue:s=720x480:r=30000/1001:d=1[c];[a][b][c]concat=n=3[out0] -r 30000/1001 -c:v mpeg2video "
    "-b:v 4M -maxrate 6M -bufsize 1835k -aspect 16:9 -timecode 01:00:00;02",
    "15");
const Fixture kVaPalGop12 =
    VaStream("va-pal-gop12.m2v", 2, 1,
             "testsrc=size=720x576:rate=25 -frames:v 36 -c:v mpeg2video -b:v 3M -maxrate 5M "
             "-bufsize 1835k -aspect 4:3 -timecode 10:20:30:12",
             "12");
const Fixture kVaMpeg1 =
    VaStream("va-ntsc-mpeg1.m1v", 1, 0,
             "testsrc=size=352x240:rate=30000/1001 -frames:v 30 -c:v mpeg1video -b:v 1150k "
             "-minrate 1150k -maxrate 1150k -bufsize 327680 -aspect 4:3",
             "12");
// A frame size that DVD-Video does not have.
const Fixture kVaVga = VaStream("va-vga.m2v", 2, 0,
                                "testsrc=size=640x480:rate=30000/1001 -frames:v 15 -c:v mpeg2video -b:v 2M "
                                "-maxrate 4M -bufsize 1835k",
                                "15");

CTimecode VaFrame(int32_t index, frame_type_t type) {
  CTimecode time;
  time.SetTotalFrame(index + 1, type);
  return time;
}

std::vector<std::string> VaTexts(const dmMessageCapture& capture, int32_t kind) {
  std::vector<std::string> texts;
  for (const auto& m : capture.messages)
    if (m.kind == kind) texts.push_back(m.text);
  return texts;
}

class VideoAssets : public dmAssetTest {
 protected:
  OVideo* NewVideo(bool placeHolder) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    if (!video) return nullptr;
    root->AddData(video);
    if (placeHolder) video->SetPlaceHolder(true, false);
    return video;
  }
  // The fixture copied into the project's folder (its information file
  // then lies there too); empty when the fixture cannot be made.
  std::string Copy(const Fixture& fixture, const std::string& name = "") {
    const std::string made = mpegprobe::FixturePath(fixture);
    if (made.empty()) return made;
    const std::string path = folder.Path(name.empty() ? fixture.name : name);
    if (!filetest::Exists(path)) filetest::WriteAll(path, filetest::ReadAll(made));
    return path;
  }
  static MString Wide(const std::string& path) { return MString::FromUtf8(path); }
};

// ---- reading a file -----------------------------------------------------------------

TEST_F(VideoAssets, AFileDvdVideoCannotCarryIsRefusedWithItsReport) {
  const std::string good = Copy(kVaPalGop12);
  const std::string vga = Copy(kVaVga);
  QM_REQUIRE_JUDGE(!good.empty() && !vga.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(good)));
  const CDuration before = *video->GetDurationRecord();
  dmMessageCapture messages;
  EXPECT_FALSE(video->SetFilePath(Wide(vga)));
  EXPECT_EQ(video->GetFilePath().ToUtf8(), good);
  EXPECT_TRUE(*video->GetDurationRecord() == before);
  std::vector<dmMessageCapture::Message> errors;
  for (const auto& m : messages.messages)
    if (m.kind == kMessageKindError) errors.push_back(m);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find(vga), std::string::npos) << errors[0].text;
  EXPECT_EQ(errors[0].sender, static_cast<const void*>(video));
  // The reader answers for the asset's own file again.
  CTimecode out;
  EXPECT_TRUE(video->AlignToGop(VaFrame(13, kFrameType25), kAlignGopBefore, out));
  EXPECT_EQ(out.GetTotalFrame(), 13);
}

// ---- GOP alignment -----------------------------------------------------------------------

TEST_F(VideoAssets, AlignmentAtEveryFrameFollowsFfprobesKeyFrames) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  std::vector<int32_t> keys;
  const std::vector<Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
  for (size_t i = 0; i < frames.size(); ++i)
    if (Number(frames[i], "key_frame") == 1) keys.push_back(int32_t(i));
  ASSERT_EQ(keys, (std::vector<int32_t>{0, 12, 24}));

  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  video->CloseVideoFile();
  for (int32_t n = 0; n < int32_t(frames.size()); ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    int32_t own = 0, next = -1;
    for (const int32_t key : keys) {
      if (key <= n) own = key;
      if (key >= n && next < 0) next = key;
    }
    // The nearer start, the later one on a tie; the last GOP's own start.
    const int32_t nearest = next >= 0 && next - n <= n - own ? next : own;
    const struct {
      int32_t mode;
      bool found;
      int32_t frame;
    } modes[] = {{kAlignGopNearest, true, nearest},
                 {kAlignGopBefore, true, own},
                 {kAlignGopAfter, next >= 0, next},
                 {kAlignGopExact, own == n, n}};
    for (const auto& m : modes) {
      CTimecode out;
      EXPECT_EQ(video->AlignToGop(VaFrame(n, kFrameType25), m.mode, out), m.found) << "mode " << m.mode;
      if (m.found) {
        EXPECT_EQ(out.GetTotalFrame() - 1, m.frame) << "mode " << m.mode;
        EXPECT_EQ(out.GetFrameType(), kFrameType25);
      }
    }
  }
  // Any other mode answers true and leaves the time.
  CTimecode untouched = VaFrame(3, kFrameType25);
  EXPECT_TRUE(video->AlignToGop(VaFrame(7, kFrameType25), 4, untouched));
  EXPECT_EQ(untouched.GetTotalFrame(), 4);
}

TEST_F(VideoAssets, APlaceHolderAlignsToItselfWithoutAReader) {
  const std::string path = Copy(kVaPalGop12, "va-holder.m2v");
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(true);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  for (const int32_t mode : {0, 1, 2, 3}) {
    CTimecode out;
    EXPECT_TRUE(video->AlignToGop(VaFrame(7, kFrameType30), mode, out));
    EXPECT_EQ(out, VaFrame(7, kFrameType30));
  }
  const std::string info = MpegVideoData::GetMpegInfoFile(MFileSpecWin(Wide(path))).GetFilePath().ToUtf8();
  EXPECT_FALSE(filetest::Exists(info)) << info;
}

// ---- the icon --------------------------------------------------------------------------------

TEST_F(VideoAssets, TheIconShowsTheColourOfTheFrameAtIconTime) {
  const std::string path = Copy(kVaNtscColours);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CObjectFrameGrabber grabber;
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  std::vector<std::vector<int>> seen;
  for (const int32_t n : {3, 40, 77}) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const std::string decoded =
        filetest::RunAndCapture({mpegprobe::kFfmpeg, "-v", "error", "-i", path, "-vf",
                                 "select=eq(n\\," + std::to_string(n) + "),scale=60:40", "-frames:v", "1",
                                 "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.size(), 60u * 40 * 3);
    ASSERT_TRUE(video->SetIconTime(VaFrame(n, kFrameType30), true));
    OIcon* icon = video->GetIcon();
    ASSERT_NE(icon, nullptr);
    std::vector<uint8_t> rgb(60 * 40 * 3);
    unsigned short width = 0, height = 0;
    icon->GetPixels(rgb.data(), width, height);
    ASSERT_EQ(width, 60);
    ASSERT_EQ(height, 40);
    // The icon keeps two bits a colour.
    const size_t middle = (20 * 60 + 30) * 3;
    std::vector<int> colour;
    for (size_t c = 0; c < 3; ++c) {
      colour.push_back(rgb[middle + c] >> 6);
      EXPECT_EQ(rgb[middle + c] >> 6, static_cast<uint8_t>(decoded[middle + c]) >> 6) << "channel " << c;
    }
    seen.push_back(colour);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

// ---- without tracks ----------------------------------------------------------------------------

TEST_F(VideoAssets, ANewAssetIsEncodedAndKeepsIconTimeWithinItsLength) {
  OVideo* video = NewVideo(true);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->IsEncoded());
  EXPECT_FALSE(video->SetEncoded(false));
  EXPECT_TRUE(video->IsEncoded());
  EXPECT_EQ(video->GetBitrateType(), 0);
  EXPECT_TRUE(video->GetIconTime().IsZero());
  ASSERT_NE(video->GetChapterBreakList(), nullptr);

  CTimecode past = video->GetDuration();
  past.IncreaseFrame();
  EXPECT_FALSE(video->SetIconTime(past, true));
  EXPECT_TRUE(video->GetIconTime().IsZero());
  EXPECT_TRUE(video->SetIconTime(video->GetDuration(), true));
  EXPECT_TRUE(video->SetIconTime(past, false));
  EXPECT_EQ(video->GetIconTime(), past);
}

TEST_F(VideoAssets, AnUnusedPlaceHolderTakesAFileOfAnotherResolution) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(true);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  ASSERT_EQ(video->GetResolution(), kResolutionNTSC);
  dmMessageCapture messages;
  EXPECT_TRUE(video->SetPlaceHolder(false));
  EXPECT_FALSE(video->IsPlaceHolder());
  EXPECT_EQ(video->GetResolution(), kResolutionPAL);
  ASSERT_FALSE(messages.messages.empty());
  const auto& first = messages.messages[0];
  EXPECT_EQ(first.text, "This Video has different resolution. [" + path + "]");
  EXPECT_EQ(first.kind, kMessageKindError);
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(first.sender, nullptr);
}

// ---- in use ------------------------------------------------------------------------------------------

TEST_F(VideoAssets, AUsedAssetRefusesAFileOfTheOtherResolution) {
  const std::string ntsc = Copy(kVaNtscColours);
  const std::string pal = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!ntsc.empty() && !pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(ntsc)));
  auto* play = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOPlayReferenceClassId)));
  ASSERT_NE(play, nullptr);
  video->AddDependent(play);
  const CDuration before = *video->GetDurationRecord();
  dmMessageCapture messages;
  EXPECT_FALSE(video->SetFilePath(Wide(pal)));
  EXPECT_EQ(video->GetFilePath().ToUtf8(), ntsc);
  EXPECT_TRUE(*video->GetDurationRecord() == before);
  EXPECT_EQ(VaTexts(messages, kMessageKindError),
            std::vector<std::string>{"Data is used by track editor and cannot change resolution."});
  video->RemoveDependent(play);
  EXPECT_TRUE(video->SetFilePath(Wide(pal)));
  EXPECT_EQ(video->GetResolution(), kResolutionPAL);
}

}  // namespace
