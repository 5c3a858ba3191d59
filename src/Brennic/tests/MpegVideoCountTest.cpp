// Tests of counting MPEG video on hand-built streams: decoding and
// displayed fields of frame and field pictures, progressive sequences and
// repeated fields; picture positions and sizes; GOP units and the longest
// one; durations; progress; a bad picture type; the stream inside an AVI.
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "Duration.h"
#include "MpegVideoTestSupport.h"
#include "Timecode.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::CodingFields;
using mpegtest::SequenceFields;
using mpegtest::StreamBuilder;

struct PictureSpec {
  int type;
  CodingFields coding;
  int decodingFields;  // expected
};

// The structure keeps the builder's default, a frame picture. In an interlaced sequence a repeat
// of 1 shows three fields instead of two; in a progressive sequence it shows four, or six when
// topFirst is 1 as well.
CodingFields Frame(int repeat, int topFirst = 1, int progressiveFrame = 1) {
  CodingFields f;
  f.repeatFirstField = repeat;
  f.topFieldFirst = topFirst;
  f.progressiveFrame = progressiveFrame;
  return f;
}

// Structures 1 and 2 are the two single fields; 0 is the reserved value that one case below passes
// on purpose. MPEG-2 requires top_field_first to be 0 in field pictures, hence the reset.
CodingFields Field(int structure) {
  CodingFields f;
  f.structure = structure;
  f.topFieldFirst = 0;
  return f;
}

class MpegVideoCountTest : public testing::Test {
 protected:
  MFileSpecWin Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(mFolder.Wide(name));
  }
  // Counts the stream with its records written; the records in file order.
  std::vector<mpegVideoInfo> Count(Analyser& video, const std::string& name, const std::string& bytes) {
    return mpegtest::CountRecords(video, Put(name, bytes).GetFilePath());
  }
  // Lists what is in the test folder, in whatever order readdir gives, so a caller expecting more
  // than one name has to sort first. A folder that cannot be opened gives an empty list.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(mFolder.Path().c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        // The name is copied at once, because the entry readdir returns may be overwritten by the
        // next call.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }
  // googletest builds a new fixture for each test, so each test has its own TempFolder object.
  // FolderNames relies on nothing but the test's own files being in it.
  TempFolder mFolder;
};

