// Still assets: the encoded still named after the asset in the project's
// "Encoded Files" (and kept there whatever the name), the encoding state,
// the rows per kind, stock pictures of place holders, attributes of
// pictures made by gm and of an MPEG still made by ffmpeg (gm identify and
// ffprobe judge), a YUV file's layout, the first frame of an encoded still
// against ffmpeg's decode, removal, and stills read back from the project.
#include "dmAssetTest.h"

#include "FileTestSupport.h"
#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

#include "OStill.h"

#include "OPlayReference.h"

#include "ExportFilePathList.h"
#include "FileSpec.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Absolute paths, so PATH has no say in which program runs; the presence checks and the runs share
// them.
constexpr char kGm[] = "/usr/bin/gm";
constexpr char kStillFfmpeg[] = "/usr/bin/ffmpeg";
constexpr char kStillFfprobe[] = "/usr/bin/ffprobe";

// The size test must come first: with a longer tail the unsigned subtraction would wrap and
// compare would throw. For "Menu.mps" and ".mps" the comparison starts at 8 - 4 = 4 and covers 4
// characters. An empty tail matches any text.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Fixture whose stills all belong to one project, so that their encoded files land in that
// project's cache folder and they can be read back after the project is reopened.
class StillAssets : public dmAssetTest {
 protected:
  void SetUp() override {
    // The stem comes back in the cache folder's name: Disc.scn gives "Disc Cache". It is set
    // before the base's SetUp so that the name is in place when that runs.
    path = folder.WidePath("Disc.scn");
    dmAssetTest::SetUp();
  }
  // The class id decides which kind of still is made, and T only the pointer type handed back.
  // Null when the object made is not a T, so callers assert before use. The place holder flag is
  // set once the still is already in the project.
  template <class T = OStill>
  T* NewStill(int32_t classId, bool placeHolder = false) {
    auto* still = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!still) return nullptr;
    root->AddData(still);
    if (placeHolder) still->SetPlaceHolder(true, false);
    return still;
  }
  // Ends with a slash, so a test can append a file name directly.
  std::string EncodedFolder() {
    return CQuillmarkDirectories::GetEncodedDataDirectory(path.c_str()).ToUtf8();
  }
  // A picture of gm's: a gradient of that size in the format of the name's
  // extension; empty when gm could not make it.
  std::string GmPicture(const std::string& name, const char* size) {
    const std::string made = folder.Path(name);
    // Starts at a failure value, so a run that leaves it untouched does not pass for a success.
    int status = -1;
    filetest::RunAndCapture({kGm, "convert", "-size", size, "gradient:red-blue", made}, &status);
    return status == 0 && filetest::Exists(made) ? made : std::string();
  }
  // One picture of a solid colour as an MPEG-2 still; empty on failure.
  std::string FfmpegStill(const std::string& name, const char* source, const char* aspect) {
    const std::string made = folder.Path(name);
    int status = -1;
    // The lavfi source makes the picture without an input file, "-frames:v 1" stops after one, and
    // the last "-f" writes a bare video stream with no container. The aspect goes into the stream,
    // where ffprobe can read it back.
    const std::vector<std::string> args = {kStillFfmpeg, "-nostdin", "-v",         "error",      "-y",
                                           "-f",         "lavfi",    "-i",         source,       "-frames:v",
                                           "1",          "-c:v",     "mpeg2video", "-b:v",       "6M",
                                           "-aspect",    aspect,     "-f",         "mpeg2video", made};
    filetest::RunAndCapture(args, &status);
    return status == 0 ? made : std::string();
  }
  static MString Wide(const std::string& text) { return MString::FromUtf8(text); }
};

// ---- the encoded still and the encoding state --------------------------------------------

