// GOP alignment, frame records, unit and picture tables and the frame
// information functions, on hand-built streams whose units start at known
// fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MpegFrameInfo.h"
#include "MpegVideoTestSupport.h"
#include "Timecode.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::StreamBuilder;
using mpegtest::kGop15;
using mpegtest::FrameTime;

// A stream written into a folder of its own, with an analyser on it.
class StreamFile {
 public:
  explicit StreamFile(const std::string& bytes, const std::string& name = "clip.m2v") : mName(name) {
    filetest::WriteAll(folder.File(name), bytes);
    MFileSpecWin spec(folder.Wide(name));
    opened = video.SetFile(spec) == 0;
    video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  }
  std::string Path() const { return folder.File(mName); }
  MString Wide() const { return folder.Wide(mName); }
  std::u16string InfoPath() { return video.GetMpegInfoFile().GetFilePath().c_str(); }

  TempFolder folder;
  Analyser video;
  bool opened = false;

 private:
  std::string mName;
};

// Three units of 15 frames: they start at fields 1, 31 and 61 (frames 1, 16
// and 31); 45 frames, 90 fields.
std::string ThreeUnits(bool closed = false) {
  StreamBuilder b;
  for (int unit = 0; unit < 3; ++unit) b.Unit(kGop15, closed);
  b.EndCode();
  return b.bytes;
}

// Units of 10 frames (fields 1-20), of an I picture and a B picture of three
// fields (21-25) and of four frames (26-33): the last unit starts on the
// second field of frame 13, so it aligns to frame 14.
std::string UnevenUnits() {
  StreamBuilder b;
  b.Unit("IBBPBBPBBP");
  b.Unit("Ib");
  b.Unit("IPPP");
  b.EndCode();
  return b.bytes;
}

struct AlignCase {
  int frame;
  int before, after, nearest;  // 0: the call fails
  int check;
};

void ExpectAlignment(Analyser& video, const AlignCase& c) {
  SCOPED_TRACE(testing::Message() << "frame " << c.frame);
  CTimecode time = FrameTime(c.frame), result;
  EXPECT_EQ(c.before ? 0 : -1, video.GetGopAlignBefore(&time, &result));
  if (c.before) {
    EXPECT_EQ(c.before, result.GetTotalFrame());
  }
  time = FrameTime(c.frame);
  EXPECT_EQ(c.after ? 0 : -1, video.GetGopAlignAfter(&time, &result));
  // No start follows: 00:00:00:00.
  EXPECT_EQ(c.after ? c.after : 1, result.GetTotalFrame());
  time = FrameTime(c.frame);
  EXPECT_EQ(c.nearest ? 0 : -1, video.GetGopAlignNear(&time, &result));
  if (c.nearest) {
    EXPECT_EQ(c.nearest, result.GetTotalFrame());
  }
  time = FrameTime(c.frame);
  EXPECT_EQ(c.check, video.CheckGopAlign(&time));
}

TEST(MpegVideoGopTest, AlignsToUnitStartsBeforeAfterAndNearest) {
  StreamFile file(ThreeUnits());
  ASSERT_TRUE(file.opened);
  const AlignCase cases[] = {
      {1, 1, 1, 1, 1},
      {2, 1, 16, 1, 0},
      // Field 39: 8 fields after 31, 22 before 61.
      {20, 16, 31, 16, 0},
      {16, 16, 16, 16, 1},
      {24, 16, 31, 31, 0},
      // The last unit: no start follows.
      {31, 31, 31, 31, 1},
      {40, 31, 0, 31, 0},
      {45, 31, 0, 31, 0},
      // Beyond the stream.
      {46, 0, 0, 0, 0},
  };
  for (const AlignCase& c : cases) ExpectAlignment(file.video, c);
}

// A unit longer than its records' 16-bit field count (an hour of video
// under one sequence header): its start is found by walking back.
TEST(MpegVideoGopTest, AUnitBeyondSixteenBitsOfFieldsAlignsToItsStart) {
  StreamBuilder b;
  b.Unit(std::string(5, 'I'));
  b.Unit(std::string(33000, 'I'));
  b.Unit(std::string(5, 'I'));
  b.EndCode();
  StreamFile file(b.bytes);
  ASSERT_TRUE(file.opened);
  // Units start at frames 1, 6 and 33006; frame 33000 lies 65989 fields
  // into its unit.
  const AlignCase cases[] = {{20000, 6, 33006, 33006, 0}, {33000, 6, 33006, 33006, 0}, {6, 6, 6, 6, 1}};
  for (const AlignCase& c : cases) ExpectAlignment(file.video, c);
}