// Decoding fields count the display time of the anchor before an I or P
// picture; each picture gets one record per decoding field, whose flags are
// the picture's own.
TEST_F(MpegVideoCountTest, DecodingFieldsOfEveryKindOfPicture) {
  struct Case {
    const char* name;
    int progressiveSequence;
    std::vector<PictureSpec> pictures;
  };
  const Case cases[] = {
      {"pulled-down frames",
       0,
       {{1, Frame(1), 2},
        {3, Frame(1), 3},
        {3, Frame(0), 2},
        {2, Frame(1), 3},
        {3, Frame(0, 0), 2},
        {3, Frame(1, 0), 3},
        {2, Frame(0), 3},
        {2, Frame(0), 2}}},
      {"interlaced frames", 0, {{1, Frame(0, 1, 0), 2}, {3, Frame(0, 1, 0), 2}, {2, Frame(0, 1, 0), 2}}},
      {"progressive sequence",
       1,
       {{1, Frame(1, 1), 6},
        {3, Frame(1, 1), 6},
        {3, Frame(1, 0), 4},
        {3, Frame(0), 2},
        {2, Frame(1, 0), 6},
        {2, Frame(0), 4},
        {3, Frame(0), 2},
        {2, Frame(1, 1), 2},
        {2, Frame(0), 6}}},
      {"field pictures",
       0,
       {{1, Field(1), 1},
        {2, Field(2), 1},
        {3, Field(1), 1},
        {3, Field(2), 1},
        {2, Frame(1), 2},
        {1, Field(2), 2},
        {2, Field(1), 1},
        {2, Field(2), 1}}},
      {"reserved structure", 0, {{1, Frame(0), 2}, {3, Field(0), 0}, {2, Frame(0), 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuilder s;
    s.SequenceHeader();
    // In a progressive sequence the repeat flags add whole frames, so the counts are 2, 4 or 6.
    // For example, the P picture Frame(0) that follows the anchor Frame(1, 0) expects 4, the
    // display time of that anchor.
    s.SequenceExtension(c.progressiveSequence);
    s.Gop(0, 0, 0, 0);
    int total = 0;
    for (const PictureSpec& p : c.pictures) {
      s.FramePicture(p.type, p.coding);
      total += p.decodingFields;
    }
    s.EndCode();
    Analyser video;
    const std::vector<mpegVideoInfo> records = Count(video, std::string(c.name) + ".m2v", s.bytes);
    // The picture count includes the picture of reserved structure, even though it adds no field
    // and no record.
    EXPECT_EQ(static_cast<int>(c.pictures.size()), video.GetPictureCount());
    EXPECT_EQ(total, video.GetFieldCount());
    // This has to stop the test on a mismatch, since the loop below indexes the records up to the
    // expected total.
    ASSERT_EQ(static_cast<size_t>(total), records.size());
    // The record index runs on across pictures and is not reset, which is what lets it be compared
    // with the stream-wide field number.
    size_t r = 0;
    for (size_t picture = 0; picture < c.pictures.size(); ++picture) {
      const PictureSpec& p = c.pictures[picture];
      // A picture that expects 0 fields skips this loop, yet the picture index still moves on, so
      // the next picture's records must carry a number that is two higher than the last one seen.
      for (int k = 1; k <= p.decodingFields; ++k, ++r) {
        const mpegVideoInfo& record = records[r];
        EXPECT_EQ(r + 1, record.fieldNumber);
        EXPECT_EQ(picture + 1, record.pictureNumber);
        EXPECT_EQ(k, record.fieldIndexInPicture);
        EXPECT_EQ(p.type, record.pictureType);
        EXPECT_EQ(p.coding.structure, record.pictureStructure);
        EXPECT_EQ(p.coding.repeatFirstField, record.repeatFirstField);
        EXPECT_EQ(p.coding.topFieldFirst, record.topFieldFirst);
        EXPECT_EQ(p.coding.progressiveFrame, record.progressiveFrame);
        EXPECT_EQ(c.progressiveSequence, record.progressiveSequence);
      }
    }
  }
}

// Units, positions and sizes: two units (the second without a GOP header
// of its own after its first), an end code, and the closed flag of each
// picture's own GOP.
TEST_F(MpegVideoCountTest, UnitsPositionsAndSizes) {
  StreamBuilder s;
  // The builder returns the offset of the start code it writes, so the expected positions are
  // these values and the expected sizes are differences between them.
  const size_t seq1 = s.SequenceHeader();
  s.SequenceExtension();
  const size_t gop1 = s.Gop(0, 0, 0, 0, false, true);
  const size_t p1 = s.FramePicture(1);
  const size_t p2 = s.FramePicture(2);
  const size_t gop1b = s.Gop(0, 0, 0, 2, false, false);  // the same unit goes on
  const size_t p3 = s.FramePicture(1);
  const size_t seq2 = s.SequenceHeader();
  s.SequenceExtension();
  const size_t gop2 = s.Gop(0, 0, 0, 3, false, true);
  const size_t p4 = s.FramePicture(1, Frame(1));
  const size_t p5 = s.FramePicture(3, Frame(1));
  const size_t end = s.EndCode();

  Analyser video;
  // One record is kept for each picture, that of its first field, which is why the field numbers
  // in the unit below go 1, 3, 5 and not 1, 2, 3.
  const std::vector<mpegVideoInfo> pictures = mpegtest::PictureRecords(Count(video, "units.m2v", s.bytes));
  ASSERT_EQ(5u, pictures.size());
  struct Expected {
    size_t picture, sequence, gop, size;
    uint32_t unit, fieldInUnit;
    uint8_t closed;
  };
  // A picture's size runs to the next picture or sequence header. So p2 includes the GOP header
  // behind it, p3 stops at the second sequence header, and p5 includes the four bytes of the end
  // code. The field number of p5 is 3 because p4 counts the two fields of its anchor p3, not the
  // three it shows itself.
  const Expected expected[] = {
      {p1, seq1, gop1, p2 - p1, 1, 1, 1},      {p2, seq1, gop1, gop1b - p2 + (p3 - gop1b), 1, 3, 1},
      {p3, seq1, gop1b, seq2 - p3, 1, 5, 0},   {p4, seq2, gop2, p5 - p4, 2, 1, 1},
      {p5, seq2, gop2, end + 4 - p5, 2, 3, 1},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int64_t>(expected[i].picture), pictures[i].PictureOffset());
    EXPECT_EQ(static_cast<int64_t>(expected[i].sequence), pictures[i].sequenceHeaderOffset);
    EXPECT_EQ(static_cast<int64_t>(expected[i].gop), pictures[i].gopHeaderOffset);
    EXPECT_EQ(expected[i].size, pictures[i].pictureSize);
    EXPECT_EQ(expected[i].unit, pictures[i].unitNumber);
    EXPECT_EQ(expected[i].fieldInUnit, pictures[i].fieldNumberInUnit);
    EXPECT_EQ(expected[i].closed, pictures[i].closedGop);
  }
  // Unit 1 shows 6 fields, unit 2 shows 3 + 3.
  int fields = 0, unit = 0;
  // Both units come to 6 fields, so the answer of unit 1 also checks that the earlier unit wins a
  // tie.
  EXPECT_EQ(0, video.GetMaxPictureInGop(fields, unit));
  EXPECT_EQ(6, fields);
  EXPECT_EQ(1, unit);
  EXPECT_EQ(1, video.GetNumOfEndCode());
  // Three GOP headers were written, but the expected number is 2: it follows the units, which
  // begin at sequence headers.
  EXPECT_EQ(2, video.GetMpegNumOfGops());
  EXPECT_EQ(5, video.GetMpegNumOfPics());
}

TEST_F(MpegVideoCountTest, LastPictureEndsWithTheDataOrTheEndCode) {
  for (int endCodes : {0, 1, 2}) {
    SCOPED_TRACE(endCodes);
    StreamBuilder s;
    s.SequenceHeader();
    s.SequenceExtension();
    s.Gop(0, 0, 0, 0);
    s.FramePicture(1);
    const size_t last = s.FramePicture(2);
    size_t lastEnd = 0;
    // Each pass overwrites the end, so with two codes the last picture is expected to reach to the
    // end of the second one.
    for (int i = 0; i < endCodes; ++i) lastEnd = s.EndCode() + 4;
    s.Raw(std::string(5, '\x77'));  // bytes after the end code
    // Without an end code nothing closes the picture, and the five filler bytes belong to it as
    // well.
    if (endCodes == 0) lastEnd = s.bytes.size();
    Analyser video;
    const std::vector<mpegVideoInfo> pictures =
        mpegtest::PictureRecords(Count(video, "end" + std::to_string(endCodes) + ".m2v", s.bytes));
    ASSERT_EQ(2u, pictures.size());
    EXPECT_EQ(lastEnd - last, pictures[1].pictureSize);
    EXPECT_EQ(endCodes, video.GetNumOfEndCode());
  }
}

TEST_F(MpegVideoCountTest, OneSequenceHeaderWithManyGopsIsOneUnit) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  for (int gop = 0; gop < 4; ++gop) {
    // The GOP timecode moves on by three pictures each time, matching the three pictures written
    // per GOP.
    s.Gop(0, 0, 0, gop * 3);
    for (int i = 0; i < 3; ++i) s.FramePicture(i == 0 ? 1 : 2);
  }
  Analyser video;
  const std::vector<mpegVideoInfo> records = Count(video, "one-unit.m2v", s.bytes);
  ASSERT_EQ(24u, records.size());
  EXPECT_EQ(1u, records.back().unitNumber);
  // 4 GOPs of 3 pictures with 2 fields each make 24. The number within the unit would restart if a
  // GOP header alone began a new unit.
  EXPECT_EQ(24, records.back().fieldNumberInUnit);
  int fields = 0, unit = 0;
  video.GetMaxPictureInGop(fields, unit);
  EXPECT_EQ(24, fields);
  EXPECT_EQ(1, unit);
}

// GOP headers are optional in MPEG-2: pictures before any belong to unit 0
// and their records are found all the same.
TEST_F(MpegVideoCountTest, StreamWithoutGopHeaders) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  for (int i = 0; i < 5; ++i) s.FramePicture(i == 0 ? 1 : 2);
  Analyser video;
  const std::vector<mpegVideoInfo> records = Count(video, "no-gop.m2v", s.bytes);
  ASSERT_EQ(10u, records.size());
  EXPECT_EQ(0u, records[0].unitNumber);
  // An offset of -1 stands for no GOP header, since 0 would be a valid position in the file.
  EXPECT_EQ(-1, records[0].gopHeaderOffset);
  EXPECT_EQ(10u, records.back().fieldNumber);
}

