// The segment location list (find, read, write) and the DVD-Video file
// names.
#include <gtest/gtest.h>

#include "DVDSegLocList.h"
#include "DvdVideoName.h"
#include "FileTestSupport.h"

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

TEST(SegLocList, FindsTheFollowingLocation) {
  CDVDSegLocList list;
  list.Add(1000, 50);
  list.Add(5000, 10);
  const int64_t cases[][2] = {{0, 1000},    {999, 1000},  {1000, 5000}, {2000, 5000},
                              {5005, 5010}, {5010, 5010}, {6000, 6000}};
  for (const auto& c : cases) EXPECT_EQ(list.FindSegmentLocation(c[0]), c[1]) << c[0];
  // The end of a segment at the top of the range does not wrap.
  list.Add(2147483000, 2000);
  EXPECT_EQ(list.FindSegmentLocation(2147483100), int64_t{2147485000});
}

TEST(SegLocList, EmptyListSaysSoOnStandardOutput) {
  CDVDSegLocList list;
  testing::internal::CaptureStdout();
  EXPECT_EQ(list.FindSegmentLocation(7), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CDVDSegLocList :: FindSegmentLocatio: m_head is NULL\n");
}

TEST(SegLocList, WritesAndReadsTheFile) {
  TempFolder folder;
  CDVDSegLocList empty;
  EXPECT_EQ(empty.Write(folder.Wide("seg.lst")), 0);
  EXPECT_FALSE(filetest::Exists(folder.File("seg.lst")));
  EXPECT_EQ(empty.Read(folder.Wide("seg.lst")), 0);  // no file: nothing read
  EXPECT_TRUE(empty.GetSegments().empty());

  CDVDSegLocList list;
  list.Add(1000, 50);
  list.Add(5000, 10);
  ASSERT_EQ(list.Write(folder.Wide("seg.lst")), 0);
  EXPECT_EQ(ReadAll(folder.File("seg.lst")), "# Segment_Location  Segment_Size\n1000   50\n5000   10\n");

  WriteAll(folder.File("crlf.lst"), "# Segment_Location  Segment_Size\r\n1000\t50\r\n  5000   10  \r\n");
  for (const char* name : {"seg.lst", "crlf.lst"}) {
    CDVDSegLocList read;
    ASSERT_EQ(read.Read(folder.Wide(name)), 0);
    ASSERT_EQ(read.GetSegments().size(), 2u);
    EXPECT_EQ(read.GetSegments()[1].location, 5000);
    EXPECT_EQ(read.GetSegments()[1].size, 10);
    EXPECT_EQ(read.FindSegmentLocation(5005), 5010);
  }
  list.Clear();
  EXPECT_TRUE(list.GetSegments().empty());
}

TEST(SegLocList, LineWithoutTwoNumbersIsAnError) {
  TempFolder folder;
  const char* const bodies[] = {"1000 50\n5000\n", "1000 50\nabc 10\n", "1000 50\n\n",
                                "1000 50\n5000 99999999999\n"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    WriteAll(folder.File("bad.lst"), body);
    CDVDSegLocList list;
    list.Add(1, 2);
    MessageLog log;
    EXPECT_EQ(list.Read(folder.Wide("bad.lst")), -1);
    EXPECT_EQ(list.GetSegments().size(), 1u);  // unchanged
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0],
              "E:Segment Location file " + folder.File("bad.lst") + ": line 2 holds no location and size.");
  }
  // A path that exists but cannot be opened as a file.
  MessageLog log;
  CDVDSegLocList list;
  EXPECT_EQ(list.Read(MString::FromUtf8(folder.Path())), -1);
  EXPECT_EQ(log.messages.back(), "E:Segment Location file Open failed. (File: " + folder.Path() + ")");
}

TEST(DvdVideoName, ClassifiesNames) {
  struct Case {
    const char16_t* path;
    int32_t set;
    bool dvdVideo;
    int32_t kind;
  };
  const Case cases[] = {
      {u"vts_03_1.vob", 3, true, 3},
      {u"/dvd/VIDEO_TS/VTS_03_1.VOB", 3, true, 3},
      {u"C:\\dvd\\VIDEO_TS\\Vts_03_1.Vob", 3, true, 3},
      {u"VTS_99_0.IFO", 99, true, 1},
      {u"VTS_99_9.VOB", 99, true, 3},
      {u"VTS_01_0.BUP", 1, true, 2},
      {u"VIDEO_TS.IFO", 0, true, 1},
      {u"/x\\VIDEO_TS.BUP", 0, true, 2},
      {u"video_ts.vob", 0, true, 3},
      {u"J00___5L.MP2", 100, false, 6},
      {u"/JACKET_P/j00___6s.mp2", 100, false, 6},
      {u"VTS_01_10.VOB", -1, false, 6},
      {u"VTS_1_0.IFO", -1, false, 6},
      {u"VTS_00_0.IFO", -1, false, 6},
      {u"VTS_01_1.IFO", -1, false, 6},
      {u"VTS_01_0.DAT", -1, false, 6},
      {u"VTS_0A_0.IFO", -1, false, 6},
      {u"VTS_01_0.IFO/", -1, false, 6},
      {u"VTS_01_0.IF\u00d6", -1, false, 6},
      {u"", -1, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.path).ToUtf8());
    EXPECT_EQ(DvdVideoName::GetTitleSetNumber(MString(c.path)), c.set);
    EXPECT_EQ(DvdVideoName::IsDvdVideoFile(MString(c.path)), c.dvdVideo);
    EXPECT_EQ(DvdVideoName::GetFileKind(MString(c.path)), c.kind);
  }
}

}  // namespace