TEST(MpegVideoGopTest, TiesGoToTheEarlierStartAndOddUnitsAlignToTheNextFrame) {
  StreamFile file(UnevenUnits());
  ASSERT_TRUE(file.opened);
  const AlignCase cases[] = {
      // Field 11 lies 10 fields from both 1 and 21.
      {6, 1, 11, 1, 0},
      {7, 1, 11, 11, 0},
      {11, 11, 11, 11, 1},
      {12, 11, 14, 11, 0},
      {13, 11, 14, 14, 0},
      // The last unit starts at field 26, which frame 14 begins after.
      {14, 14, 0, 14, 1},
      {17, 14, 0, 14, 0},
  };
  for (const AlignCase& c : cases) ExpectAlignment(file.video, c);

  EXPECT_EQ(20, file.video.GetNumberOfFieldsInGop(nullptr));
  CTimecode time = FrameTime(13);
  EXPECT_EQ(5, file.video.GetNumberOfFieldsInGop(&time));
  time = FrameTime(16);
  EXPECT_EQ(8, file.video.GetNumberOfFieldsInGop(&time));
}

TEST(MpegVideoGopTest, AlignmentTakesTheTvSystemsRateAndMayWriteIntoItsTime) {
  mpegtest::SequenceFields pal;
  pal.height = 576;
  pal.rateCode = 3;
  StreamBuilder b;
  for (int unit = 0; unit < 3; ++unit) b.Unit("IBBPBBPBBPBB", false, pal);
  b.EndCode();
  StreamFile file(b.bytes);
  ASSERT_TRUE(file.opened);
  // 00:00:00:20 read at 25 frames a second is frame 21: field 41, in the
  // second unit (fields 25-48).
  CTimecode time(0, 0, 0, 20, kFrameType30);
  ASSERT_EQ(0, file.video.GetGopAlignNear(&time, &time));
  EXPECT_EQ(25.0, time.GetFrameRate());
  EXPECT_EQ(25, time.GetTotalFrame());
  EXPECT_EQ(1, file.video.CheckGopAlign(&time));
}

TEST(MpegVideoGopTest, FrameRecordsAndTheirFlags) {
  StreamBuilder b;
  b.Unit(kGop15, true);
  b.Unit(kGop15, false);
  b.EndCode();
  StreamFile file(b.bytes);
  ASSERT_TRUE(file.opened);

  mpegVideoInfo info;
  // Frame 20 begins at field 39, the 20th picture (a B picture).
  ASSERT_TRUE(file.video.GetMpegInfo(FrameTime(20), &info));
  EXPECT_EQ(39u, info.fieldNumber);
  EXPECT_EQ(20u, info.pictureNumber);
  EXPECT_EQ(3, info.pictureType);
  EXPECT_EQ(2u, info.unitNumber);
  EXPECT_FALSE(file.video.GetMpegInfo(FrameTime(31), &info));

  EXPECT_TRUE(file.video.IsClosedGop(nullptr));
  CTimecode time = FrameTime(20);
  EXPECT_FALSE(file.video.IsClosedGop(&time));
  EXPECT_EQ(kPictureStructureFrame, file.video.GetPictureStructure(nullptr));
  time = FrameTime(31);
  EXPECT_EQ(kPictureStructureUnknown, file.video.GetPictureStructure(&time));
}

// Field pictures: one field each.
std::string FieldPictures() {
  StreamBuilder b;
  b.SequenceHeader();
  b.SequenceExtension();
  b.Gop(0, 0, 0, 0);
  for (int k = 0; k < 4; ++k) {
    b.Picture(k == 0 ? 1 : 2);
    mpegtest::CodingFields coding;
    coding.structure = k % 2 == 0 ? 1 : 2;
    b.CodingExtension(coding);
    b.Slices();
  }
  b.EndCode();
  return b.bytes;
}