TEST_F(MpegVideoCountTest, Mpeg1CountsPicturesAndMeasuresUnitsInPictures) {
  StreamBuilder s;
  SequenceFields sif;
  sif.width = 352;
  sif.height = 240;
  sif.aspect = 12;
  int pictures = 0;
  // No sequence or coding extension is written for these units, and that is what makes the stream
  // MPEG-1. The four units hold 51 pictures, so 102 fields are expected.
  for (int unit : {12, 15, 15, 9}) {
    s.SequenceHeader(sif);
    s.Gop(0, 0, 0, 0);
    for (int i = 0; i < unit; ++i, ++pictures) {
      s.Picture(i == 0 ? 1 : 2);
      s.Slices(3);
    }
  }
  Analyser video;
  const std::vector<mpegVideoInfo> records = Count(video, "sif.m1v", s.bytes);
  EXPECT_EQ(1, video.GetEncodingType());
  EXPECT_EQ(pictures, video.GetPictureCount());
  EXPECT_EQ(2 * pictures, video.GetFieldCount());
  ASSERT_EQ(static_cast<size_t>(2 * pictures), records.size());
  // MPEG-1 pictures have no coding extension to state a structure; the record holds 3, a frame.
  EXPECT_EQ(3, records[0].pictureStructure);
  int fields = 0, unit = 0;
  EXPECT_EQ(0, video.GetMaxPictureInGop(fields, unit));
  EXPECT_EQ(30, fields);  // 15 pictures, the earliest of the two longest
  EXPECT_EQ(2, unit);
  // The header keeps the length in fields.
  const std::string info = filetest::ReadAll(video.GetMpegInfoFile().GetFilePath().ToUtf8());
  // Guards the substr call below, which reads bytes 28 to 31.
  ASSERT_GE(info.size(), 32u);
  // Two big-endian 16-bit numbers: 0x001E is 30 fields and 0x0002 is unit 2. The explicit length
  // is needed because the literal contains zero bytes.
  EXPECT_EQ(std::string("\x00\x1E\x00\x02", 4), info.substr(28, 4));

  // Read back from the file: 15 pictures, 30 fields.
  Analyser again;
  MFileSpecWin path(video.GetVideoPath());
  ASSERT_EQ(0, again.SetFile(path));
  EXPECT_EQ(1, again.GetEncodingType());
  // Cleared so that the values checked below must come from the second analyser and cannot be left
  // over from the first. No count is run on it before the question.
  fields = unit = 0;
  EXPECT_EQ(0, again.GetMaxPictureInGop(fields, unit));
  EXPECT_EQ(30, fields);
  EXPECT_EQ(2, unit);
}

