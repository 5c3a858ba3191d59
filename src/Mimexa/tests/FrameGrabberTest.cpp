// The frame grabber: sizes, display shapes, the sub-picture overlay and the
// button highlight, what is decoded again, the resolution of a PAL grab
// after an NTSC one, grabs at a time code judged by ffmpeg, a saved grab
// read by GraphicsMagick, and the process-wide grabber from four threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "DecoderTestSupport.h"
#include "GlossenTestSupport.h"
#include "AppSPUDecoder.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "MRect.h"
#include "Mpeg2Decoder.h"
#include "MpegVideoData.h"
#include "OutsideJudge.h"
#include "QimBufferImage.h"

namespace {

using decodertest::Picture;
using glossentest::Bytes;

// Gives the path of a named video fixture. An empty path means the fixture could not be had, so
// the tests here check for that before they open it.
std::string Fixture(const std::string& name) {
  return mpegprobe::FixturePath(decodertest::FixtureNamed(name));
}

MFileSpecWin Spec(const std::string& path) { return MFileSpecWin(MString::FromUtf8(path.c_str())); }

// Frames are counted from 0 here but the time code's total starts at 1, so Frame(0, type) holds a
// total of 1 and names the first picture.
CTimecode Frame(int32_t frame, frame_type_t type) {
  CTimecode time;
  time.SetTotalFrame(frame + 1, type);
  return time;
}

// The image's pixels as RGB rows, top row first.
Picture Pixels(const CImage* image) {
  uint32_t width = 0, height = 0;
  // A missing image, size or pixel buffer gives an empty Picture, so a caller that scans the
  // pixels must check the size first.
  if (!image || !image->getDimensions(width, height)) return {};
  CQimBufferImage* buffer = image->bufferGet();
  uint8_t *r = nullptr, *g = nullptr, *b = nullptr, *a = nullptr;
  uint32_t stride = 0;
  if (!buffer || !buffer->getDibPtrBitsRGBA(&r, &g, &b, &a) || !buffer->getDibBytesPerRowPadded(stride))
    return {};
  // With an alpha plane a pixel takes 4 bytes, without one 3. The colour pointers already point at
  // their own component of the first pixel, so one step serves red, green and blue.
  const size_t step = a ? 4 : 3;
  Picture out;
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are found by the padded stride, not by width times step, because a stored row may end
    // in filler bytes. With 480 lines, y = 0 reads stored row 479 and y = 479 reads row 0.
    const size_t row = static_cast<size_t>(height - 1 - y) * stride;  // stored bottom-up
    for (uint32_t x = 0; x < width; ++x)
      for (const uint8_t* c : {r, g, b}) out.push_back(c[row + x * step]);
  }
  return out;
}

// Copies the grabber's current output as packed three-byte pixels. The copy lets a test compare an
// earlier output with one made after the settings have changed.
Picture Buffer(CFrameGrabber& grabber) {
  const uint8_t* frame = grabber.GetFrameImageBuffer();
  return Picture(frame, frame + static_cast<size_t>(grabber.GetCodedPictureWidth()) *
                                    grabber.GetCodedPictureHeight() * 3);
}

// Owns a temporary folder for one test and deletes it with its contents at the end, also when an
// assertion leaves the test early.
class GrabberFolder {
 public:
  GrabberFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "grabber-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so the pattern must be a
    // writable string. The path is kept only when the folder was made.
    if (::mkdtemp(pattern.data())) mPath = pattern;
  }
  ~GrabberFolder() {
    // The overload with an error code is used because an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  std::string File(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

// A unit that shows a 100 x 50 block of pixel code 1 at (100, 100),
// opaque, colours 3 2 1 0.
std::string WriteUnit(const GrabberFolder& folder) {
  glossentest::Bitmap block{100, 50, std::vector<int>(100 * 50, 1)};
  // EncodeFields fills this with the offset of the bottom field inside the pixel data, which the
  // display addresses below need.
  size_t bottom = 0;
  const Bytes pixels = glossentest::EncodeFields(block, bottom);
  using namespace glossentest;
  // The pixel data follows the unit's 4-byte header, so the top field starts at 4 and the bottom
  // field at 4 plus its offset. The area's ends are inclusive: 100 to 199 is 100 columns and 100
  // to 149 is 50 lines.
  const Bytes unit = BuildUnit(
      pixels, {{0, Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetColor(3, 2, 1, 0),
                           SetContr(15, 15, 15, 15), SetDArea(100, 199, 100, 149), StaDsp(), EndCmd()})}});
  const std::string path = folder.File("block.sup");
  filetest::WriteAll(path, std::string(unit.begin(), unit.end()));
  return path;
}