TEST(MpegVideoGopTest, FieldPicturesAreFieldStructured) {
  StreamFile file(FieldPictures());
  ASSERT_TRUE(file.opened);
  EXPECT_EQ(kPictureStructureField, file.video.GetPictureStructure(nullptr));
  // Beyond the last field the reader falls back to the last picture and
  // tells the end of the file.
  mpegVideoInfo info;
  EXPECT_EQ(0, file.video.CalculateDuration());
  EXPECT_EQ(-2, get_gop_offset(file.InfoPath().c_str(), 10, &info, kGopOffsetPicture));
  EXPECT_EQ(4u, info.fieldNumber);
  // ... which is no record of that frame.
  EXPECT_FALSE(file.video.GetMpegInfo(FrameTime(10), &info));
}

TEST(MpegVideoGopTest, AverageBitrateOverTheWholeStreamAndAStretch) {
  StreamFile file(ThreeUnits());
  ASSERT_TRUE(file.opened);
  const double size = static_cast<double>(filetest::SizeOf(file.Path()));
  // From the first sequence header to the end of the file over 90 fields.
  EXPECT_EQ(static_cast<int32_t>(size / (90 / (2 * 29.97))) * 8,
            file.video.GetAverageBitrate(nullptr, nullptr));
  // The second unit alone: from its sequence header to the third one's, over
  // the fields from 31 to 61 and two more.
  CTimecode from = FrameTime(16), to = FrameTime(30);
  const std::string bytes = filetest::ReadAll(file.Path());
  std::vector<size_t> units;
  for (size_t at = bytes.find(std::string("\x00\x00\x01\xB3", 4)); at != std::string::npos;
       at = bytes.find(std::string("\x00\x00\x01\xB3", 4), at + 1)) {
    units.push_back(at);
  }
  ASSERT_EQ(3u, units.size());
  EXPECT_EQ(static_cast<int32_t>((units[2] - units[1]) / (32 / (2 * 29.97))) * 8,
            file.video.GetAverageBitrate(&from, &to));
  EXPECT_EQ(0, file.video.GetAverageBitrate(&to, &from));
}

// Unit 1 holds a second sequence header without a GOP header of its own;
// unit 2 holds 300 pictures.
struct TableStream {
  std::string bytes;
  std::vector<size_t> sequenceHeaders;
  std::vector<size_t> pictures;
  std::vector<size_t> unitFirstPictures;
};

TableStream SequenceHeadersInsideAUnit() {
  TableStream s;
  StreamBuilder b;
  s.sequenceHeaders.push_back(b.SequenceHeader());
  b.SequenceExtension();
  b.Gop(0, 0, 0, 0);
  s.pictures.push_back(b.FramePicture(1));
  s.pictures.push_back(b.FramePicture(2));
  s.sequenceHeaders.push_back(b.SequenceHeader());
  b.SequenceExtension();
  s.pictures.push_back(b.FramePicture(2));
  s.pictures.push_back(b.FramePicture(2));
  s.sequenceHeaders.push_back(b.SequenceHeader());
  b.SequenceExtension();
  b.Gop(0, 0, 0, 0);
  for (int k = 0; k < 300; ++k) s.pictures.push_back(b.FramePicture(k == 0 ? 1 : 2));
  b.EndCode();
  s.bytes = b.bytes;
  return s;
}