// A picture that shows six fields keeps all six records.
TEST_F(MpegVideoCountTest, SixFieldsOfOnePictureAllGetRecords) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension(1);
  s.Gop(0, 0, 0, 0);
  const size_t first = s.FramePicture(1, Frame(1, 1));
  const size_t second = s.FramePicture(2, Frame(0));
  Analyser video;
  const std::vector<mpegVideoInfo> records = Count(video, "six.m2v", s.bytes);
  ASSERT_EQ(12u, records.size());  // 6 for the first picture, 6 for the anchor after it
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(1u, records[k].pictureNumber);
    EXPECT_EQ(k + 1, records[k].fieldIndexInPicture);
    // Each of the six records carries the size of the whole picture, not a sixth of it.
    EXPECT_EQ(second - first, records[k].pictureSize);
    EXPECT_EQ(2u, records[6 + k].pictureNumber);
  }
}

// Counting again (creation mode 0 counts at every calculation) starts from
// no anchor, so the count does not change.
TEST_F(MpegVideoCountTest, CountingTwiceGivesTheSameCount) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0);
  s.FramePicture(1, Frame(0));
  s.FramePicture(2, Frame(1));  // the last anchor repeats a field
  MFileSpecWin path = Put("twice.m2v", s.bytes);
  MpegVideoData video;
  ASSERT_EQ(0, video.SetFile(path));
  ASSERT_EQ(0, video.CalculateDuration());
  EXPECT_EQ(4, video.GetFieldCount());
  ASSERT_EQ(0, video.CalculateDuration());
  EXPECT_EQ(4, video.GetFieldCount());
  // Counting without CheckCreateInfoFile must leave no info file beside the stream.
  EXPECT_FALSE(filetest::Exists(mFolder.File("twice.m2v.vif")));
}