TEST(FrameGrabber, HalfSizeGivesHalfThePictures) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  const std::string pal = Fixture("pal-progressive.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty() && !pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CFrameGrabber grabber;
  grabber.SetHalfSize(true);
  // One grabber goes from NTSC to PAL and back, so a size left over from the previous grab would
  // show. Half of 720 x 480 is 360 x 240, half of 720 x 576 is 360 x 288.
  struct {
    std::string path;
    frame_type_t type;
    uint32_t height;
  } cases[] = {{ntsc, kFrameType30, 240}, {pal, kFrameType25, 288}, {ntsc, kFrameType30, 240}};
  for (const auto& c : cases) {
    // The caller owns the image that GetFrameImage returns, hence the unique_ptr here and the
    // plain deletes in other tests.
    std::unique_ptr<CImage> image(grabber.GetFrameImage(Spec(c.path), Frame(0, c.type)));
    ASSERT_NE(image, nullptr);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(image->getDimensions(width, height));
    EXPECT_EQ(width, 360u);
    EXPECT_EQ(height, c.height);
    const Picture reference = decodertest::FfmpegFirstPicture(c.path, 360, static_cast<int>(c.height));
    // The two decoders and scalers may round differently, so the pictures are compared by
    // closeness. At a peak of 255, 45 dB is a root mean square error of about 1.4 levels.
    EXPECT_GE(decodertest::Psnr(Pixels(image.get()), reference), 45.0);
  }
}