TEST(MpegVideoGopTest, TablesRespectTheirCapacityAndKeepCountsWhole) {
  const TableStream s = SequenceHeadersInsideAUnit();
  StreamFile file(s.bytes);
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(0, file.video.CalculateDuration());
  ASSERT_EQ(608, file.video.GetMpegTotalNumOfFields());
  ASSERT_EQ(2, file.video.GetMpegNumOfGops());
  const int32_t size = static_cast<int32_t>(s.bytes.size());
  constexpr int32_t kGuard = 0x5A5A5A5A;

  // A table sized by the unit count (plus one) holds three runs exactly; one
  // entry less is refused without writing past it.
  std::vector<int32_t> counts(4, kGuard);
  int32_t entries = 0;
  EXPECT_EQ(0, file.video.CalcMpegNumOfGopPics(counts.data(), 3, &entries));
  EXPECT_EQ(3, entries);
  EXPECT_EQ((std::vector<int32_t>{2, 2, 300, kGuard}), counts);
  counts.assign(4, kGuard);
  EXPECT_EQ(-1, file.video.CalcMpegNumOfGopPics(counts.data(), 2, &entries));
  EXPECT_EQ(3, entries);
  EXPECT_EQ((std::vector<int32_t>{2, 2, kGuard, kGuard}), counts);

  std::vector<int32_t> sizes(4, kGuard);
  EXPECT_EQ(0, file.video.CalcMpegGopSizes(sizes.data(), 3, &entries));
  const int32_t h1 = static_cast<int32_t>(s.sequenceHeaders[1]);
  const int32_t h2 = static_cast<int32_t>(s.sequenceHeaders[2]);
  EXPECT_EQ((std::vector<int32_t>{h1, h2 - h1, size - h2, kGuard}), sizes);
  EXPECT_EQ(std::max({h1, h2 - h1, size - h2}), file.video.GetMaxGopByteSize());
  sizes.assign(4, kGuard);
  EXPECT_EQ(-1, file.video.CalcMpegGopSizes(sizes.data(), 1, &entries));
  EXPECT_EQ((std::vector<int32_t>{h1, kGuard, kGuard, kGuard}), sizes);

  // Picture sizes: a unit's first picture carries its headers; a picture
  // runs to the next picture or sequence header, the last one through the
  // end code.
  std::vector<int32_t> expected;
  for (size_t k = 0; k < s.pictures.size(); ++k) {
    size_t begin = s.pictures[k];
    if (k == 0) begin = s.sequenceHeaders[0];
    if (k == 4) begin = s.sequenceHeaders[2];
    size_t end = k + 1 < s.pictures.size() ? s.pictures[k + 1] : s.bytes.size();
    if (k == 1) end = s.sequenceHeaders[1];
    if (k == 3) end = s.sequenceHeaders[2];
    expected.push_back(static_cast<int32_t>(end - begin));
  }
  std::vector<int32_t> pictures(expected.size() + 1, kGuard);
  EXPECT_EQ(0, file.video.CalcMpegPicSizes(pictures.data(), static_cast<int32_t>(expected.size()), &entries));
  expected.push_back(kGuard);
  EXPECT_EQ(expected, pictures);
  EXPECT_EQ(*std::max_element(expected.begin(), expected.end() - 1), file.video.GetMaxPictureByteSize());
  EXPECT_EQ(-1, file.video.CalcMpegPicSizes(pictures.data(), 10, &entries));
  EXPECT_EQ(304, entries);
}

TEST(MpegVideoGopTest, TablesOfAFileWithoutRecordsFail) {
  StreamFile file("not a video at all");
  int32_t sizes[2] = {7, 7};
  EXPECT_EQ(-1, file.video.CalcMpegGopSizes(sizes, 2));
  EXPECT_EQ(0, sizes[0]);
  EXPECT_EQ(-1, file.video.CalcMpegPicSizes(nullptr, 0));
  CTimecode time = FrameTime(1), result;
  EXPECT_EQ(-1, file.video.GetGopAlignBefore(&time, &result));
  EXPECT_EQ(0, file.video.CheckGopAlign(&time));
  EXPECT_EQ(-1, file.video.GetNumberOfFieldsInGop(nullptr));
  EXPECT_EQ(0, file.video.GetAverageBitrate(nullptr, nullptr));
}

