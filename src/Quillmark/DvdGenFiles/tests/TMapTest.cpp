// Time maps of titles over VOB units read from out lists: the time unit
// and entries by length, the unit that takes each entry, the new-cell and
// discontinuity flags, the map table's layout, and the errors.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "MapEntryTab.h"
#include "TMap.h"
#include "TMapTabInfo.h"
#include "VobSet.h"
#include "VobUnit.h"

namespace {

using gentest::Be16;
using gentest::Be32;

// One VOB unit of an out list: 2 sectors unless told.
struct SceneUnit {
  // The tests fill this struct by position, so the order of the fields matters: {"a", 15, 1, 1, 1}
  // is scene a with 15 frames in VOB 1, cell 1, on stream 1.
  std::string scene;
  int frames;
  int vobId = 1;
  int cellId = 1;
  int stream = 0;
  int sectors = 2;
};

// Equal units that all lie in VOB 1, cell 1, on stream 0.
std::vector<SceneUnit> Even(const std::string& scene, int units, int frames) {
  return std::vector<SceneUnit>(static_cast<size_t>(units), SceneUnit{scene, frames});
}

// The run is declared before the set that is given its address, so it is destroyed after it.
struct TMapTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VobSet set{"vts01_title"};
  // First sector of each unit in reading order. Read only appends, so a test that reads more than
  // one list must clear this before using it by unit index.
  std::vector<int> firstSectors;

  void SetUp() override { set.SetRun(&run); }

  void Read(const std::vector<SceneUnit>& units) { Read(set, units); }

  // Writes the units as out list rows and lets the set parse them. Unit numbers start at 1,
  // sectors at 0, and end sectors are inclusive: two units of 2 sectors become 0 to 1 and 2 to 3.
  void Read(C_VobSet& target, const std::vector<SceneUnit>& units) {
    std::string text = gentest::kHeader;
    int sector = 0;
    for (size_t i = 0; i < units.size(); ++i) {
      const SceneUnit& u = units[i];
      firstSectors.push_back(sector);
      text += gentest::Row("VOBU", static_cast<int>(i) + 1, sector, sector + u.sectors - 1, "CEL", u.vobId,
                           u.cellId, u.scene, "track", u.stream, u.frames);
      sector += u.sectors;
    }
    filetest::WriteAll(folder.File("out.lst"), text);
    ASSERT_EQ(target.ReadOutList(folder.File("out.lst"), nullptr, nullptr), 0);
  }

  // A map of the scenes over the set.
  std::unique_ptr<C_TMAP> Map(const std::vector<std::string>& scenes, int resolution = C_TMAP::kNtsc,
                              const C_VobSet* over = nullptr) {
    // Upload is left to the caller, so that a test can open a message log first and check the
    // result itself. The scenes are added in playing order, and without another set the map uses
    // the one of the fixture.
    auto map = std::make_unique<C_TMAP>();
    map->SetRun(&run);
    map->SetTitleName("title");
    map->SetVobSet(over ? over : &set);
    map->SetResolution(resolution);
    for (const std::string& scene : scenes) EXPECT_EQ(map->AddSceneName(scene), 0);
    return map;
  }
};

// Raw entry values: bit 31 is the discontinuity flag and the lower 31 bits are the sector.
std::vector<uint32_t> Entries(const C_TMAP& map) {
  std::vector<uint32_t> values;
  for (C_MapEntryTab* e = map.GetFirstEntry(); e; e = e->Next()) values.push_back(e->GetValue());
  return values;
}

