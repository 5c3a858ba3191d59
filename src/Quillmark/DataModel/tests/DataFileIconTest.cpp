// The icon of a data file: frame 0 of its file through the process-wide
// frame grabber, judged against ffmpeg's own decode of a solid red MPEG-2
// stream; the two ways of filling another icon; no icon for a place
// holder, an empty path, a file that is not video or without a grabber;
// and the icons of a video asset and of a scene over it asked for on a
// worker thread, drawn there and stored by the engine thread.
#include "dmEngineThreadTest.h"
#include "dmTaskScope.h"
#include "dmTrackTest.h"

#include "FileTestSupport.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "OutsideJudge.h"

#include "OData.h"
#include "OIcon.h"
#include "OScene.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "ooEngineThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kIconFfmpeg[] = "/usr/bin/ffmpeg";
constexpr int32_t kIconPixels = ODataFile::kIconWidth * ODataFile::kIconHeight;

class DataFileIcons : public dmTrackTest {
 protected:
  // Half a second of solid red NTSC video, made by ffmpeg; empty when it
  // could not be made.
  std::string RedClip() {
    const std::string clip = folder.Path("red.m2v");
    int status = -1;
    filetest::RunAndCapture({kIconFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "color=c=red:size=720x480:rate=30000/1001", "-frames:v", "15", "-c:v",
                             "mpeg2video", "-f", "mpeg2video", clip},
                            &status);
    return status == 0 ? clip : std::string();
  }
  // ffmpeg's frame 0 of the clip at the icon's size as RGB.
  static std::vector<uint8_t> FfmpegIcon(const std::string& clip) {
    const std::string raw =
        filetest::RunAndCapture({kIconFfmpeg, "-nostdin", "-v", "error", "-i", clip, "-frames:v", "1", "-s",
                                 "60x40", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    return std::vector<uint8_t>(raw.begin(), raw.end());
  }
  ODataFile* FileAt(const std::string& clip) {
    ODataFile* file = Asset(root);
    if (file) file->SetFilePath(MString::FromUtf8(clip), false);
    return file;
  }
  // An icon of another asset to fill.
  OIcon* SpareIcon() { return dynamic_cast<OIcon*>(Asset(root)->CreateChild(kOIconClassId)); }
  static CTimecode Zero() { return CTimecode(0, 0, 0, 0, kFrameType30); }
  std::string Notes() {
    const std::string notes = folder.Path("notes.txt");
    filetest::WriteAll(notes, std::string(4096, 'n'));
    return notes;
  }
};

std::vector<uint8_t> PixelsOf(OIcon* icon) {
  unsigned short width = 0;
  unsigned short height = 0;
  icon->GetPixels(nullptr, width, height);
  std::vector<uint8_t> pixels(size_t(width) * height * 3);
  icon->GetPixels(pixels.data(), width, height);
  return pixels;
}

// An icon keeps two bits a channel: each of ffmpeg's values must fall in
// the icon's band of 64 levels, give or take a few.
void ExpectSamePicture(const std::vector<uint8_t>& icon, const std::vector<uint8_t>& reference) {
  ASSERT_EQ(icon.size(), size_t(kIconPixels) * 3);
  ASSERT_EQ(reference.size(), icon.size());
  int32_t outside = 0;
  for (size_t i = 0; i < icon.size(); ++i) {
    const int32_t band = icon[i] / 64 * 64;
    if (reference[i] + 6 < band || reference[i] > band + 63 + 6) ++outside;
  }
  EXPECT_EQ(outside, 0);
}

TEST_F(DataFileIcons, TheIconIsFrameZeroOfTheFile) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIconFfmpeg), "ffmpeg");
  const std::string clip = RedClip();
  ASSERT_FALSE(clip.empty());
  const std::vector<uint8_t> reference = FfmpegIcon(clip);
  ASSERT_EQ(reference.size(), size_t(kIconPixels) * 3);
  ASSERT_GT(reference[0], 200);  // red, as made
  ASSERT_LT(reference[1], 40);

  CObjectFrameGrabber grabber;
  ODataFile* file = FileAt(clip);
  ASSERT_NE(file, nullptr);
  OIcon* icon = file->GetIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetWidth(), 60);
  EXPECT_EQ(icon->GetHeight(), 40);
  ExpectSamePicture(PixelsOf(icon), reference);

  // From the frame, and as a copy of the asset's own icon.
  for (const bool fromFrame : {true, false}) {
    SCOPED_TRACE(fromFrame ? "from the frame" : "from the icon");
    OIcon* target = SpareIcon();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(file->FillIcon(target, Zero(), fromFrame));
    EXPECT_EQ(target->GetWidth(), 60);
    ExpectSamePicture(PixelsOf(target), reference);
  }
}