// Information files of random records (behind a valid header) give results
// and never read out of bounds or walk forever.
TEST(MpegVideoGopTest, DamagedInformationFilesGiveResults) {
  const std::string stream = ThreeUnits();
  std::mt19937 random(18);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    TempFolder folder;
    filetest::WriteAll(folder.File("clip.m2v"), stream);
    const int records = 1 + static_cast<int>(random() % 120);
    std::string info(40, '\0');
    std::memcpy(info.data(), "QuillmarkVIF_V4", 16);
    for (int k = 1; k <= records; ++k) {
      mpegVideoInfo r;
      const bool wild = random() % 4 == 0;
      r.fieldNumber = wild ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(k);
      r.pictureNumber = static_cast<uint32_t>(wild ? random() : (k + 1) / 2);
      r.unitNumber = static_cast<uint32_t>(random() % 4);
      r.fieldNumberInUnit = static_cast<uint16_t>(wild ? random() : random() % 8);
      r.fieldIndexInPicture = static_cast<uint8_t>(random() % 4);
      r.pictureType = static_cast<uint8_t>(random() % 4);
      r.pictureStructure = static_cast<uint8_t>(random() % 4);
      r.closedGop = static_cast<uint8_t>(random() % 2);
      r.sequenceHeaderOffset =
          wild ? static_cast<int64_t>(random()) << 20 : static_cast<int64_t>(random() % stream.size());
      r.gopHeaderOffset = static_cast<int64_t>(random() % (stream.size() + 100));
      r.pictureDistance = static_cast<uint32_t>(wild ? random() : random() % 2000);
      r.pictureSize = static_cast<uint32_t>(wild ? random() : random() % 3000);
      uint8_t bytes[40];
      MpegVideoData::MpegInfoToBuf(r, bytes);
      info.append(reinterpret_cast<const char*>(bytes), 40);
    }
    filetest::WriteAll(folder.File("clip.m2v.vif"), info);

    Analyser video;
    MFileSpecWin spec(folder.Wide("clip.m2v"));
    ASSERT_EQ(0, video.SetFile(spec));
    const std::u16string infoPath = MString::FromUtf8(folder.File("clip.m2v.vif")).c_str();
    const std::u16string videoPath = folder.Wide("clip.m2v").c_str();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int frame : {1, 2, 7, records / 2 + 1, records, records + 3}) {
      CTimecode time = FrameTime(frame), before, after, nearest;
      video.GetGopAlign(&time, &before, &after, &nearest);
      video.CheckGopAlign(&time);
      video.GetNumberOfFieldsInGop(&time);
      mpegVideoInfo record;
      video.GetMpegInfo(time, &record);
      for (int mode = 1; mode <= 8; ++mode) {
        get_gop_offset(infoPath.c_str(), static_cast<uint32_t>(frame), &record, mode);
      }
      GetFrameInfo(videoPath.c_str(), infoPath.c_str(), static_cast<uint32_t>(frame), &record, 2, false);
      MFileSpecWin still(folder.Wide("still.m2v"));
      video.DumpIPicture(still, time, kIPictureNearest);
      bool flag = false;
      uint16_t word = 0;
      video.GetLine21FirstData(&flag, &word, &flag, &word, &time);
    }
    std::vector<int32_t> table(8);
    video.CalcMpegGopSizes(table.data(), 8);
    video.CalcMpegNumOfGopPics(table.data(), 8);
    video.CalcMpegPicSizes(table.data(), 8);
    video.GetAverageBitrate(nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
}

// --- the frame information functions ------------------------------------------------

struct ModeCase {
  uint32_t frame;
  int mode;
  int result;
  uint32_t field;  // of the record returned
};

TEST(MpegVideoGopTest, GopOffsetModes) {
  StreamFile file(ThreeUnits());
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(0, file.video.CalculateDuration());
  const std::u16string info = file.InfoPath();
  const ModeCase cases[] = {
      // Frame 20 (field 39) in the second unit (fields 31-60).
      {20, kGopOffsetPicture, 0, 39},
      {20, kGopOffsetUnitStart, 0, 31},
      {20, kGopOffsetUnitLast, 0, 59},
      {20, kGopOffsetNextUnitStart, 0, 61},
      {20, kGopOffsetNextUnitLast, -2, 89},
      {5, kGopOffsetNextUnitLast, 0, 59},
      {20, kGopOffsetPreviousStart, 0, 1},
      {20, kGopOffsetPreviousLast, 0, 29},
      {20, kGopOffsetNextFrame, 0, 41},
      // A unit start looks back from the field before it.
      {16, kGopOffsetPreviousStart, 0, 1},
      {16, kGopOffsetPreviousLast, 0, 29},
      {16, kGopOffsetUnitLast, 0, 59},
      // The first unit has none before it.
      {5, kGopOffsetPreviousStart, 0, 1},
      {5, kGopOffsetPreviousLast, 0, 29},
      // The last unit: the file ends first.
      {40, kGopOffsetUnitLast, -2, 89},
      {40, kGopOffsetNextUnitStart, -2, 61},
      {40, kGopOffsetNextUnitLast, -2, 89},
      {30, kGopOffsetNextUnitLast, -2, 89},
      {20, 9, -1, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " mode " << c.mode);
    mpegVideoInfo record;
    EXPECT_EQ(c.result, get_gop_offset(info.c_str(), c.frame, &record, c.mode));
    if (c.result != -1) {
      EXPECT_EQ(c.field, record.fieldNumber);
      EXPECT_EQ(1, record.fieldIndexInPicture);
    }
  }
  mpegVideoInfo record;
  ASSERT_EQ(0, get_gop_offset(info.c_str(), 20, &record, kGopOffsetUnitStart));
  EXPECT_EQ(1, record.fieldNumberInUnit);
  EXPECT_EQ(1, record.pictureType);
}