TEST_F(TMapTest, TimeUnitAndEntriesByLength) {
  struct Case {
    int units, frames, resolution;
    int timeUnit, entries;
    int firstUnit, lastUnit;  // the units the first and last entries point at
  };
  // The expected count is the length in whole time units less one, so no entry falls on the end of
  // the title. 2050 seconds would need 2049 entries at time unit 1, one over the limit; at time
  // unit 2 it is 1025 - 1 = 1024.
  const Case cases[] = {
      {1, 45, C_TMAP::kNtsc, 0, 0, -1, -1},         // 1.5 seconds
      {4, 15, C_TMAP::kNtsc, 1, 1, 2, 2},           // 2 seconds; unit 1 ends on frame 30
      {100, 30, C_TMAP::kNtsc, 1, 99, 1, 99},       // entries at 1 … 99 s
      {4, 25, C_TMAP::kPal, 1, 3, 1, 3},            // 25 frames a second
      {2049, 30, C_TMAP::kNtsc, 1, 2048, 1, 2048},  // the most entries of time unit 1
      {2050, 30, C_TMAP::kNtsc, 2, 1024, 2, 2048},  // every second unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Each case gets its own set and cleared sectors, which keeps the unit indexes of the table
    // valid.
    C_VobSet one{"vts01_title"};
    one.SetRun(&run);
    firstSectors.clear();
    Read(one, Even("s", c.units, c.frames));
    auto map = Map({"s"}, c.resolution, &one);
    filetest::MessageLog messages;
    ASSERT_EQ(map->Upload(), 0);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(map->GetTimeUnit(), c.timeUnit);
    EXPECT_EQ(map->GetEntryCount(), c.entries);
    EXPECT_EQ(map->GetSize(), 4 + 4 * c.entries);
    const std::vector<uint32_t> values = Entries(*map);
    ASSERT_EQ(values.size(), static_cast<size_t>(c.entries));
    // front() and back() must not be called on an empty vector, and the -1 of such a case is no
    // valid index.
    if (c.entries == 0) continue;
    // The flag is masked out because with a single entry the first one is also the last, and the
    // last entry is always expected to carry it.
    EXPECT_EQ(values.front() & 0x7FFFFFFF, static_cast<uint32_t>(firstSectors[c.firstUnit]));
    EXPECT_EQ(values.back(), 0x80000000u | firstSectors[c.lastUnit]);
    // Entries on consecutive units of one scene are continuous.
    for (size_t i = 0; i + 1 < values.size(); ++i) ASSERT_EQ(values[i] >> 31, 0u) << i;
  }
}

TEST_F(TMapTest, StillUnitServesSeveralEntries) {
  // The units start at frames 0, 30 and 120 and at sectors 0, 2 and 4. The entries at frames 30,
  // 60 and 90 all fall in the middle unit, the one at 120 in the last. The third entry is
  // continuous because the next unit follows directly.
  Read({{"s", 30}, {"s", 90}, {"s", 30}});
  auto map = Map({"s"});
  ASSERT_EQ(map->Upload(), 0);
  ASSERT_EQ(map->GetTimeUnit(), 1);
  // Two entries on one unit of two sectors are discontinuous.
  EXPECT_EQ(Entries(*map), (std::vector<uint32_t>{0x80000002u, 0x80000002u, 0x00000002u, 0x80000004u}));
}

TEST_F(TMapTest, EntryBeforeSceneChangeIsDiscontinuous) {
  // The entries at 1, 2 and 3 seconds point at sectors 2, 4 and 6. The sectors run on without a
  // gap, so the flag on the first entry comes from the change from a to b alone.
  Read({{"a", 30, 1, 1}, {"a", 30, 1, 1}, {"b", 30, 1, 2}, {"b", 30, 1, 2}});
  auto map = Map({"a", "b"});
  ASSERT_EQ(map->Upload(), 0);
  EXPECT_EQ(Entries(*map), (std::vector<uint32_t>{0x80000002u, 0x00000004u, 0x80000006u}));
}

TEST_F(TMapTest, NewCellFlagsAndMarkedUnits) {
  Read({{"a", 15, 1, 1},
        {"a", 15, 1, 1},
        {"a", 15, 1, 1, 1},  // another angle: passed over
        {"b", 15, 1, 2},
        {"b", 15, 1, 2},
        {"c", 15, 2, 1},
        {"d", 15, 2, 1}});
  struct Case {
    std::vector<std::string> scenes;
    std::vector<int> flags;
  };
  // A unit is flagged when its VOB or cell differs from that of the unit before it in the map.
  // Scene d shares VOB 2, cell 1 with c and gets 0, and so does c when it is played twice in a
  // row.
  const Case cases[] = {
      {{"a", "b", "c", "d"}, {1, 0, 1, 0, 1, 0}},
      {{"b", "a"}, {1, 0, 1, 0}},
      {{"c", "c"}, {1, 0}},
  };
  for (const Case& c : cases) {
    auto map = Map(c.scenes);
    ASSERT_EQ(map->Upload(), 0);
    std::vector<int> flags;
    for (C_TMapVobUnitList* node = map->GetFirstNode(); node; node = node->Next()) {
      flags.push_back(node->GetNewCellFlag());
      EXPECT_EQ(node->GetVobUnit()->stream, 0);
    }
    EXPECT_EQ(flags, c.flags);
  }
  // Six units of 15 frames: 3 seconds.
  auto map = Map({"a", "b", "c", "d"});
  ASSERT_EQ(map->Upload(), 0);
  // The 15 frames of the other angle are not counted.
  EXPECT_EQ(map->GetTotalFrame(), 90);
}