// 500 frame pictures, one anchor repeating a field: 1001 fields, 501
// frames, a length that reads as frame 502.
TEST_F(MpegVideoCountTest, DurationOf1001Fields) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(1, 0, 0, 0);
  // Picture 10 repeats a field, and as an anchor it passes its 3 fields to picture 11. So 499
  // pictures count 2 and one counts 3, which makes 1001.
  for (int i = 0; i < 500; ++i) s.FramePicture(i == 0 ? 1 : 2, Frame(i == 10 ? 1 : 0));
  s.EndCode();
  MFileSpecWin path = Put("1001.m2v", s.bytes);
  MpegVideoData video;
  ASSERT_EQ(0, video.SetFile(path));
  CDuration duration;
  ASSERT_EQ(0, video.GetDuration(&duration));
  EXPECT_EQ(1001, video.GetFieldCount());
  // 1001 fields are 500 and a half frames, rounded up.
  EXPECT_EQ(501, video.GetTotalFrame());
  EXPECT_EQ(kResolutionNTSC, duration.GetResolution());
  EXPECT_EQ(kFrameType30, duration.GetDuration().GetFrameType());
  // The timecode 00:00:16:21 is 16 * 30 + 21 = 501 by its digits, while its GetTotalFrame answers
  // one more. Keep the two numbers apart when changing either expectation.
  EXPECT_EQ(502, duration.GetDuration().GetTotalFrame());
  EXPECT_EQ(CTimecode(0, 0, 16, 21, kFrameType30), duration.GetDuration());
  EXPECT_EQ(CTimecode(1, 0, 0, 0, kFrameType30), duration.GetStartTime());
  // The 9s match no digit of the result, so a value that is not written shows up in the
  // comparison.
  uint16_t h = 9, m = 9, sec = 9, f = 9;
  EXPECT_STREQ("00:00:16:21", video.GetDuration(h, m, sec, f));
  EXPECT_EQ((std::vector<int>{0, 0, 16, 21}), (std::vector<int>{h, m, sec, f}));
  EXPECT_STREQ("00:00:16:22", video.GetTrueDuration(h, m, sec, f));
  CDuration truer;
  ASSERT_EQ(0, video.GetTrueDuration(&truer));
  EXPECT_EQ(CTimecode(0, 0, 16, 22, kFrameType30), truer.GetDuration());
  EXPECT_EQ(-1, video.GetDuration(nullptr));
}