TEST_F(DataFileIcons, NoPictureNoIcon) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIconFfmpeg), "ffmpeg");
  const std::string clip = RedClip();
  ASSERT_FALSE(clip.empty());
  const struct {
    const char* what;
    bool grabber;
    bool placeHolder;
    std::string path;
  } rows[] = {
      {"place holder of a real file", true, true, clip},
      {"no frame grabber", false, false, clip},
      {"empty path", true, false, ""},
      {"not a video file", true, false, Notes()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<CObjectFrameGrabber> grabber;
    if (row.grabber) grabber.emplace();
    ODataFile* file = FileAt(row.path);
    ASSERT_NE(file, nullptr);
    if (row.placeHolder) {
      ASSERT_TRUE(file->SetPlaceHolder(true, false));
    }
    EXPECT_EQ(std::unique_ptr<CImage>(file->GetFrameImage(Zero())), nullptr);
    // Asked twice: an empty icon is drawn again on every request.
    for (int n = 0; n < 2; ++n) {
      OIcon* icon = file->GetIcon();
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->GetWidth(), 0);
      EXPECT_EQ(icon->GetHeight(), 0);
    }
    OIcon* target = SpareIcon();
    EXPECT_FALSE(file->FillIcon(target, Zero(), true));
    EXPECT_EQ(target->GetWidth(), 0);
  }
}

TEST_F(DataFileIcons, AWorkerDrawsTheIconsAndTheEngineThreadStoresThem) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kIconFfmpeg), "ffmpeg");
  const std::string clip = RedClip();
  ASSERT_FALSE(clip.empty());
  const std::vector<uint8_t> reference = FfmpegIcon(clip);
  CObjectFrameGrabber grabber;
  // The clip as a video asset, played from the start of a video track
  // whose first scene is at its start.
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  ASSERT_NE(video, nullptr);
  root->AddData(video);
  ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(clip), false));
  auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
  Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Zero(), video, Zero(),
       CTimecode(0, 0, 0, 15, kFrameType30));
  OScene* scene = Keep(dmAddScene(track, Zero(), u"Opening"));
  ASSERT_FALSE(video->HasIcon());
  ASSERT_FALSE(scene->HasIcon());

  // As a display's picture task asks, with every change off the engine
  // thread counted.
  dmEngineQueue engine;
  ZuzSetEngineDispatch(&engine);
  gdmOffEngineChanges = 0;
  const ooEngineThreadFault previous = ooSetEngineThreadFault(dmCountOffEngineChange);
  struct SAsked {
    SIconPicture video, scene;
  };
  std::promise<SAsked> asked;
  std::future<SAsked> answer = asked.get_future();
  std::thread worker([&] {
    video->GetIcon();
    scene->GetIcon();
    asked.set_value({video->GetIconPicture(), scene->GetIconPicture()});
    engine.Wake();
  });
  engine.PumpUntilReady(answer);
  worker.join();
  engine.RunPosted();
  ooSetEngineThreadFault(previous);
  ZuzSetEngineDispatch(nullptr);
  EXPECT_EQ(gdmOffEngineChanges.load(), 0);

  // Read back here: the clip's first frame, the picture the worker had.
  const SAsked pictures = answer.get();
  for (OIconElement* element : {static_cast<OIconElement*>(video), static_cast<OIconElement*>(scene)}) {
    SCOPED_TRACE(element == video ? "video" : "scene");
    ASSERT_TRUE(element->HasIcon());
    ExpectSamePicture(PixelsOf(element->GetIcon()), reference);
    EXPECT_EQ(element->GetIcon()->GetPicture(), element == video ? pictures.video : pictures.scene);
  }
}

}  // namespace