TEST_F(StillAssets, TheEncodedStillIsNamedAfterTheAssetInItsProject) {
  OStill* still = NewStill(kOStillClassId);
  ASSERT_NE(still, nullptr);
  ASSERT_TRUE(still->SetName(u"Title", false, true));
  const std::string folderPath = EncodedFolder();
  EXPECT_TRUE(EndsWith(folderPath, "/Disc Cache/Encoded Files/"));
  EXPECT_EQ(still->GetFilePath().ToUtf8(), folderPath + "Title.mps");

  // Set first so that the rename has a flag to clear: the path follows the name, and nothing has
  // been encoded as Menu.mps.
  ASSERT_TRUE(still->SetEncoded(true));
  ASSERT_TRUE(still->SetName(u"Menu", false, true));
  EXPECT_EQ(still->GetFilePath().ToUtf8(), folderPath + "Menu.mps");
  EXPECT_FALSE(still->IsEncoded());

  // Whatever the name, the still lies directly in the folder.
  for (const char16_t* name : {u"a/../../b", u"..", u"tab\there\n", u"/"}) {
    ASSERT_TRUE(still->SetName(name, false, true));
    const MString encoded = still->GetFilePath();
    EXPECT_TRUE(LiesDirectlyIn(Wide(folderPath).c_str(), encoded.c_str())) << encoded.ToUtf8();
    EXPECT_TRUE(EndsWith(encoded.ToUtf8(), ".mps"));
  }

  // An encoded still keeps its flag.
  auto* encoded = NewStill(kOMpiStillClassId);
  ASSERT_NE(encoded, nullptr);
  EXPECT_TRUE(encoded->IsEncoded());
  ASSERT_TRUE(encoded->SetName(u"Renamed", false, true));
  EXPECT_TRUE(encoded->IsEncoded());
  EXPECT_FALSE(encoded->SetEncoded(false));
  EXPECT_TRUE(encoded->IsEncoded());
}

TEST_F(StillAssets, OutsideAProjectTheProjectIsTemp) {
  // The "temp_" cache folder is made in the working folder: this test's.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path(""));
  // Made directly and never added to a project, so it has no database to take a cache folder from.
  OStill loose;
  ASSERT_EQ(loose.GetDatabase(), nullptr);
  const std::string encoded = loose.GetFilePath().ToUtf8();
  std::filesystem::current_path(before);
  EXPECT_NE(encoded.find("temp_ Cache/Encoded Files/"), std::string::npos) << encoded;
  EXPECT_TRUE(EndsWith(encoded, ".mps"));
}