TEST(MpegVideoGopTest, GopOffsetDiagnostics) {
  StreamFile file(ThreeUnits());
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(0, file.video.CalculateDuration());
  mpegVideoInfo record;

  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, get_gop_offset(file.InfoPath().c_str(), 0, &record, 1));
  EXPECT_EQ("get_gop_offset:frame_no = 0\n", testing::internal::GetCapturedStdout());

  const std::string missing = file.folder.File("missing.vif");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, get_gop_offset(MString::FromUtf8(missing).c_str(), 1, &record, 1));
  EXPECT_EQ("get_gop_offset : can't open " + missing + "\n", testing::internal::GetCapturedStdout());
  // The frame functions' own line, and none of the file layer.
  EXPECT_EQ("get_gop_offset file open Error: No such file or directory\n",
            testing::internal::GetCapturedStderr());

  // No picture starts at or after a field beyond the stream.
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, get_gop_offset(file.InfoPath().c_str(), 46, &record, 1));
  EXPECT_EQ(0u, testing::internal::GetCapturedStderr().rfind("get_gop_offset read Error: ", 0));
}

TEST(MpegVideoGopTest, LeadingBPicturesOfOpenAndClosedUnits) {
  StreamBuilder b;
  b.Unit(kGop15, false);
  b.Unit("IBBBPBB", false);
  b.Unit(kGop15, true);
  b.EndCode();
  StreamFile file(b.bytes);
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(0, file.video.CalculateDuration());
  const std::u16string info = file.InfoPath();
  const std::u16string video = file.Wide().c_str();
  // Unit 2 (frames 16-22) leads with three B pictures, unit 1 with two,
  // unit 3 is closed.
  EXPECT_EQ(2, get_current_B_frameLen(info.c_str(), video.c_str(), 5));
  EXPECT_EQ(3, get_current_B_frameLen(info.c_str(), video.c_str(), 18));
  EXPECT_EQ(0, get_current_B_frameLen(info.c_str(), video.c_str(), 25));
  EXPECT_EQ(2, get_before_B_frameLen(info.c_str(), video.c_str(), 18));
  EXPECT_EQ(3, get_before_B_frameLen(info.c_str(), video.c_str(), 25));
  EXPECT_EQ(2, get_before_B_frameLen(info.c_str(), video.c_str(), 5));

  struct TextCase {
    const char16_t* info;
    const char16_t* video;
    const char* currentText;
    const char* beforeText;
  };
  const MString missing = file.folder.Wide("missing");
  const std::string missingText = file.folder.File("missing");
  const TextCase cases[] = {
      {missing.c_str(), video.c_str(), "get_current_B_frameLen : can't open ",
       "get_before_B_frameLen : can't open infofile "},
      {info.c_str(), missing.c_str(), "get_current_B_frameLen : can't open mpv_file ",
       "get_before_B_frameLen : can't open mpv_file "},
      // The information file read as the video: no GOP header where the
      // record says.
      {info.c_str(), info.c_str(), "Error :: get_current_B_frameLen : can't find gop start code",
       "Error :: get_before_B_frameLen : can't find gop start code"},
  };
  for (const TextCase& c : cases) {
    for (bool current : {true, false}) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_EQ(0, current ? get_current_B_frameLen(c.info, c.video, 18)
                           : get_before_B_frameLen(c.info, c.video, 18));
      const std::string out = testing::internal::GetCapturedStdout();
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(0u, out.rfind(current ? c.currentText : c.beforeText, 0)) << out;
      if (c.info == missing.c_str() || c.video == missing.c_str()) {
        EXPECT_EQ(missingText + "\n", out.substr(out.size() - missingText.size() - 1));
        EXPECT_NE(std::string::npos, err.find(" file open Error: No such file or directory"));
      }
    }
  }
}