TEST(FrameGrabber, LetterboxAndPanScan) {
  const std::string pal = Fixture("pal-progressive.m2v");
  QM_REQUIRE_JUDGE(!pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CFrameGrabber grabber;
  grabber.SetVideoFile(Spec(pal));
  grabber.SetVideoTime(Frame(0, kFrameType25));
  const Picture normal = Buffer(grabber);
  ASSERT_EQ(normal.size(), 720u * 576 * 3);
  const size_t row = 720 * 3;
  grabber.SetDisplayMode(kTvShapeLetterbox);
  const Picture letterbox = Buffer(grabber);
  for (size_t y = 0; y < 576; ++y) {
    const auto line = letterbox.begin() + static_cast<ptrdiff_t>(y * row);
    if (y < 72 || y >= 504) {
      EXPECT_TRUE(std::all_of(line, line + static_cast<ptrdiff_t>(row), [](uint8_t v) { return v == 0; }))
          << y;
    } else {
      const size_t k = y - 72;
      const size_t source = 4 * (k / 3) + k % 3;  // lines 0, 1, 2, 4, 5, 6 ...
      EXPECT_TRUE(std::equal(line, line + static_cast<ptrdiff_t>(row),
                             normal.begin() + static_cast<ptrdiff_t>(source * row)))
          << y;
    }
  }
  grabber.SetDisplayMode(kTvShapePanScan);
  const Picture panScan = Buffer(grabber);
  for (size_t y : {size_t{0}, size_t{300}, size_t{575}}) {
    // Pan-scan takes the middle 540 columns, from 90 on, and widens them to 720 by showing every
    // third one twice. Four output columns therefore come from three source columns.
    const size_t from[4] = {90, 91, 92, 92};
    for (size_t x = 0; x < 4; ++x)
      for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(panScan[y * row + x * 3 + c], normal[y * row + from[x] * 3 + c]) << y << "," << x;
    // Output column 719 is the last of group 179, so it comes from 90 + 3 * 179 + 2 = 629, the
    // right edge of the middle part.
    EXPECT_EQ(panScan[y * row + 719 * 3], normal[y * row + 629 * 3]);
  }
  // Another shape keeps the previous output; wide is the picture itself.
  grabber.SetDisplayMode(static_cast<decoder_tv_shape_t>(3));
  EXPECT_EQ(Buffer(grabber), panScan);
  grabber.SetDisplayMode(kTvShapeWide);
  // Going from pan-scan back to the full picture shows that a shape is made from the decoded
  // picture and not from the previous output, which has lost its side columns.
  EXPECT_EQ(Buffer(grabber), normal);
}

TEST(FrameGrabber, OverlayEqualsTheSubPictureDecodersAndHonoursTheSwitches) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty(), "ffmpeg, ffprobe or mpeg2enc");
  GrabberFolder folder;
  const std::string unit = WriteUnit(folder);
  CFrameGrabber grabber;
  grabber.SetColorPalette(glossentest::TestPalette());
  grabber.SetVideoFile(Spec(ntsc));
  grabber.SetVideoTime(Frame(0, kFrameType30));
  const Picture plain = Buffer(grabber);
  grabber.SetSubPicFile(Spec(unit));
  const Picture overlaid = Buffer(grabber);
  // Glossen's own overlay of the same unit on the same frame.
  CAppSPUDecoder spu;
  // Three bytes a pixel in the order red, green, blue and no fourth component, which matches the
  // layout that Buffer copies.
  const int32_t order[4] = {0, 1, 2, -1};
  spu.SetPixelFormat(3, order);
  spu.SetPGCColorPalette(glossentest::TestPalette());
  ASSERT_EQ(spu.PrepareSPU(MString::FromUtf8(unit.c_str()).c_str(), 1), 0);
  // DecodeAndOverlay draws into the buffer it is given, so it works on a copy and the plain
  // picture stays usable for the later comparisons.
  Picture expected = plain;
  spu.DecodeAndOverlay(0, expected.data(), true);
  // Without this check the next one would also pass if neither side had drawn anything.
  EXPECT_NE(overlaid, plain);
  EXPECT_EQ(overlaid, expected);
  // Disabled: no overlay; forced start overlays even so.
  grabber.EnableSubPic(false);
  EXPECT_EQ(Buffer(grabber), plain);
  grabber.ForceStartSubPic(true);
  grabber.SetColorPalette(glossentest::TestPalette());
  EXPECT_EQ(Buffer(grabber), expected);
  // Both switches go back to their normal state, so the highlight below is drawn over an
  // ordinarily enabled sub-picture.
  grabber.ForceStartSubPic(false);
  grabber.EnableSubPic(true);

  // A highlight over part of the block shows in its rectangle only.
  CButtonColor color;
  // The same palette entry for all four pixel codes means the block turns to colour 12 inside the
  // highlight, whichever code its pixels use.
  color.SetColor(12, 12, 12, 12);
  color.SetContrast(15, 15, 15, 15);
  EXPECT_TRUE(grabber.PlayButtonColor(MRect(120, 110, 20, 10), color));
  const Picture highlighted = Buffer(grabber);
  const CColorArray palette = glossentest::TestPalette();
  const CColor& twelve = palette.GetAtConst(12);
  // Points at the red byte of a pixel, with green and blue after it. For (125, 115) that is byte
  // (115 * 720 + 125) * 3 = 248775.
  auto at = [&](const Picture& p, int x, int y) {
    return p.begin() + (static_cast<ptrdiff_t>(y) * 720 + x) * 3;
  };
  EXPECT_EQ(*at(highlighted, 125, 115), twelve.GetRed());
  EXPECT_EQ(*(at(highlighted, 125, 115) + 1), twelve.GetGreen());
  EXPECT_TRUE(std::equal(at(highlighted, 150, 140), at(highlighted, 150, 140) + 3, at(expected, 150, 140)));
  EXPECT_TRUE(std::equal(at(highlighted, 10, 10), at(highlighted, 10, 10) + 3, at(plain, 10, 10)));
}

// Counts the pictures decoded.
class CCountingDecoder : public CMPeg2Decoder {
 public:
  // The counter belongs to the test and must outlive the decoder.
  explicit CCountingDecoder(int* count) : mCount(count) {}
  bool DecodeVideoBuffer(uint8_t* frame, bool restart) override {
    // Counted before the real decoder runs, so an attempt that fails counts too.
    ++*mCount;
    return CMPeg2Decoder::DecodeVideoBuffer(frame, restart);
  }

 private:
  int* mCount;
};

TEST(FrameGrabber, OnlyWhatChangedIsMadeAgain) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty(), "ffmpeg, ffprobe or mpeg2enc");
  int decoded = 0;
  // The counter is declared before the grabber, so it still exists while the grabber is destroyed.
  CFrameGrabber grabber(new CCountingDecoder(&decoded));
  delete grabber.GetFrameImage(Spec(ntsc), Frame(0, kFrameType30));
  EXPECT_EQ(decoded, 1);
  // The same file and time again must come from the picture already decoded, and so must the new
  // display shape that follows.
  delete grabber.GetFrameImage(Spec(ntsc), Frame(0, kFrameType30));
  grabber.SetDisplayMode(kTvShapeLetterbox);
  grabber.GetFrameImageBuffer();
  EXPECT_EQ(decoded, 1);
  // A new time is the one change here that needs another picture, so the count goes from 1 to 2.
  grabber.SetVideoTime(Frame(1, kFrameType30));
  grabber.GetFrameImageBuffer();
  EXPECT_EQ(decoded, 2);
}