TEST_F(TMapTest, FramesOfSeconds) {
  struct Case {
    int seconds, resolution, frame;
  };
  // Resolution 0 counts 30 frames a second and 1 counts 25, in whole numbers: 3661 seconds give
  // 109830 or 91525 frames.
  for (const Case& c : {Case{0, 0, 0}, Case{10, 0, 300}, Case{10, 1, 250}, Case{3661, 0, 3661 * 30},
                        Case{3661, 1, 3661 * 25}}) {
    EXPECT_EQ(C_TMAP::GetFrame(c.seconds, c.resolution), c.frame);
  }
  filetest::MessageLog messages;
  EXPECT_EQ(C_TMAP::GetFrame(10, 2), -1);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Illegal Resolution<2>(C_TMAP::GetFrame() \n"});
}

TEST_F(TMapTest, Errors) {
  Read(Even("a", 10, 30));
  {
    auto map = Map({"a", "missing"});
    filetest::MessageLog messages;
    // One unknown scene fails the whole upload, even though scene a is found.
    EXPECT_EQ(map->Upload(), -1);
    EXPECT_EQ(
        messages.messages,
        std::vector<std::string>{"E:VobUnit can not be found, Scene name<missing> (C_TMAP::Upload()) \n"});
  }
  {
    // An unknown television system is reported and leaves the map empty.
    auto map = Map({"a"}, 7);
    filetest::MessageLog messages;
    EXPECT_EQ(map->Upload(), 0);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Illegal Resolution<7>(C_TMAP::GetFrame() \n"});
    EXPECT_EQ(map->GetTimeUnit(), 0);
    EXPECT_EQ(map->GetSize(), 4);
  }
  {
    // Without an upload there are no units to add up, which is reported as -1 and not as a length
    // of 0.
    C_TMAP empty;
    filetest::MessageLog messages;
    EXPECT_EQ(empty.GetTotalFrame(), -1);
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"E:m_pTMapVobUnitHead is NULL. (C_TMAP::GetTotalFrame())"});
  }
  {
    C_MapEntryTab entry;
    EXPECT_EQ(entry.UploadFromDB(), -1);
    // The sector keeps its lower 31 bits and the flag its lowest bit, and neither setter disturbs
    // the other: 3 sets the flag, it survives SetSector(5), and 2 clears it.
    entry.SetSector(0xFFFFFFFFu);
    EXPECT_EQ(entry.GetValue(), 0x7FFFFFFFu);
    entry.SetDiscontinuity(3);
    entry.SetSector(5);
    EXPECT_EQ(entry.GetValue(), 0x80000005u);
    entry.SetDiscontinuity(2);
    EXPECT_EQ(entry.GetValue(), 5u);
  }
}

TEST_F(TMapTest, MapBytesAndLog) {
  const std::string log = folder.File("layout.log");
  // Opened before Upload and Write, and closed before it is read below, so that the text is
  // complete.
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  Read(Even("a", 3, 30));
  auto map = Map({"a"});
  ASSERT_EQ(map->Upload(), 0);
  map->SetHeader(16);
  gentest::MemoryFile file;
  ASSERT_EQ(map->Write(file), 12);
  // Time unit 1, a zero byte, the entry count 2 in two bytes, then the entries in big-endian
  // order. The length 12 is given because the literal contains zero bytes, which would otherwise
  // end the string early.
  EXPECT_EQ(file.bytes, std::string("\x01\x00\x00\x02\x00\x00\x00\x02\x80\x00\x00\x04", 12));
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  EXPECT_NE(text.find(" VTS_TMAP:[Title:title] Time Unit=1, NumberofMapEntries=2 \n"
                      "  flag          MAP_ENA                  SceneName\n"
                      "    0b              2(0x00000002)      [ a ] \n"
                      "    1b              4(0x00000004)      [ a ] \n"),
            std::string::npos);

  filetest::MessageLog messages;
  // The first write is the map header and the second an entry. The log spans both passes, so the
  // messages stand in that order.
  for (int failAt : {1, 2}) {
    gentest::MemoryFile failing;
    failing.failAt = failAt;
    EXPECT_LT(map->Write(failing), 0);
  }
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"E:Write failed. (VTS_TMAP)", "E:Write failed. (MAP_ENT)\n"}));
}