TEST_F(StillAssets, ChangesToWhatIsEncodedClearTheFlag) {
  OStill* still = NewStill(kOStillClassId, true);
  ASSERT_NE(still, nullptr);
  // The rows run on one still and their changes add up. The encode type comes last because the
  // checks after the loop start from its result: 1 - 0 = 1, MPEG-1. The "1 - x" forms make sure
  // the value really changes.
  const struct {
    const char* what;
    std::function<bool(OStill*)> change;
  } rows[] = {
      {"bit rate", [](OStill* s) { return s->SetBitRate(4000000); }},
      {"size", [](OStill* s) { return s->SetSize(1); }},
      {"aspect ratio", [](OStill* s) { return s->SetAspectRatio(1 - s->GetAspectRatio()); }},
      {"encode type", [](OStill* s) { return s->SetEncodeType(1 - s->GetEncodeType()); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Set again for each row, since the row before has cleared it.
    ASSERT_TRUE(still->SetEncoded(true));
    EXPECT_TRUE(row.change(still));
    EXPECT_FALSE(still->IsEncoded());
  }
  // MPEG-1 brings the size and aspect to what it allows; a PAL resolution
  // brings the size to a PAL one.
  ASSERT_EQ(still->GetEncodeType(), 1);
  // The size was set to 1 by the table and has been moved to 3, the index that goes with 352 x 240
  // in the YUV test below.
  EXPECT_EQ(still->GetSize(), 3);
  EXPECT_EQ(still->GetAspectRatio(), 0);
  ASSERT_TRUE(still->SetResolution(kResolutionPAL));
  // In the pairs these tests use, the PAL size lies four above the NTSC one: 3 becomes 7 here, and
  // a full frame is 0 or 4.
  EXPECT_EQ(still->GetSize(), 7);
}

// A pasted or imported still is encoded again; a place holder has nothing
// encoded. The File is what an export collects.
TEST_F(StillAssets, APastedStillIsEncodedAgainAndItsFileCollected) {
  const std::string file = folder.Path("cover.bmp");
  filetest::WriteAll(file, "BM");
  // The expected flag after CleanUp is the loop variable itself: a real still loses it, while a
  // place holder keeps the one just set.
  for (const bool placeHolder : {false, true}) {
    SCOPED_TRACE(placeHolder ? "place holder" : "real");
    OStill* still = NewStill(kOStillClassId, placeHolder);
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->SetFilePath(Wide(file), false));
    ASSERT_TRUE(still->SetEncoded(true));
    EXPECT_TRUE(still->CleanUp(nullptr, kMessageTargetGeneral));
    EXPECT_EQ(still->IsEncoded(), placeHolder);
    dmCollectedPaths list;
    still->CollectFiles(&list);
    // Comparing the whole list also shows that the encoded still's own path is not collected.
    EXPECT_EQ(list.paths, std::vector<std::string>{"1 " + file});
  }
  // A YUV still copies its icon as it is, even an empty one.
  auto* yuv = NewStill(kOYuvStillClassId);
  OIcon* target = dynamic_cast<OIcon*>(yuv->CreateChild(kOIconClassId));
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(yuv->CopyIconTo(target, 0));
  EXPECT_EQ(target->GetWidth(), 0);
}

// ---- rows -----------------------------------------------------------------------------------

TEST_F(StillAssets, RowsEachKindLetsTheAuthorChange) {
  // The order matters: each column of "editable" below is matched to these ids by index.
  constexpr uint32_t kRows[] = {kODataResolutionId,   kOMpegVideoSizeId,        kOMpegVideoEncodeTypeId,
                                kOMpegVideoBitRateId, kOMpegVideoAspectRatioId, kODataFileFileId};
  // Use by a play locks all but the bit rate and the file. A YUV still's resolution and size
  // follow from its file's length, so they are closed to the author. An encoded still takes
  // everything from its stream and leaves only the file open, until it is a place holder, which
  // opens every row.
  const struct {
    const char* what;
    int32_t classId;
    bool placeHolder;
    bool used;
    bool editable[6];  // in the order of kRows
  } rows[] = {
      {"still, free", kOStillClassId, false, false, {true, true, true, true, true, true}},
      {"still, used by a play", kOStillClassId, false, true, {false, false, false, true, false, true}},
      {"YUV still", kOYuvStillClassId, false, false, {false, false, true, true, true, true}},
      {"encoded still", kOMpiStillClassId, false, false, {false, false, false, false, false, true}},
      {"encoded still place holder", kOMpiStillClassId, true, false, {true, true, true, true, true, true}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OStill* still = NewStill(row.classId, row.placeHolder);
    ASSERT_NE(still, nullptr);
    auto* play = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOPlayReferenceClassId)));
    if (row.used) still->AddDependent(play);
    for (size_t i = 0; i < std::size(kRows); ++i)
      EXPECT_EQ(still->CanModify(nullptr, kRows[i]), row.editable[i]) << std::hex << kRows[i];
    // The GOP and rate rows of moving video never show; nor do the times.
    for (const uint32_t id : {kOMpegVideoGopSizeId, kOMpegVideoAverageBitrateId, kODataStartTimeId,
                              kODataEndTimeId, kOMpegVideoPictureStructureId})
      EXPECT_FALSE(still->CanShow(nullptr, id)) << std::hex << id;
    // The counterpart to the loop above: CanShow does not simply refuse every row.
    EXPECT_TRUE(still->CanShow(nullptr, kOMpegVideoBitRateId));
    // Undoes the link made above, so the still does not leave the row with a dependent.
    if (row.used) still->RemoveDependent(play);
  }
}

// ---- place holders and stock pictures -------------------------------------------------------

TEST_F(StillAssets, APlaceHolderShowsTheStockStillOfItsResolutionUntilItsFileExists) {
  // Only the path is named here. The file is not written until after the loop, so both resolutions
  // are tested with it absent.
  const std::string file = folder.Path("later.bmp");
  for (const resolution_t resolution : {kResolutionNTSC, kResolutionPAL}) {
    SCOPED_TRACE(resolution);
    OStill* still = NewStill(kOStillClassId, true);
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->SetFilePath(Wide(file)));
    still->SetResolution(resolution);
    // Only the tail is compared, as the folder that holds "data" depends on the installation.
    EXPECT_TRUE(EndsWith(still->GetMediaFilePath().ToUtf8(), resolution == kResolutionNTSC
                                                                 ? "/data/ph_still_ntsc.bmp"
                                                                 : "/data/ph_still_pal.bmp"));
    // The stock picture is offered as a path only; it does not serve as a frame.
    EXPECT_EQ(still->GetFrameImage(CTimecode()), nullptr);
  }
  // Two bytes are no readable bitmap, but they are enough: the choice between stock picture and
  // own file rests on the file's existence.
  filetest::WriteAll(file, "BM");
  OStill* still = NewStill(kOStillClassId, true);
  ASSERT_TRUE(still->SetFilePath(Wide(file)));
  EXPECT_EQ(still->GetMediaFilePath().ToUtf8(), file);
}