TEST(MpegVideoGopTest, FrameInfoAdjustsForLeadingBPictures) {
  StreamFile file(ThreeUnits());
  ASSERT_TRUE(file.opened);
  ASSERT_EQ(0, file.video.CalculateDuration());
  const std::u16string info = file.InfoPath();
  const std::u16string video = file.Wide().c_str();
  mpegVideoInfo record;
  ASSERT_EQ(0, GetFrameInfo(video.c_str(), info.c_str(), 20, &record, 1, false));
  EXPECT_EQ(39u, record.fieldNumber);
  EXPECT_EQ(9, record.fieldNumberInUnit);
  // Within the leading B pictures of the first unit.
  ASSERT_EQ(0, GetFrameInfo(video.c_str(), info.c_str(), 2, &record, 2, false));
  EXPECT_EQ(3, record.fieldNumberInUnit);
  // Beyond them: unchanged.
  ASSERT_EQ(0, GetFrameInfo(video.c_str(), info.c_str(), 20, &record, 2, false));
  EXPECT_EQ(9, record.fieldNumberInUnit);
  // A unit start counts on from the last picture of the unit before.
  ASSERT_EQ(0, GetFrameInfo(video.c_str(), info.c_str(), 16, &record, 2, false));
  EXPECT_EQ(29u, record.fieldNumber);
  EXPECT_EQ(30, record.fieldNumberInUnit);
  EXPECT_EQ(-1, GetFrameInfo(nullptr, info.c_str(), 1, &record, 1, false));
}

TEST(MpegVideoGopTest, FrameInfoMakesTheFileItReads) {
  TempFolder folder;
  filetest::WriteAll(folder.File("clip.m2v"), ThreeUnits());
  const MString video = folder.Wide("clip.m2v");
  mpegVideoInfo record;
  for (const std::string name : {"made.vif", "made-without"}) {
    SCOPED_TRACE(name);
    const std::string written = name.ends_with(".vif") ? name : name + ".vif";
    ASSERT_EQ(0, GetFrameInfo(video.c_str(), folder.Wide(name).c_str(), 20, &record, 1, true));
    EXPECT_EQ(39u, record.fieldNumber);
    EXPECT_EQ(40 * 91, filetest::SizeOf(folder.File(written)));
  }

  float rate = 0;
  uint32_t frames = 0;
  EXPECT_EQ(0, MakeFrameInfoFile(video.c_str(), folder.Wide("other").c_str(), &rate, &frames));
  EXPECT_EQ(29.97f, rate);
  EXPECT_EQ(45u, frames);
  EXPECT_TRUE(filetest::Exists(folder.File("other.vif")));
  EXPECT_EQ(-1, MakeFrameInfoFile(folder.Wide("none").c_str(), folder.Wide("x").c_str(), &rate, &frames));
  EXPECT_EQ(-1, MakeFrameInfoFile(nullptr, folder.Wide("x").c_str(), &rate, &frames));
}

TEST(MpegVideoGopTest, PictureToTimeText) {
  struct Case {
    uint32_t picture;
    float rate;
    const char* text;
  };
  const Case cases[] = {
      {1801, 29.97f, "00:01:00:00"},  {1801, 25.0f, "00:01:12:00"},
      {1, 29.97f, "00:00:00:00"},     {0, 25.0f, "00:00:00:00"},
      {1441, 23.976f, "00:01:00:00"}, {3601, 59.94f, "00:01:00:00"},
      {1802, 30.0f, "00:01:00:01"},   {360001, 25.0f, "04:00:00:00"},
      {90000, 50.0f, "00:29:59:49"},  {4294967295u, 1.0f, "1193046:28:14:00"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::memset(text, 'x', sizeof text);
    picture_to_time_str(c.picture, c.rate, text);
    EXPECT_STREQ(c.text, text) << c.picture << " at " << c.rate;
  }
  // No rate (or one below a frame a second) writes nothing.
  for (float rate : {0.0f, 0.5f, -25.0f}) {
    char text[32] = "untouched";
    picture_to_time_str(100, rate, text);
    EXPECT_STREQ("untouched", text);
  }
}

}  // namespace