TEST_F(TMapTest, TableOfMaps) {
  Read(Even("a", 5, 30));
  C_TMAPTabInfo table;
  table.SetRun(&run);
  // Without SetAddress the header keeps one map and end address 0.
  {
    C_TMAPTabInfo fresh;
    gentest::MemoryFile file;
    EXPECT_EQ(fresh.Write(file), 8 + 2040);
    EXPECT_EQ(Be16(file.bytes, 0), 1u);
    EXPECT_EQ(Be32(file.bytes, 4), 0u);
  }
  auto first = Map({"a"});  // 5 seconds: 4 entries, 20 bytes
  ASSERT_EQ(first->Upload(), 0);
  ASSERT_EQ(first->GetSize(), 20);
  firstSectors.clear();
  Read(Even("b", 9, 30));  // 9 seconds: 8 entries, 36 bytes
  auto second = Map({"b"});
  ASSERT_EQ(second->Upload(), 0);
  ASSERT_EQ(second->GetSize(), 36);
  // release() gives the maps away; the test does not delete them afterwards.
  EXPECT_EQ(table.Add(first.release()), 0);
  EXPECT_EQ(table.Add(second.release()), 0);
  // 8 bytes of header, two pointers of 4 bytes, and maps of 20 and 36 bytes.
  ASSERT_EQ(table.GetSize(), 72);
  ASSERT_EQ(table.SetAddress(), 0);
  gentest::MemoryFile file;
  filetest::MessageLog messages;
  // The result leaves out the 8 bytes of the two pointers: it is 2040, while the file is padded to
  // a full sector of 2048.
  EXPECT_EQ(table.Write(file), 8 + 56 + 1976);
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_EQ(file.bytes.size(), 2048u);
  EXPECT_EQ(Be16(file.bytes, 0), 2u);
  // The end address is the last byte, 72 - 1. The maps follow the pointers, so the first is at 8 +
  // 2 * 4 = 16 and the second at 16 + 20 = 36.
  EXPECT_EQ(Be32(file.bytes, 4), 71u);
  EXPECT_EQ(Be32(file.bytes, 8), 16u);
  EXPECT_EQ(Be32(file.bytes, 12), 36u);
  EXPECT_EQ(Be32(file.bytes, 16), 0x01000004u);  // TMU 1, 4 entries
  EXPECT_EQ(Be32(file.bytes, 36), 0x01000008u);
  EXPECT_EQ(file.bytes.substr(72), std::string(1976, '\0'));

  C_TMAPTabInfo withEmpty;
  // A map that was never uploaded still takes its 4 header bytes, all zero, and its pointer holds
  // 8 + 4 = 12.
  withEmpty.Add(new C_TMAP);
  withEmpty.SetAddress();
  gentest::MemoryFile emptyFile;
  EXPECT_EQ(withEmpty.Write(emptyFile), 8 + 4 + 2032);
  EXPECT_EQ(Be32(emptyFile.bytes, 8), 12u);
  EXPECT_EQ(Be32(emptyFile.bytes, 12), 0u);

  // The first write is the table header, the second a search pointer; each has its own message.
  for (int failAt : {1, 2}) {
    C_TMAPTabInfo one;
    one.Add(new C_TMAP);
    one.SetAddress();
    gentest::MemoryFile failing;
    failing.failAt = failAt;
    filetest::MessageLog failed;
    EXPECT_LT(one.Write(failing), 0);
    EXPECT_EQ(failed.messages, std::vector<std::string>{failAt == 1 ? "E:Write Failed. (VTS_TMAPTI)"
                                                                    : "E:Write Failed. (VTS_TMAP_SRP)"});
  }
}

}  // namespace
