// Tracks, capacities and layers of the disc information record.
#include <gtest/gtest.h>

#include "DiscInfoTestSupport.h"

using namespace discinfotest;
using filetest::MessageLog;

namespace {

// One track of the given number of sectors.
void OneTrack(DiscInfo& info, int32_t sectors) {
  info.ClearTracks();
  info.AddTrack(MString(u"/img"), sectors, 2048, 0, 0);
}

TEST(DiscInfoTracks, AddKeepsTheBlockSizeAndNumbersTracks) {
  DiscInfo info;
  EXPECT_EQ(info.GetNextTrackNumber(), 1);
  info.AddTrack(MString(u"/a"), 100, 2054, 5, 0);
  info.AddTrack(MString(u"/b"), 50, 2048, 0, 40);
  const auto& t = info.GetTracks();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].blockSize, 2054);
  EXPECT_EQ(t[0].sSect, 5);
  EXPECT_EQ(t[0].eSect, 100);
  EXPECT_EQ(t[1].track, 1);
  EXPECT_EQ(t[1].index, 1);
  EXPECT_TRUE(t[1].file.IsEmpty());
  EXPECT_EQ(t[2].track, 2);
  EXPECT_EQ(t[2].eSect, 40);
  EXPECT_EQ(info.GetNextTrackNumber(), 3);
  EXPECT_EQ(info.GetTotalSectors(), 150);
  EXPECT_EQ(info.GetSectorSize(), 2054);
  EXPECT_EQ(info.FindTrack(99), &t[0]);
  EXPECT_EQ(info.FindTrack(100), &t[2]);
  EXPECT_EQ(info.FindTrack(150), nullptr);

  info.SetEndSector(120);
  EXPECT_EQ(t[2].eSect, 120);
  info.SetEndSector(999);
  EXPECT_EQ(t[0].eSect, 999);
  info.SetStartSector(130);
  EXPECT_EQ(t[0].sSect, 130);
  EXPECT_EQ(t[2].sSect, 130);
  EXPECT_EQ(info.GetStartSector(), 130);

  DiscInfo copy;
  copy.CopyFrom(info);
  EXPECT_EQ(copy.GetTracks().size(), 4u);
  EXPECT_EQ(copy.GetTracks()[0].file, MString(u"/a"));
}

TEST(DiscInfoTracks, WithoutTracks) {
  Record record;
  MessageLog log;
  EXPECT_EQ(record.info.GetStartSector(), 0);
  EXPECT_EQ(record.info.GetSectorSize(), 2048);
  EXPECT_EQ(record.info.GetEndSector(), 0);
  EXPECT_EQ(record.info.SetEndSector(10), -1);
  record.info.SetStartSector(10);
  EXPECT_EQ(Joined(log.messages),
            "E:GetEndSector: No disc data information.\nE:SetEndSector: No disc data information.\n");
}

TEST(DiscInfoCapacity, Checks) {
  struct Case {
    int32_t mediaSize, layerType;
    int64_t total;
    int result;
    int32_t layerTypeAfter;
  };
  const Case cases[] = {
      {0, 2, 2294912, 0, 0},  {0, 2, 2294913, 0, 1}, {0, 2, 4169920, 0, 1},  {0, 2, 4169921, -1, 2},
      {1, 2, 712880, 0, 0},   {1, 2, 712881, 0, 1},  {1, 2, 1298816, 0, 1},  {1, 2, 1298817, -1, 2},
      {2, 2, 2294913, 0, 1},  {0, 0, 2294912, 0, 0}, {0, 0, 2294913, -1, 0}, {0, 1, 4169920, 0, 1},
      {0, 1, 4169921, -1, 1}, {1, 0, 712881, -1, 0}, {1, 1, 1298817, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mediaSize << "/" << c.layerType << "/" << c.total);
    DiscInfo info;
    info.SetMediaSize(c.mediaSize);
    info.SetLayerType(c.layerType);
    EXPECT_EQ(info.CheckCapacity(c.total, true), c.result);
    EXPECT_EQ(info.GetLayerType(), c.layerTypeAfter);
    EXPECT_NE(info.GetMediaSize(), 2);
  }
  DiscInfo cd;
  cd.SetMediaType(DiscInfo::kMediaCD);
  EXPECT_EQ(cd.CheckCapacity(999999999, true), 0);
  EXPECT_EQ(cd.GetCapacity(), 333000);
  EXPECT_STREQ(cd.GetCapacityLabel(), "0.65");
}