TEST_F(MpegVideoCountTest, PalDurationCountsAt25) {
  StreamBuilder s;
  SequenceFields pal;
  pal.height = 576;
  // Rate code 3 is 25 frames per second in the MPEG tables.
  pal.rateCode = 3;
  s.SequenceHeader(pal);
  s.SequenceExtension();
  s.Gop(0, 0, 10, 5);
  for (int i = 0; i < 60; ++i) s.FramePicture(i == 0 ? 1 : 2, Frame(0));
  MFileSpecWin path = Put("pal.m2v", s.bytes);
  MpegVideoData video;
  ASSERT_EQ(0, video.SetFile(path));
  CDuration duration;
  ASSERT_EQ(0, video.GetDuration(&duration));
  EXPECT_EQ(kResolutionPAL, duration.GetResolution());
  // 60 frames at 25 per second are 2 seconds and 10 frames.
  EXPECT_EQ(CTimecode(0, 0, 2, 10, kFrameType25), duration.GetDuration());
  EXPECT_EQ(CTimecode(0, 0, 10, 5, kFrameType25), duration.GetStartTime());
}

TEST_F(MpegVideoCountTest, ProgressReportsItsRangeAndAdvances) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0);
  for (int i = 0; i < 300; ++i) {
    s.Picture(i == 0 ? 1 : 2);
    s.CodingExtension();
    s.Slices(10, 100);
  }
  MFileSpecWin path = Put("progress.m2v", s.bytes);
  const int64_t size = static_cast<int64_t>(s.bytes.size());
  // The stream has to span more than five chunks, or the demand for at least five advances below
  // would say nothing about chunked reading.
  ASSERT_GT(size, 5 * MpegVideoData::kCountChunk);

  // The recorder is not handed to the analyser, so it has to exist before the count starts in
  // order to collect the reports.
  mpegtest::ProgressRecorder progress;
  Analyser video;
  ASSERT_EQ(0, video.SetFile(path));
  ASSERT_EQ(0, video.CalculateDuration());
  ASSERT_EQ(1u, progress.ranges.size());
  EXPECT_EQ(size, progress.ranges[0]);
  ASSERT_GE(progress.advances.size(), 5u);
  int64_t position = 0;
  for (int64_t advance : progress.advances) {
    EXPECT_GE(advance, 0);
    // A step may be up to three bytes longer than a chunk, as many as a four-byte start code can
    // have on the near side of a border.
    EXPECT_LE(advance, MpegVideoData::kCountChunk + 3);
    position += advance;
  }
  // The advances have to add up to the announced range exactly, so that progress ends at the full
  // size.
  EXPECT_EQ(size, position);

  // The plain analyser counts without reports.
  mpegtest::ProgressRecorder quiet;
  ASSERT_EQ(0, video.CountPlain(MpegVideoData::kCountChunk));
  EXPECT_TRUE(quiet.ranges.empty());
  EXPECT_TRUE(quiet.advances.empty());
  EXPECT_EQ(600, video.GetFieldCount());
}

TEST_F(MpegVideoCountTest, InvalidPictureTypeDeletesThePartialFile) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0);
  // The good pictures come first so that the count is well under way when it meets the bad one.
  for (int i = 0; i < 200; ++i) s.FramePicture(i == 0 ? 1 : 2);
  const size_t bad = s.Picture(4);
  s.CodingExtension();
  s.Slices();
  MFileSpecWin path = Put("bad.m2v", s.bytes);
  filetest::MessageLog log;
  MpegVideoData video;
  ASSERT_EQ(0, video.SetFile(path));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  EXPECT_EQ(-1, video.CalculateDuration());
  EXPECT_FALSE(video.IsMpegInfoFileOpened());
  // Only the stream itself may remain; a .vif file left behind would hold the records of an
  // unfinished count.
  EXPECT_EQ(std::vector<std::string>{"bad.m2v"}, FolderNames());
  ASSERT_EQ(1u, log.messages.size());
  EXPECT_EQ("E:This video has unknown picture type. File offset = " + std::to_string(bad), log.messages[0]);
}

