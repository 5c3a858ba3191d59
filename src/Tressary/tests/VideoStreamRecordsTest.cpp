// Tests of the video stream's information records: the record cache, the
// stream's first and last record for a source range, picture and
// reference-picture look-ups, and damaged or missing information files,
// over information files written in the test where the analyser looks
// for them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FileSpec.h"
#include "MpegVideoData.h"
#include "VideoStream.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

struct Pic {
  int records = 2;
  int type = 3;
  bool opensGop = false;
  int rff = 0;
};

// Writes the video file and its information file with one record per
// field of the pictures; each GOP begins with 100 bytes of headers and
// every picture has 1000 bytes.
class VifFixture {
 public:
  explicit VifFixture(const std::vector<Pic>& pictures, int cutBytes = 0) {
    video = folder.File("movie.m2v");
    std::ofstream(video, std::ios::binary) << std::string(4096, '\0');
    std::vector<uint8_t> bytes(mpeg_video_info::kRecordBytes, 0);
    std::copy(mpeg_video_info::kMagic, mpeg_video_info::kMagic + mpeg_video_info::kMagicBytes, bytes.begin());
    int64_t gopStart = 0;
    uint32_t offset = 0;
    uint32_t number = 0;
    uint32_t picture = 0;
    for (const Pic& p : pictures) {
      picture += 1;
      if (p.opensGop) {
        gopStart += offset;
        offset = 100;
      }
      for (int r = 0; r < p.records; ++r) {
        mpegVideoInfo rec;
        rec.fieldNumber = ++number;
        rec.pictureNumber = picture;
        rec.fieldNumberInUnit = p.opensGop && r == 0 ? 1 : 0;
        rec.fieldIndexInPicture = static_cast<uint8_t>(r + 1);
        rec.pictureType = static_cast<uint8_t>(p.type);
        rec.pictureStructure = 3;
        rec.repeatFirstField = static_cast<uint8_t>(p.rff);
        rec.sequenceHeaderOffset = gopStart;
        rec.pictureDistance = offset;
        rec.pictureSize = 1000;
        uint8_t buffer[mpeg_video_info::kRecordBytes];
        MpegVideoData::MpegInfoToBuf(rec, buffer);
        bytes.insert(bytes.end(), buffer, buffer + mpeg_video_info::kRecordBytes);
      }
      offset += 1000;
    }
    bytes.resize(bytes.size() - static_cast<size_t>(cutBytes));
    const MString info = MpegVideoData::GetMpegInfoFile(MFileSpecWin(MString::FromUtf8(video))).GetFilePath();
    std::ofstream(info.ToUtf8(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A stream over frames first to last, its information file opened.
  int Open(VideoStream& stream, int32_t first, int32_t last) {
    stream.SetFile(MString::FromUtf8(video).c_str(), first, last);
    return stream.OpenVideoInfo();
  }
  TempFolder folder;
  std::string video;
};

// GOPs of `size` pictures of two records: I first, then P every third.
std::vector<Pic> Gops(int count, int size) {
  std::vector<Pic> pictures;
  for (int g = 0; g < count; ++g) {
    for (int p = 0; p < size; ++p) pictures.push_back(Pic{2, p == 0 ? 1 : p % 3 == 0 ? 2 : 3, p == 0, 0});
  }
  return pictures;
}

TEST(VideoStreamRecordsTest, FirstRecordIsAGopStartAtOrAfterTheFrameBefore) {
  VifFixture fixture(Gops(10, 6));  // GOPs at records 1, 13, 25 ...
  struct Case {
    int firstFrame;
    int firstRecord;
  };
  for (const Case& c : {Case{0, 1}, Case{6, 13}, Case{7, 13}, Case{10, 25}, Case{12, 25}, Case{13, 25}}) {
    VideoStream stream(1);
    ASSERT_EQ(fixture.Open(stream, c.firstFrame, 40), 0) << c.firstFrame;
    EXPECT_EQ(stream.GetFirstRecord(), c.firstRecord) << c.firstFrame;
    EXPECT_EQ(stream.GetStartPosition(), (c.firstRecord - 1) / 12 * 6100) << c.firstFrame;
    EXPECT_EQ(stream.GetBytesRead(), stream.GetStartPosition());
  }
  EXPECT_EQ(VideoStream(1).GetTotalFields(), 0);
}

TEST(VideoStreamRecordsTest, EndMovesToTheNearestPictureStart) {
  // 20 pictures of 2 records, one of 4 (records 41 to 44), then more.
  std::vector<Pic> pictures = Gops(2, 10);
  pictures.push_back(Pic{4, 3, false, 0});
  for (int i = 0; i < 10; ++i) pictures.push_back(Pic{2, 3, false, 0});
  pictures.push_back(Pic{3, 2, false, 1});  // 67 records in all
  VifFixture fixture(pictures);
  struct Case {
    int lastFrame;
    int lastRecord;
  };
  // 20 → 42: starts at 41 and 45 lie equally near, the earlier wins; from
  // one record before the end on, the stream runs to the last record.
  for (const Case& c : {Case{20, 40}, Case{18, 38}, Case{25, 52}, Case{31, 64}, Case{32, 67}, Case{40, 67}}) {
    VideoStream stream(1);
    ASSERT_EQ(fixture.Open(stream, 0, c.lastFrame), 0);
    EXPECT_EQ(stream.GetTotalFields(), 67);
    EXPECT_EQ(stream.GetLastRecord(), c.lastRecord) << c.lastFrame;
  }
  VideoStream stream(1);
  ASSERT_EQ(fixture.Open(stream, 0, 20), 0);
  // Records 1 to 40 are the first 20 pictures: 2 GOPs of 100 + 10 x 1000.
  EXPECT_EQ(stream.GetStreamBytesLeft(), 10100 + 10100);
}

TEST(VideoStreamRecordsTest, PictureLookUps) {
  std::vector<Pic> pictures = Gops(1, 4);  // I B B P
  pictures.push_back(Pic{3, 2, false, 1});
  pictures.push_back(Pic{2, 3, false, 0});
  pictures.push_back(Pic{2, 3, false, 0});
  VifFixture fixture(pictures);
  VideoStream stream(1);
  ASSERT_EQ(fixture.Open(stream, 0, 100), 0);
  EXPECT_EQ(stream.GetPictureFields(9), 3);
  EXPECT_EQ(stream.GetFirstPictureSize(), 100 + 4 * 1000 + 1000);
  EXPECT_EQ(stream.GetPictureFields(1), 2);
  EXPECT_EQ(stream.GetPictureFields(16), 2);  // the last record: one, counted as 2
  EXPECT_EQ(stream.FindLastReferencePicture(15), 1);
  EXPECT_EQ(stream.FindLastReferencePicture(8), 0);
  EXPECT_EQ(stream.GetLastRefRff(), 0);
}

TEST(VideoStreamRecordsTest, CacheHoldsRecordsAcrossItsEdges) {
  VifFixture fixture(Gops(50, 6));  // 600 records
  VideoStream stream(1);
  ASSERT_EQ(fixture.Open(stream, 0, 1000), 0);
  mpegVideoInfo record;
  for (int32_t n : {1, 256, 257, 600, 300, 2, 599}) {
    ASSERT_EQ(stream.ReadPictureRecord(n, record), 0) << n;
    EXPECT_EQ(static_cast<int32_t>(record.fieldNumber), n);
  }
  for (int32_t n : {0, -1, 601}) EXPECT_EQ(stream.ReadPictureRecord(n, record), -1) << n;
}

TEST(VideoStreamRecordsTest, DamagedOrMissingInformation) {
  {
    // A partial record at the end is not a record.
    VifFixture fixture(Gops(2, 6), 7);
    VideoStream stream(1);
    ASSERT_EQ(fixture.Open(stream, 0, 100), 0);
    EXPECT_EQ(stream.GetTotalFields(), 23);
    EXPECT_EQ(stream.GetLastRecord(), 23);
  }
  {
    // No GOP starts after the requested frame: the search stops at the
    // last record.
    MessageLog log;
    VifFixture fixture(Gops(2, 6));
    VideoStream stream(1);
    EXPECT_EQ(fixture.Open(stream, 8, 100), 29);
    ASSERT_FALSE(log.messages.empty());
  }
  {
    MessageLog log;
    TempFolder folder;
    const std::string video = folder.File("lonely.m2v");
    std::ofstream(video, std::ios::binary) << "x";
    VideoStream stream(1);
    ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 10), 0);
    EXPECT_EQ(stream.OpenVideoInfo(), 29);
    mpegVideoInfo record;
    EXPECT_EQ(stream.ReadPictureRecord(1, record), -1);
  }
}

}  // namespace