TEST(DiscInfoCapacity, LayerSizesAndLabels) {
  DiscInfo info;
  info.SetLayerType(1);
  info.SetLayer0Size(2084961);
  EXPECT_EQ(info.CheckCapacity(3000000, false), -2);
  info.SetLayer0Size(2000000);
  EXPECT_EQ(info.CheckCapacity(4000000, false), 0);
  EXPECT_EQ(info.CheckCapacity(4100000, false), -2);
  info.SetLayerType(2);
  EXPECT_EQ(info.CheckCapacity(4085000, false), -2);  // 2085000 on layer 1
  EXPECT_EQ(info.GetLayerType(), 2);                  // not adjusted

  struct Label {
    int32_t size, layer;
    const char* label;
    int32_t capacity;
  };
  for (const Label& l : {Label{0, 0, "4.70 GBytes", 2294912}, Label{0, 1, "8.54 GBytes", 4169920},
                         Label{1, 0, "1.46 GBytes", 712880}, Label{1, 2, "2.66 GBytes", 1298816}}) {
    DiscInfo d;
    d.SetMediaSize(l.size);
    d.SetLayerType(l.layer);
    EXPECT_STREQ(d.GetCapacityLabel(), l.label);
    EXPECT_EQ(d.GetCapacity(), l.capacity);
  }
}

TEST(DiscInfoCapacity, AdjustChoosesTrackPathAndWarnsOnALargeSingleLayer) {
  DiscInfo info;
  info.SetTrackPath(2);
  info.CheckCapacity(100, true);
  EXPECT_EQ(info.GetTrackPath(), 1);
  info.SetTrackPath(2);
  info.SetLayer0Size(100);
  info.CheckCapacity(200, true);
  EXPECT_EQ(info.GetTrackPath(), 0);
  info.SetTrackPath(2);
  info.CheckCapacity(199, true);
  EXPECT_EQ(info.GetTrackPath(), 1);

  MessageLog log;
  DiscInfo single;
  EXPECT_EQ(single.CheckCapacity(2293761, false), 0);
  EXPECT_EQ(Joined(log.messages),
            "I:Layer size exceeds 2293760 sectors.\nI:Some DVD players have problems with this limitation\n");
}

TEST(DiscInfoLayers, LayerOfSector) {
  DiscInfo info;
  info.SetLayerType(2);
  EXPECT_EQ(info.GetLayerOfSector(2294912), 0);
  EXPECT_EQ(info.GetLayerOfSector(2294913), 1);
  EXPECT_EQ(info.GetLayerOfSector(4169921), -1);
  info.SetMediaSize(1);
  EXPECT_EQ(info.GetLayerOfSector(712881), 1);
  EXPECT_EQ(info.GetLayerOfSector(1298817), -1);
  info.SetLayerType(1);
  EXPECT_EQ(info.GetLayerOfSector(1298816), 1);
  EXPECT_EQ(info.GetLayerOfSector(1298817), -1);
}

TEST(DiscInfoLayers, PhysicalSectors) {
  struct Case {
    int32_t layerType, trackPath, layer0Size, total;
    uint32_t first0, last0, first1, last1;
  };
  const Case cases[] = {
      {0, 1, 0, 1000000, 0x30000, 0x12423F, 0x30000, 0x12423F},
      {1, 1, 2000464, 4000000, 0x30000, 0x21864F, 0xFFDE79B0, 0xFFFCFC5F},
      {1, 1, 0, 4000000, 0x30000, 0x21847F, 0xFFDE7B80, 0xFFFCFFFF},
      {1, 1, 0, 4000001, 0x30000, 0x21848F, 0xFFDE7B70, 0xFFFCFFE0},
      {1, 0, 2000464, 4000000, 0x30000, 0x21864F, 0x30000, 0x30000 + 1999536 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layerType << "/" << c.trackPath << "/" << c.total);
    Record record;
    record.info.SetLayerType(c.layerType);
    record.info.SetTrackPath(c.trackPath);
    record.info.SetLayer0Size(c.layer0Size);
    OneTrack(record.info, c.total);
    MessageLog log;
    EXPECT_EQ(record.info.GetFirstPhysicalSector(0), c.first0);
    EXPECT_EQ(record.info.GetLayerDataEnd(0), c.last0);
    EXPECT_EQ(record.info.GetFirstPhysicalSector(1), c.first1);
    EXPECT_EQ(record.info.GetLayerDataEnd(1), c.last1);
    EXPECT_EQ(record.messages, "");
  }
  Record record;
  record.info.SetLayerType(1);
  record.info.SetLayer0Size(2000000);
  OneTrack(record.info, 4000000);
  MessageLog log;
  EXPECT_EQ(record.info.GetLayerDataEnd(0), 0x30000u + 1999999u);
  EXPECT_EQ(Joined(log.messages),
            "I:Image Total: 4000000 sectors\nI:Layer0: 2000000 sectors\nI:Layer1: 2000000 sectors\n");
  record.info.SetLayer0Size(2000001);
  record.info.GetFirstPhysicalSector(1);
  EXPECT_EQ(record.messages, "Error: Size of layer 0 must be multiple of 16 in opposite-path.\n");
  DiscInfo cd;
  cd.SetMediaType(DiscInfo::kMediaCD);
  OneTrack(cd, 1000);
  EXPECT_EQ(cd.GetFirstPhysicalSector(1), 0u);
  EXPECT_EQ(cd.GetLayerDataEnd(0), 1000u);
}

