// Tests of the VOBU GOP table over picture records made in the test: field
// counts, the NTSC and PAL field limits, leading fields, reference picture
// ends of a GOP and of a VOBU, VOBUs of many GOPs, damaged records and the
// pictures taken while a GOP is packed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "VobuInfo.h"

namespace {

using filetest::MessageLog;

struct VobuPic {
  int type;  // 1 I, 2 P, 3 B
  int records = 2;
  int rff = 0;
  int structure = 3;
  uint32_t size = 1000;
};

// Records of GOPs laid out one after another in the stream, each GOP
// beginning with 100 bytes of headers.
class Records : public GopRecordSource {
 public:
  explicit Records(double rate = 30) : rate(rate) {}
  void AddGop(const std::vector<VobuPic>& pics) {
    const int64_t start = position;
    uint32_t offset = 100;
    bool secondFieldMarked = false;
    for (size_t p = 0; p < pics.size(); ++p) {
      picture += 1;
      for (int r = 0; r < pics[p].records; ++r) {
        mpegVideoInfo rec;
        rec.fieldNumber = static_cast<uint32_t>(records.size() + 1);
        rec.pictureNumber = picture;
        if (p == 0 && r == 0) rec.fieldNumberInUnit = 1;
        if (pics[p].structure != 3 && p == 1 && !secondFieldMarked) {
          rec.fieldNumberInUnit = 2;
          secondFieldMarked = true;
        }
        rec.pictureType = static_cast<uint8_t>(pics[p].type);
        rec.pictureStructure = static_cast<uint8_t>(pics[p].structure);
        rec.repeatFirstField = static_cast<uint8_t>(pics[p].rff);
        rec.topFieldFirst = 1;
        rec.progressiveFrame = static_cast<uint8_t>(pics[p].rff);
        rec.sequenceHeaderOffset = start;
        rec.pictureDistance = offset;
        rec.pictureSize = pics[p].size;
        records.push_back(rec);
      }
      offset += pics[p].size;
    }
    position = start + offset;
  }
  int ReadPictureRecord(int32_t number, mpegVideoInfo& record) override {
    if (number < 1 || number > static_cast<int32_t>(records.size())) return -1;
    record = records[number - 1];
    return 0;
  }
  double GetPictureRate() override { return rate; }
  double GetNextDts() override { return 1000; }
  int PushPicture(double time, int32_t size, int32_t fields) override {
    pushed.push_back({time, static_cast<double>(size), static_cast<double>(fields)});
    return 0;
  }
  int32_t AddPictureBytes(int32_t bytes) override {
    added.push_back(bytes);
    return 0;
  }
  int32_t GetNewestUnitBytes() override { return 0; }
  int32_t Count() const { return static_cast<int32_t>(records.size()); }