TEST(FrameGrabber, MissingFileGivesABlackImage) {
  CFrameGrabber grabber;
  std::unique_ptr<CImage> image(
      grabber.GetFrameImage(Spec("/nonexistent/video.m2v"), Frame(0, kFrameType30)));
  ASSERT_NE(image, nullptr);
  const Picture pixels = Pixels(image.get());
  // The size is checked first because all_of is true for an empty range and would pass for an
  // image without pixels.
  ASSERT_EQ(pixels.size(), 720u * 480 * 3);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; }));
}

TEST(FrameGrabber, PalGrabAfterAnNtscOneHasThePalSize) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  const std::string pal = Fixture("pal-progressive.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty() && !pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CFrameGrabber grabber;
  delete grabber.GetFrameImage(Spec(ntsc), Frame(0, kFrameType30));
  std::unique_ptr<CImage> image(grabber.GetFrameImage(Spec(pal), Frame(0, kFrameType25)));
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(image && image->getDimensions(width, height));
  EXPECT_EQ(width, 720u);
  EXPECT_EQ(height, 576u);
  const Picture reference = decodertest::FfmpegFirstPicture(pal, 720, 576);
  EXPECT_GE(decodertest::Psnr(Pixels(image.get()), reference), 45.0);
  // The resolution alone changing decodes again: back to NTSC, 480 lines.
  grabber.SetResolution(kResolutionNTSC);
  // No grab is asked for in between, so the reported height has to follow the new resolution by
  // itself.
  EXPECT_EQ(grabber.GetCodedPictureHeight(), 480);
}

TEST(FrameGrabber, GrabAtATimeIsThePictureCodedAtTheRecordsPosition) {
  const std::string source = Fixture("ntsc-interlaced.m2v");
  QM_REQUIRE_JUDGE(!source.empty(), "ffmpeg, ffprobe or mpeg2enc");
  GrabberFolder folder;
  const std::string path = folder.File("video.m2v");
  // The test works on a copy in its own folder, so files written beside the video disappear with
  // it.
  std::filesystem::copy_file(source, path);
  MFileSpecWin spec = Spec(path);
  {
    // This object makes the information file and is destroyed before the ones in the loop below
    // read the video's records with SetFile alone.
    MpegVideoData data;
    data.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    ASSERT_EQ(data.SetFile(spec), 0);
    ASSERT_EQ(data.CalculateDuration(), 0);
  }
  const std::vector<Picture> reference = decodertest::FfmpegPictures(path, 720, 480);
  const std::vector<int64_t> headers = decodertest::SequenceHeaders(path);
  const std::vector<size_t> iFrames = decodertest::IPictureFrames(path);
  ASSERT_EQ(iFrames.size(), headers.size());
  CFrameGrabber grabber;
  for (int32_t frame : {0, 7, 20, 31, 44}) {
    MpegVideoData data;
    ASSERT_EQ(data.SetFile(spec), 0);
    mpegVideoInfo record;
    ASSERT_TRUE(data.GetMpegInfo(Frame(frame, kFrameType30), &record)) << frame;
    const auto unit = std::find(headers.begin(), headers.end(), record.sequenceHeaderOffset);
    ASSERT_NE(unit, headers.end());
    // The picture coded first in unit k is its I picture, the k-th shown.
    const size_t shown = iFrames[static_cast<size_t>(unit - headers.begin())];
    ASSERT_LT(shown, reference.size()) << "frame " << frame << " record at " << record.sequenceHeaderOffset
                                       << " of " << headers.size() << " headers, last at " << headers.back();
    std::unique_ptr<CImage> image(grabber.GetFrameImage(spec, Frame(frame, kFrameType30)));
    EXPECT_GE(decodertest::Psnr(Pixels(image.get()), reference[shown]), 45.0) << frame;
  }
}