// ---- reading a new file ----------------------------------------------------------------------

TEST_F(StillAssets, APicturesSizeIsGmIdentifys) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kGm), "gm");
  for (const char* name : {"p.bmp", "p.tif", "p.png", "p.jpg"}) {
    SCOPED_TRACE(name);
    // An odd size that is no video format and not square, so a default value or swapped sides
    // would show.
    const std::string picture = GmPicture(name, "123x45");
    ASSERT_FALSE(picture.empty());
    const std::string identified = filetest::RunAndCapture({kGm, "identify", "-format", "%w %h", picture});
    OStill* still = NewStill(kOStillClassId);
    ASSERT_NE(still, nullptr);
    // Set so that the new file is seen to clear it.
    ASSERT_TRUE(still->SetEncoded(true));
    ASSERT_TRUE(still->SetFilePath(Wide(picture)));
    EXPECT_FALSE(still->IsEncoded());
    // The qualified calls take OImage's own version, not an override in a derived class. Both
    // sides read "123 45"; gm's line end is cut off first.
    EXPECT_EQ(std::to_string(still->OImage::GetWidth()) + " " + std::to_string(still->OImage::GetHeight()),
              identified.substr(0, identified.find('\n')));
    // The caller owns the image GetFrameImage returns.
    const std::unique_ptr<CImage> image(still->GetFrameImage(CTimecode()));
    ASSERT_NE(image, nullptr);
    OIcon* target = dynamic_cast<OIcon*>(still->CreateChild(kOIconClassId));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(still->CopyIconTo(target, 0));
    // The icon is 60 x 40 whatever the picture's shape: 123 x 45 is far wider in proportion.
    EXPECT_EQ(target->GetWidth(), 60);
    EXPECT_EQ(target->GetHeight(), 40);
  }
  // A picture that cannot be read has no size, no frame and no icon to copy.
  const std::string broken = folder.Path("broken.bmp");
  // Begins like a bitmap but cannot be decoded. Setting the path succeeds all the same; the
  // failure shows only in what is read afterwards.
  filetest::WriteAll(broken, "BM not a bitmap");
  OStill* still = NewStill(kOStillClassId);
  ASSERT_TRUE(still->SetFilePath(Wide(broken)));
  EXPECT_EQ(still->OImage::GetWidth(), 0);
  EXPECT_EQ(still->OImage::GetHeight(), 0);
  EXPECT_EQ(std::unique_ptr<CImage>(still->GetFrameImage(CTimecode())), nullptr);
  OIcon* target = dynamic_cast<OIcon*>(still->CreateChild(kOIconClassId));
  EXPECT_FALSE(still->CopyIconTo(target, 0));
}

TEST_F(StillAssets, AYuvFileIsReadByItsLength) {
  // 4:2:0 holds a full luma plane and two quarter-size colour planes, 3/2 bytes a pixel: 720 x 576
  // gives 622080 bytes and 720 x 480 gives 518400. A length of 1000 fits neither, so the still
  // ends up as 352 x 240 NTSC and has no frame.
  const struct {
    const char* what;
    size_t length;
    int16_t width, height;
    resolution_t resolution;
    int32_t size;
  } rows[] = {
      {"PAL 720 x 576, 4:2:0", 720 * 576 * 3 / 2, 720, 576, kResolutionPAL, 4},
      {"NTSC 720 x 480, 4:2:0", 720 * 480 * 3 / 2, 720, 480, kResolutionNTSC, 0},
      {"no layout", 1000, 352, 240, kResolutionNTSC, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Named by length, so each row has a file of its own.
    const std::string file = folder.Path(std::to_string(row.length) + ".yuv");
    filetest::WriteAll(file, std::string(row.length, '\x80'));
    auto* still = NewStill(kOYuvStillClassId);
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->SetFilePath(Wide(file)));
    EXPECT_EQ(still->OImage::GetWidth(), row.width);
    EXPECT_EQ(still->OImage::GetHeight(), row.height);
    EXPECT_EQ(still->GetResolution(), row.resolution);
    EXPECT_EQ(still->GetSize(), row.size);
    const std::unique_ptr<CImage> image(still->GetFrameImage(CTimecode()));
    EXPECT_EQ(image != nullptr, row.length != 1000);
    uint32_t width = 0, height = 0;
    if (image && image->getDimensions(width, height)) {
      // The frame comes at icon size, not at the 720 pixels of the file.
      EXPECT_EQ(width, 60u);
      EXPECT_EQ(height, 40u);
    }
    // A YUV file passes the file check with its own kind; a length of no
    // YUV frame is not of that kind.
    dmMessageCapture messages;
    const bool yuvKind = row.length != 1000;
    EXPECT_EQ(still->CheckFileExists(kMessageTargetGeneral), yuvKind);
    if (!yuvKind) {
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, "This is not image file. [" + file + "]");
      EXPECT_EQ(messages.messages[0].sender, nullptr);
    }
  }
}