TEST(DiscInfoLayers, EndSectorsAndSelection) {
  Record record;
  DiscInfo& info = record.info;
  info.SetLayerType(1);
  OneTrack(info, 4000000);
  EXPECT_EQ(info.GetLayerEndSector(0), 1999999);
  EXPECT_EQ(info.GetLayerEndSector(1), 2000015);  // (4000001 - 2000000 + 15) / 16 x 16 - 1
  DiscInfo layer1;
  layer1.CopyFrom(info);
  ASSERT_EQ(layer1.SelectLayer(1), 0);
  EXPECT_EQ(layer1.GetLayerNumber(), 1);
  EXPECT_EQ(layer1.GetStartSector(), 2000000);
  EXPECT_EQ(layer1.GetTracks()[0].eSect, 4000000);
  DiscInfo layer0;
  layer0.CopyFrom(info);
  ASSERT_EQ(layer0.SelectLayer(0), 0);
  EXPECT_EQ(layer0.GetEndSector(), 2000000);
  EXPECT_EQ(info.SelectLayer(2), -1);
  EXPECT_EQ(record.messages, "Error: bad track number.\n");

  DiscInfo single;
  OneTrack(single, 1000);
  EXPECT_EQ(single.GetLayerEndSector(0), 1007);
  EXPECT_EQ(single.SelectLayer(1), 0);
  EXPECT_EQ(single.GetLayerNumber(), 0);
}

TEST(DiscInfoLayers, LeadinOppositeSizesAndParallelChoice) {
  DiscInfo info;
  OneTrack(info, 3000);
  EXPECT_TRUE(info.HasLeadinArea());
  info.SetLayerType(1);
  info.SetLayerNumber(1);
  EXPECT_FALSE(info.HasLeadinArea());
  info.GetTracks()[0].blockSize = 2054;
  EXPECT_FALSE(info.HasLeadinArea());
  info.SetScrambleStatus(1);
  EXPECT_TRUE(info.HasLeadinArea());
  info.SetTrackPath(0);
  info.GetTracks()[0].blockSize = 2048;
  EXPECT_TRUE(info.HasLeadinArea());

  info.SetTrackPath(1);
  info.SetLayer0Size(1504);
  EXPECT_TRUE(info.CheckOppositeLayerSizes());
  info.SetLayer0Size(1488);
  MessageLog log;
  EXPECT_FALSE(info.CheckOppositeLayerSizes());
  EXPECT_EQ(Joined(log.messages),
            "E:The sector size of Layer 1 <1512> is larger than Layer 0 <1488> (Dual Layer, Opposite).\n");

  EXPECT_EQ(info.ChooseParallelPath(false), 0);
  EXPECT_EQ(info.GetTrackPath(), 1);
  EXPECT_EQ(info.ChooseParallelPath(true), 0);
  EXPECT_EQ(info.GetTrackPath(), 0);
  EXPECT_EQ(info.ChooseParallelPath(true), 1);
  info.SetLayer0Size(1504);
  info.SetTrackPath(1);
  EXPECT_EQ(info.ChooseParallelPath(true), 1);  // 3000 < 2 x 1504
}

TEST(DiscInfoFields, SideNumberAndLeadinHeaders) {
  DiscInfo info;
  EXPECT_EQ(info.GetSideNumber(), 1);
  info.SetMediaSide(0);
  EXPECT_EQ(info.GetSideNumber(), 1);
  info.SetMediaSide(2);
  EXPECT_EQ(info.GetSideNumber(), 2);
  for (int k = 0; k < 3; ++k) {
    for (int b = 0; b < 6; ++b) EXPECT_EQ(info.GetLeadinSectorHeader(k)[b], 0);
  }
  const uint8_t header[6] = {1, 2, 3, 4, 5, 6};
  info.SetLeadinSectorHeader(DiscInfo::kCopyrightSector, header);
  EXPECT_EQ(info.GetLeadinSectorHeader(DiscInfo::kCopyrightSector)[5], 6);
  EXPECT_EQ(info.GetLeadinSectorHeader(DiscInfo::kPhysicalFormatSector)[5], 0);
}

}  // namespace