// The stream inside an AVI file is counted over its data only: a picture
// start code in the chunk after it is not counted, and positions are those
// of the AVI file.
TEST_F(MpegVideoCountTest, StreamInsideAviIsCountedOverItsData) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0);
  for (int i = 0; i < 20; ++i) s.FramePicture(i % 3 == 0 ? 1 : 3, Frame(i % 2));
  Analyser plain;
  const std::vector<mpegVideoInfo> plainRecords = Count(plain, "plain.m2v", s.bytes);

  avitest::AviLayout layout;
  layout.payload = std::string("\x01\x02\x03\x04\x05", 5) + s.bytes;
  // The bytes after the data hold a picture start code and an end code. Reading past the data
  // would raise the picture count or make the number of end codes 1, and the stream itself has
  // none.
  layout.trailing = std::string("\x00\x00\x01\x00\x00\x08\xFF\xFF\x00\x00\x01\xB7", 12);
  const std::string avi = avitest::BuildAvi(layout);
  // Searching for the whole stream gives the position behind the five bytes that precede it in the
  // payload.
  const int64_t start = static_cast<int64_t>(avi.find(s.bytes));
  Analyser inside;
  const std::vector<mpegVideoInfo> aviRecords = Count(inside, "clip.avi", avi);
  EXPECT_EQ(plain.GetPictureCount(), inside.GetPictureCount());
  EXPECT_EQ(plain.GetFieldCount(), inside.GetFieldCount());
  EXPECT_EQ(0, inside.GetNumOfEndCode());
  // Without this, two empty lists would compare equal and the test would pass on nothing.
  ASSERT_FALSE(plainRecords.empty());
  EXPECT_TRUE(mpegtest::Moved(plainRecords, start) == aviRecords);
}

// Damaged streams (cut anywhere, bytes changed, start codes dropped in)
// give a result, never a crash; whatever was written is whole.
TEST_F(MpegVideoCountTest, DamagedStreamsGiveAResult) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.DisplayExtension(true, 540, 480);
  for (int unit = 0; unit < 3; ++unit) {
    if (unit > 0) {
      s.SequenceHeader();
      s.SequenceExtension();
    }
    s.Gop(0, 0, unit, 0, false, unit == 0);
    for (int i = 0; i < 6; ++i) s.FramePicture(i == 0 ? 1 : 3 - i % 2, Frame(i % 2, i % 3 == 0));
  }
  s.EndCode();
  const std::string codes[] = {std::string("\x00\x00\x01\x00", 4), std::string("\x00\x00\x01\xB5", 4),
                               std::string("\x00\x00\x01\xB3", 4), std::string("\x00\x00\x01\xB8", 4),
                               std::string("\x00\x00\x01\xB7", 4), std::string("\x00\x00\x01\x01", 4)};
  // The fixed seed makes every run damage the same bytes, so a failing round can be repeated by
  // its number.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string bytes = s.bytes;
    switch (round % 3) {
      case 0:
        // The remainder is always below the size, so the stream is really cut, possibly down to an
        // empty file.
        bytes.resize(random() % bytes.size());
        break;
      case 1:
        for (int n = 0; n < 8; ++n) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default:
        for (int n = 0; n < 4; ++n) {
          const size_t at = random() % bytes.size();
          // Near the end fewer than four bytes are replaced by a whole code, so the stream can
          // grow by up to three bytes. The 6 has to match the number of entries in codes.
          bytes.replace(at, std::min<size_t>(4, bytes.size() - at), codes[random() % 6]);
        }
        break;
    }
    const std::string name = "damaged" + std::to_string(round) + ".m2v";
    MFileSpecWin path = Put(name, bytes);
    testing::internal::CaptureStderr();  // messages of refused pictures
    Analyser video;
    // This value is not among the accepted results, so a round in which SetFile fails is reported
    // as well.
    int result = -100;
    if (video.SetFile(path) == 0) {
      video.GetSizeType();
      video.GetAspectRatioType();
      video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
      result = video.CalculateDuration();
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result == 0 || result == -1 || result == -2) << result;
    const std::string info = mFolder.File(name + ".vif");
    if (filetest::Exists(info)) {
      // An info file may exist only after a successful count. A round that leaves none is accepted
      // with any of the three results.
      ASSERT_EQ(0, result);
      const std::vector<mpegVideoInfo> records = mpegtest::AllRecords(video);
      EXPECT_EQ(static_cast<size_t>(video.GetFieldCount()), records.size());
      for (size_t r = 0; r < records.size(); ++r) EXPECT_EQ(r + 1, records[r].fieldNumber);
    }
  }
}

}  // namespace