// The decoder counts the fields each picture shows as the video
// information file counts them, pulled-down pictures included.
TEST(FrameGrabber, DecoderCountsFramesAsTheInformationFile) {
  for (const char* name : {"pulldown.m2v", "ntsc-interlaced.m2v", "pal-mpeg1.m1v"}) {
    const std::string source = Fixture(name);
    QM_REQUIRE_JUDGE(!source.empty(), "ffmpeg, ffprobe or mpeg2enc");
    GrabberFolder folder;
    const std::string path = folder.File(name);
    std::filesystem::copy_file(source, path);
    MFileSpecWin spec = Spec(path);
    MpegVideoData data;
    data.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    ASSERT_EQ(data.SetFile(spec), 0);
    ASSERT_EQ(data.CalculateDuration(), 0);
    const int fields = data.GetMpegTotalNumOfFields();
    CMPeg2Decoder decoder;
    ASSERT_TRUE(decoder.SetVideoFile(spec.GetFilePath().c_str()));
    // Two fields make a frame. With three-two pulldown four pictures show 3 + 2 + 3 + 2 = 10
    // fields, which count as 5 frames and not 4.
    EXPECT_EQ(decoder.GetFrameCount(), fields / 2) << name;
    EXPECT_EQ(decoder.GetFrameCount(), data.GetTotalFrame()) << name;
  }
}

TEST(FrameGrabber, SavedGrabIsReadByGraphicsMagick) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty(), "ffmpeg, ffprobe or mpeg2enc");
  QM_REQUIRE_JUDGE(mpegprobe::IsProgram("/usr/bin/gm"), "gm");
  GrabberFolder folder;
  const std::string png = folder.File("grab.png");
  CFrameGrabber grabber;
  grabber.SetHalfSize(true);
  std::unique_ptr<CImage> image(grabber.GetFrameImage(Spec(ntsc), Frame(3, kFrameType30)));
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->bufferSave(MString::FromUtf8(png.c_str()).c_str(), 0,
                                CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
  const std::string size = filetest::RunAndCapture({"/usr/bin/gm", "identify", "-format", "%wx%h", png});
  // The output is cut at the first line end. Without one, find returns npos and substr keeps the
  // whole text.
  EXPECT_EQ(size.substr(0, size.find('\n')), "360x240");
}

TEST(ObjectFrameGrabber, WithoutAnInstanceTheImageIsNull) {
  ASSERT_EQ(CObjectFrameGrabber::GetInstance(), nullptr);
  // A non-null start value proves that the call itself writes the null. The pointer is never
  // followed.
  CImage* image = reinterpret_cast<CImage*>(1);
  CObjectFrameGrabber::GetFrameImage(Spec("/nonexistent.m2v"), CTimecode(), image);
  EXPECT_EQ(image, nullptr);
}

TEST(ObjectFrameGrabber, FourThreadsEachGetTheirOwnImage) {
  const std::string ntsc = Fixture("ntsc-interlaced.m2v");
  const std::string pal = Fixture("pal-progressive.m2v");
  QM_REQUIRE_JUDGE(!ntsc.empty() && !pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  struct SJob {
    std::string path;
    CTimecode time;
    Picture expected;
    std::vector<Picture> got;
  };
  // NTSC and PAL jobs alternate, so a picture or size that strayed from one thread's grab into
  // another's would not match.
  std::vector<SJob> jobs = {{ntsc, Frame(0, kFrameType30), {}, {}},
                            {pal, Frame(0, kFrameType25), {}, {}},
                            {ntsc, Frame(1, kFrameType30), {}, {}},
                            {pal, Frame(30, kFrameType25), {}, {}}};
  {
    // The expected pictures come from a separate grabber used by one thread, before the shared one
    // exists.
    CFrameGrabber single;
    for (SJob& job : jobs) {
      std::unique_ptr<CImage> image(single.GetFrameImage(Spec(job.path), job.time));
      job.expected = Pixels(image.get());
    }
  }
  // Declared outside the threads and destroyed only after the joins below, so the process-wide
  // instance is there for all their grabs.
  CObjectFrameGrabber instance;
  std::vector<std::thread> threads;
  for (SJob& job : jobs) {
    // Each thread writes only to its own job, so the results need no lock. The vector does not
    // change size while the threads run, which keeps the references valid.
    threads.emplace_back([&job] {
      for (int n = 0; n < 3; ++n) {
        CImage* image = nullptr;
        CObjectFrameGrabber::GetFrameImage(Spec(job.path), job.time, image);
        job.got.push_back(Pixels(image));
        delete image;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const SJob& job : jobs) {
    ASSERT_EQ(job.got.size(), 3u);
    for (const Picture& p : job.got) EXPECT_TRUE(p == job.expected);
  }
}

}  // namespace