  double rate;
  std::vector<mpegVideoInfo> records;
  int64_t position = 0;
  uint32_t picture = 0;
  std::vector<std::vector<double>> pushed;
  std::vector<int32_t> added;
};

TEST(VobuInfoTest, FieldCountsByCodingFlags) {
  struct Case {
    int structure, progressiveFrame, progressiveSequence, rff, tff, fields;
  };
  for (const Case& c :
       {Case{1, 0, 0, 0, 0, 1}, Case{2, 1, 1, 1, 1, 1}, Case{3, 0, 0, 1, 1, 2}, Case{3, 1, 1, 0, 0, 2},
        Case{3, 1, 1, 1, 1, 6}, Case{3, 1, 1, 1, 0, 4}, Case{3, 1, 0, 1, 0, 3}, Case{3, 1, 0, 0, 1, 2}}) {
    mpegVideoInfo r;
    r.pictureStructure = static_cast<uint8_t>(c.structure);
    r.progressiveFrame = static_cast<uint8_t>(c.progressiveFrame);
    r.progressiveSequence = static_cast<uint8_t>(c.progressiveSequence);
    r.repeatFirstField = static_cast<uint8_t>(c.rff);
    r.topFieldFirst = static_cast<uint8_t>(c.tff);
    EXPECT_EQ(GopInfo::FieldCount(r), c.fields)
        << c.structure << c.progressiveFrame << c.progressiveSequence << c.rff;
  }
}

TEST(VobuInfoTest, FieldLimits) {
  struct Case {
    double rate;
    int pictures;
    bool pullDown;
    bool passes;
  };
  const std::string ntsc =
      "E:The number of fields in GOP is larger than 36(NTSC) or each GOP dosen't have sequence_header.";
  const std::string pal =
      "E:The number of fields in GOP is larger than 30(PAL) or each GOP dosen't have sequence_header.";
  for (const Case& c : {Case{30, 12, true, true}, Case{30, 13, false, false}, Case{25, 15, false, true},
                        Case{25, 16, false, false}}) {
    MessageLog log;
    Records source(c.rate);
    std::vector<VobuPic> pics;
    for (int i = 0; i < c.pictures; ++i) {
      // 3:2 pull-down: 3, 2, 3, 2 ...; otherwise 3 fields (NTSC) or 2 (PAL).
      const bool three = c.pullDown ? i % 2 == 0 : c.rate == 30;
      pics.push_back(VobuPic{i == 0 ? 1 : 3, three ? 3 : 2, three ? 1 : 0});
    }
    source.AddGop(pics);
    CVobuInfo vobu;
    vobu.SetStartRecord(1);
    vobu.SetEndRecord(source.Count());
    vobu.SetFirstRecord(1);
    vobu.SetLastRecord(source.Count());
    EXPECT_EQ(vobu.LoadVobu(&source), c.passes ? 0 : 1111) << c.rate << " " << c.pictures;
    if (c.passes) {
      EXPECT_EQ(vobu.GetGop(0)->GetFieldsTotal(), c.rate == 30 ? 30 : 30);
      EXPECT_TRUE(log.messages.empty());
    } else {
      ASSERT_EQ(log.messages.size(), 1u);
      EXPECT_EQ(log.messages[0], c.rate == 30 ? ntsc : pal);
    }
  }
}

TEST(VobuInfoTest, OpenGopLeadingFieldsAndReferenceEnds) {
  Records source;
  source.AddGop({{1}, {3}, {3}, {2}, {3}, {3}});
  GopInfo gop;
  EXPECT_EQ(gop.Init(&source, 1, source.Count()), 30);
  ASSERT_EQ(gop.ScanGop(), 0);
  EXPECT_EQ(gop.GetPictureCount(), 6);
  EXPECT_EQ(gop.GetRecordsTotal(), 12);
  EXPECT_EQ(gop.ComputeLeadingFields(), 4);
  EXPECT_EQ(gop.GetFirstRefFields(), 2);
  EXPECT_EQ(gop.GetRefEnd(0), 100 + 1000);      // the I picture
  EXPECT_EQ(gop.GetRefEnd(1), 100 + 4 * 1000);  // the P picture
  EXPECT_EQ(gop.GetRefEnd(2), 0);
  EXPECT_EQ(gop.GetGopBytes(), 100 + 6 * 1000);
  EXPECT_EQ(gop.GetPicture(0).bytes, 1100);  // the headers count with the first picture
  EXPECT_EQ(gop.GetDisplayFirstTff(), 1);

  Records closed;
  closed.AddGop({{1}, {2}, {3}});
  ASSERT_EQ((gop.Init(&closed, 1, closed.Count()), gop.ScanGop()), 0);
  EXPECT_EQ(gop.ComputeLeadingFields(), 0);
  EXPECT_EQ(gop.GetFirstRefFields(), 2);
}

TEST(VobuInfoTest, VobuReferenceEndsAcrossGops) {
  Records source;
  source.AddGop({{1}, {3}, {3}});            // one reference picture
  source.AddGop({{1}, {3}, {2}, {3}, {2}});  // three
  CVobuInfo vobu;
  vobu.SetStartRecord(1);
  vobu.SetEndRecord(source.Count());
  vobu.Clear();
  vobu.SetFirstRecord(1);
  vobu.SetLastRecord(source.Count());
  ASSERT_EQ(vobu.LoadVobu(&source), 0);
  ASSERT_EQ(vobu.GetGopCount(), 2);
  const int32_t first = vobu.GetGop(0)->GetGopBytes();
  EXPECT_EQ(first, 3100);
  EXPECT_EQ(vobu.GetGop(0)->GetGapBytes(), 0);
  vobu.ComputeRefEnds();
  EXPECT_EQ(vobu.GetRefEnd1(), 1100);
  EXPECT_EQ(vobu.GetRefEnd2(), first + vobu.GetGop(1)->GetRefEnd(0));
  EXPECT_EQ(vobu.GetRefEnd3(), first + vobu.GetGop(1)->GetRefEnd(1));
  EXPECT_EQ(vobu.TotalBytes(), 3100 + 5100);
}

TEST(VobuInfoTest, VobuOfManyOnePictureGops) {
  Records source;
  for (int g = 0; g < 35; ++g) source.AddGop({{1}});
  CVobuInfo vobu;
  vobu.SetStartRecord(1);
  vobu.SetEndRecord(source.Count());
  vobu.SetFirstRecord(1);
  vobu.SetLastRecord(source.Count());
  ASSERT_EQ(vobu.LoadVobu(&source), 0);
  EXPECT_EQ(vobu.GetGopCount(), 35);
  for (int g = 0; g < 35; ++g) EXPECT_EQ(vobu.GetGop(g)->GetGopPosition(), g * 1100);
}

TEST(VobuInfoTest, DamagedRecordsEndTheLoad) {
  Records source;
  source.AddGop({{1}, {3}, {3}});
  source.AddGop({{1}, {3}});
  struct Case {
    int first;
    int last;
    int end;  // the stream's last record
  };
  // A VOBU not starting at a GOP, one reaching past the records, and one
  // whose records end before the VOBU does.
  for (const Case& c : {Case{2, 10, 10}, Case{1, 40, 40}, Case{1, 12, 6}}) {
    MessageLog log;
    CVobuInfo vobu;
    vobu.SetStartRecord(1);
    vobu.SetEndRecord(c.end);
    vobu.SetFirstRecord(c.first);
    vobu.SetLastRecord(c.last);
    EXPECT_EQ(vobu.LoadVobu(&source), 1111) << c.first << "-" << c.last;
  }
}

TEST(VobuInfoTest, TakePicturesCompletesPicturesAsBytesArePacked) {
  Records source;
  source.AddGop({{1}, {3}, {2}});
  GopInfo gop;
  gop.Init(&source, 1, source.Count());
  ASSERT_EQ(gop.ScanGop(), 0);
  GopTakeResult result;
  // A first pack of 2000 bytes holds picture 1 whole: it is pushed with
  // its headers, and picture 2, begun, is pushed with its packed part.
  EXPECT_EQ(gop.TakePictures(2000, 0, result), 2);
  EXPECT_EQ(result.started_records, 2 + 2);
  EXPECT_EQ(result.completed_records, 2);
  EXPECT_EQ(gop.GetCursor(), 2);
  EXPECT_EQ(result.packed_bytes, 2000 - 1100);
  ASSERT_EQ(source.pushed.size(), 2u);
  EXPECT_EQ(source.pushed[0], (std::vector<double>{1000, 1100, 2}));
  EXPECT_EQ(source.pushed[1], (std::vector<double>{1000 + 3003, 1000, 2}));
  EXPECT_EQ(source.added, (std::vector<int32_t>{1100, 900}));
  // The next pack ends picture 2 and begins picture 3.
  EXPECT_EQ(gop.TakePictures(2500, 0, result), 1);
  EXPECT_EQ(result.started_records, 2);
  EXPECT_EQ(result.completed_records, 2);
  EXPECT_EQ(result.packed_bytes, 400);
  EXPECT_EQ(gop.GetCursor(), 3);
  EXPECT_EQ(source.pushed.size(), 2u);
  // The GOP's last byte completes picture 3.
  EXPECT_EQ(gop.TakePictures(3100, 0, result), 1);
  EXPECT_EQ(result.completed_records, 2);

  // A pack that begins the last picture and reaches the GOP's end
  // completes it too: the next GOP's times count its fields.
  GopInfo whole;
  whole.Init(&source, 1, source.Count());
  ASSERT_EQ(whole.ScanGop(), 0);
  whole.TakePictures(2000, 0, result);
  whole.TakePictures(3100, 0, result);
  EXPECT_EQ(result.started_records, 2);
  EXPECT_EQ(result.completed_records, 2 + 2);
}

}  // namespace