TEST_F(StillAssets, AnEncodedStillTakesFfprobesAttributesAndShowsItsFirstFrame) {
  QM_REQUIRE_JUDGE(
      qm::test::JudgeProgramPresent(kStillFfmpeg) && qm::test::JudgeProgramPresent(kStillFfprobe),
      "ffmpeg and ffprobe");
  // Resolution and aspect both differ between the rows, so a fixed answer for either would fail
  // one of them.
  const struct {
    const char* name;
    const char* source;
    const char* aspect;
    resolution_t resolution;
  } rows[] = {
      {"green-ntsc.m2v", "color=c=green:size=720x480:rate=30000/1001", "4:3", kResolutionNTSC},
      {"blue-pal.m2v", "color=c=blue:size=720x576:rate=25", "16:9", kResolutionPAL},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = FfmpegStill(row.name, row.source, row.aspect);
    ASSERT_FALSE(file.empty());
    const auto streams = mpegprobe::Probe(file, "stream=width,height,display_aspect_ratio", "stream");
    ASSERT_EQ(streams.size(), 1u);
    auto* still = NewStill(kOMpiStillClassId);
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->SetFilePath(Wide(file)));
    EXPECT_EQ(still->OImage::GetWidth(), mpegprobe::Number(streams[0], "width"));
    EXPECT_EQ(still->OImage::GetHeight(), mpegprobe::Number(streams[0], "height"));
    EXPECT_EQ(still->GetResolution(), row.resolution);
    EXPECT_EQ(still->GetAspectRatio(), streams[0].at("display_aspect_ratio") == "16:9" ? 1 : 0);
    EXPECT_EQ(still->GetEncodeType(), 0);  // MPEG-2
    EXPECT_EQ(still->GetSize(), row.resolution == kResolutionNTSC ? 0 : 4);
    EXPECT_TRUE(still->IsEncoded());
    // The stream is already encoded, so the encoded path is the source file itself and not a .mps
    // in the cache folder.
    EXPECT_EQ(still->GetFilePath().ToUtf8(), file);
    EXPECT_TRUE(still->CheckFileExists(kMessageTargetGeneral));
    // The length stays the asset's ten seconds, not the stream's picture.
    EXPECT_EQ(still->GetDuration().GetSecond(), 10);
    EXPECT_EQ(still->GetDuration().GetFrame(), 0);

    // The frame at any time is the first one; its colour is ffmpeg's.
    const std::string raw =
        filetest::RunAndCapture({kStillFfmpeg, "-nostdin", "-v", "error", "-i", file, "-frames:v", "1", "-s",
                                 "1x1", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    // One pixel of rgb24 is three bytes; anything else means ffmpeg did not deliver a picture.
    ASSERT_EQ(raw.size(), 3u);
    CObjectFrameGrabber grabber;
    // Five seconds and three frames in, far past the stream's single picture.
    const std::unique_ptr<CImage> image(still->GetFrameImage(CTimecode(0, 0, 5, 3, kFrameType30)));
    ASSERT_NE(image, nullptr);
    uint8_t pixel[3] = {};
    // The whole picture is scaled to one pixel, as ffmpeg did above. With a solid colour the
    // scaling method makes no difference.
    ASSERT_TRUE(image->GetRGBData(1, 1, pixel, ePixelColorOrderRGB));
    // The tolerance of 8 leaves room for the two decoders' rounding from YUV to RGB. The cast is
    // needed because char may be signed: 0xFF would otherwise read as -1.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], uint8_t(raw[size_t(c)]), 8) << c;
  }
}

// ---- removal ---------------------------------------------------------------------------------

TEST_F(StillAssets, RemovalDeletesTheEncodedStillOnlyOnceTheAssetIsGone) {
  OStill* still = NewStill(kOStillClassId);
  ASSERT_NE(still, nullptr);
  ASSERT_TRUE(still->SetName(u"Cover", false, true));
  const std::string encoded = still->GetFilePath().ToUtf8();
  // Written by hand, as no encoding runs in this test; only whether the file exists is looked at.
  filetest::WriteAll(encoded, "encoded");
  auto* play = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOPlayReferenceClassId)));
  // A dependent is what makes the removal below refuse, and a refused removal must leave the
  // encoded file alone.
  still->AddDependent(play);
  {
    dmMessageCapture messages;
    EXPECT_FALSE(still->RemoveThisSelf());
  }
  EXPECT_TRUE(filetest::Exists(encoded));
  // The project's clean-up of generated files deletes it too.
  still->DeleteGeneratedFiles();
  EXPECT_FALSE(filetest::Exists(encoded));
  // Written anew because the clean-up has just deleted it; otherwise the last check could not tell
  // whether RemoveThisSelf deletes the file.
  filetest::WriteAll(encoded, "encoded");
  still->RemoveDependent(play);
  EXPECT_TRUE(still->RemoveThisSelf());
  EXPECT_FALSE(filetest::Exists(encoded));

  // An encoded still's file is its own.
  const std::string own = folder.Path("own.m2v");
  // The content is no MPEG stream and need not be: the test asks only whether the file survives
  // both the clean-up and the removal.
  filetest::WriteAll(own, std::string(64, '\0'));
  auto* mpi = NewStill(kOMpiStillClassId, true);
  ASSERT_TRUE(mpi->SetFilePath(Wide(own)));
  mpi->DeleteGeneratedFiles();
  EXPECT_TRUE(mpi->RemoveThisSelf());
  EXPECT_TRUE(filetest::Exists(own));
}

// ---- stored ----------------------------------------------------------------------------------

TEST_F(StillAssets, StillsOfEveryKindReadBack) {
  const std::string yuv = folder.Path("pal.yuv");
  // The length of a PAL 4:2:0 frame, so this still has a width and height to be stored.
  filetest::WriteAll(yuv, std::string(720 * 576 * 3 / 2, '\x80'));
  OStill* still = NewStill(kOStillClassId, true);
  ASSERT_TRUE(still->SetName(u"Picture", false, true));
  ASSERT_TRUE(still->SetBitRate(5000000));
  // Must come last: a new name or bit rate clears the flag, and the test wants it stored as set.
  ASSERT_TRUE(still->SetEncoded(true));
  auto* yuvStill = NewStill(kOYuvStillClassId);
  ASSERT_TRUE(yuvStill->SetFilePath(Wide(yuv)));
  // A place holder, because the resolution of an encoded still is otherwise not open to change.
  auto* mpi = NewStill(kOMpiStillClassId, true);
  ASSERT_TRUE(mpi->SetResolution(kResolutionPAL));
  // Holds values and no pointers, so what was seen before the project is reopened can be compared
  // afterwards. The defaulted comparison covers every member.
  struct Seen {
    uint32_t classId;
    std::string name;
    int32_t width, height, resolution, size, bitRate;
    bool encoded;
    bool operator==(const Seen&) const = default;
  };
  auto see = [](OStill* s) {
    char16_t name[256];
    return Seen{s->GetClassID(),       MString(s->GetName(name)).ToUtf8(),
                s->OImage::GetWidth(), s->OImage::GetHeight(),
                s->GetResolution(),    s->GetSize(),
                s->GetBitRate(),       s->IsEncoded()};
  };
  // Taken before Reopen and in the order the stills were added, which the list read back has to
  // match.
  const std::vector<Seen> before = {see(still), see(yuvStill), see(mpi)};
  ODataGroup* data = Reopen();
  ASSERT_NE(data, nullptr);
  std::vector<Seen> after;
  // Entries of the data list that are not stills are passed over by the cast.
  for (int32_t i = 0; i < data->GetDataList()->GetCount(); ++i)
    if (auto* read = dynamic_cast<OStill*>(data->GetDataList()->GetObjectAt(i)))
      after.push_back(see(Keep(read)));
  // Comparing the vectors checks the number and order of the stills as well as their values.
  EXPECT_EQ(after, before);
}

}  // namespace
