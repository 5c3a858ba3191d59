// The encryption sector map on hand-made buffers: the buffer checks, the
// video manager and navigation pack marks, entries in step with buffers
// and a video manager file across a buffer boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "EncryptSectorMap.h"
#include "FileTestSupport.h"
#include "FsList.h"

namespace {

using filetest::TempFolder;

constexpr size_t kSector = 2048;

// A pack start code (00 00 01 BA) at byte 0 and 00 00 01 BB at byte 14 are what make this a
// navigation pack for the tests. Bytes 49 and 1057 hold 0xC5 and 0x02, start values chosen so that
// the marks show against them: 0x02 becomes 0x00 or 0x03 depending on the target type.
std::string NavPack() {
  std::string pack(kSector, '\0');
  pack[2] = 1;
  pack[3] = static_cast<char>(0xBA);
  pack[16] = 1;
  pack[17] = static_cast<char>(0xBB);
  pack[49] = static_cast<char>(0xC5);
  pack[1057] = 0x02;
  return pack;
}

// Differs from NavPack in byte 17 alone, so bytes 49 and 1057 hold the same start values. A marker
// that looked at the pack start code but not at the second start code would change them, and the
// comparison with a fresh VideoPack would fail.
std::string VideoPack() {
  std::string pack = NavPack();
  pack[17] = static_cast<char>(0xE0);
  return pack;
}

// Byte 47 starts at 0x02, which neither target type writes (0x00 for type 1, 0x03 for type 2), so
// a missing mark is visible for both.
std::string Vmgi() {
  std::string sector(kSector, '\0');
  std::memcpy(sector.data(), "DVDVIDEO-VMG", 12);
  sector[47] = 0x02;
  return sector;
}

// A list of files (name, start sector, count) written to the folder.
MString WriteList(const TempFolder& dir,
                  const std::vector<std::tuple<std::string, int32_t, int32_t>>& files) {
  FsList list;
  for (const auto& [name, start, count] : files) {
    FsListEntry entry;
    entry.type = 'f';
    entry.srcPath = MString::FromUtf8(dir.File(name));
    entry.startValue = start;
    entry.sectorCount = count;
    list.Append(entry);
  }
  // EXPECT and not ASSERT, because ASSERT leaves the function with a bare return, which does not
  // compile in a function that returns a value.
  EXPECT_EQ(list.WriteCgmsInfo(dir.Wide("cgmsinfo.lst")), 0);
  return dir.Wide("cgmsinfo.lst");
}

TEST(EncryptSectorMap, BufferChecks) {
  struct Case {
    const char* name;
    int32_t target, areaKind, sizeCode;
    int64_t count;
    int expected;
    std::vector<std::string> messages;
  };
  // Each row expects the messages of a single check. In the "sector size" row the count 2054 is no
  // multiple of 2048 either, yet code 4 and its one message are expected, so the size code is
  // answered before the count. In the last failing row 3000 = 2048 + 952, which gives code 5.
  const Case cases[] = {
      {"target",
       3,
       3,
       1,
       2048,
       1,
       {"E:Target DVD discimage is not for DVD-ROM, DVD-RW or DVD-R for General."}},
      {"area", 1, 0, 1, 2048, 3, {"E:Converting area is not .IFO or .VOB."}},
      {"sector size", 2, 3, 2, 2054, 4, {"E:Current version does only support for 2048 bytes / sector."}},
      {"3000 bytes",
       1,
       3,
       1,
       3000,
       5,
       {"E:Converting image size in the buffer is not the multiple of sector size.",
        "E:    ( image size = 3000  <->  sector size = 2048 )"}},
      {"good", 2, 1, 1, 4096, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::MessageLog log;
    SDiscImageBuffer buffer;
    buffer.targetType = c.target;
    buffer.areaKind = c.areaKind;
    buffer.sectorSizeCode = c.sizeCode;
    buffer.count = c.count;
    EXPECT_EQ(CheckConvertBuffer(buffer), c.expected);
    EXPECT_EQ(log.messages, c.messages);
  }
}

TEST(EncryptSectorMap, MarksOfEachTargetType) {
  for (int32_t target : {1, 2}) {
    SCOPED_TRACE(target);
    // Marking edits the bytes in place, so each target type needs its own fresh sector.
    std::string vmgi = Vmgi();
    SDiscImageBuffer buffer;
    buffer.targetType = target;
    // For type 1 this value is merged into byte 49: 0xC5 | 0x10 = 0xD5. For type 2 the result is
    // 0x05, so the high four bits end up clear whatever this value holds.
    buffer.cgmsValue = 0x10;
    buffer.sectorSize = kSector;
    buffer.position = reinterpret_cast<uint8_t*>(vmgi.data());
    buffer.end = buffer.position + vmgi.size();
    ASSERT_EQ(MarkVideoManager(buffer), 0);
    EXPECT_EQ(static_cast<uint8_t>(vmgi[47]), target == 1 ? 0x00 : 0x03);

    // The zero-filled third sector makes the walk fail after two good packs. This shows in one
    // call that the navigation pack is marked, the video pack is left as it was, and marks made
    // before the error stay in the buffer.
    std::string packs = NavPack() + VideoPack() + std::string(kSector, '\0');
    buffer.position = reinterpret_cast<uint8_t*>(packs.data());
    buffer.end = buffer.position + packs.size();
    filetest::MessageLog log;
    EXPECT_EQ(MarkNavigationPacks(buffer), 8);  // the third sector is no pack
    EXPECT_EQ(log.messages,
              std::vector<std::string>{"E:Pack does not start with Pack start code (0x000001ba)."});
    EXPECT_EQ(static_cast<uint8_t>(packs[49]), target == 1 ? 0xD5 : 0x05);  // the first pack was marked
    EXPECT_EQ(static_cast<uint8_t>(packs[1057]), target == 1 ? 0x00 : 0x03);
    EXPECT_EQ(packs.substr(kSector, kSector), VideoPack());
  }
  std::string notVmg(kSector, 'x');
  SDiscImageBuffer buffer;
  buffer.targetType = 1;
  buffer.position = reinterpret_cast<uint8_t*>(notVmg.data());
  buffer.end = buffer.position + notVmg.size();
  filetest::MessageLog log;
  EXPECT_EQ(MarkVideoManager(buffer), 6);
  EXPECT_EQ(log.messages,
            std::vector<std::string>{
                "E:VIDEO_TS.IFO or VIDEO_TS.BUP does not start with VMG_ID (\"DVDVIDEO-VMG\")."});
}

// An image: VIDEO_TS.IFO (sectors 2-3), a non-DVD file (4), VIDEO_TS.BUP
// (5-6), VTS_01_1.VOB (7-10: nav, video, nav, video).
struct Walk {
  TempFolder dir;
  std::string image;
  CEncryptSectorMap map;

  Walk() {
    // The sector numbers in the list below must match this layout: 2 filler sectors, VMG and 'i'
    // (2-3), 'o' (4), VMG and 'b' (5-6), then four packs (7-10), 11 sectors in all. Sectors 0 and
    // 1 belong to no entry, so the map also has to pass over space that the list does not name.
    image = std::string(2 * kSector, 'F') + Vmgi() + std::string(kSector, 'i') + std::string(kSector, 'o') +
            Vmgi() + std::string(kSector, 'b') + NavPack() + VideoPack() + NavPack() + VideoPack();
    EXPECT_TRUE(map.LoadList(WriteList(
        dir,
        {{"VIDEO_TS.IFO", 2, 2}, {"README.TXT", 4, 1}, {"VIDEO_TS.BUP", 5, 2}, {"VTS_01_1.VOB", 7, 4}})));
  }
  // Hands the image to the map in chunks of the given sector counts.
  bool Run(const std::vector<int>& chunks, int32_t& error) {
    int32_t sector = 0;
    for (int n : chunks) {
      uint8_t* at = reinterpret_cast<uint8_t*>(image.data()) + sector * kSector;
      // Stops at the first refused chunk, and error keeps what that call reported. The chunks must
      // be handed over in ascending order without gaps, as sector is the running sum of the
      // counts.
      if (!map.ConvertBuffer(at, static_cast<int64_t>(n) * kSector, sector, error)) return false;
      sector += n;
    }
    return true;
  }
};

TEST(EncryptSectorMap, WalksTheImageInChunks) {
  // Each row adds up to 11 sectors. {2, 2, 1, 2, 4} cuts exactly at the file borders. {3, 3, 3, 2}
  // splits VIDEO_TS.IFO after sector 2, VIDEO_TS.BUP after 5 and the VOB after 8, so an entry has
  // to be resumed in the next call. {6, 5} splits VIDEO_TS.BUP alone.
  const std::vector<std::vector<int>> chunkings = {{11}, {4, 7}, {2, 2, 1, 2, 4}, {3, 3, 3, 2}, {6, 5}};
  for (const auto& chunks : chunkings) {
    SCOPED_TRACE(::testing::PrintToString(chunks));
    Walk walk;
    const std::string before = walk.image;
    // The second argument is the type being converted to: with 1 the navigation packs get 0x00 in
    // byte 1057 and byte 49 keeps 0xC5. With 2 there, byte 49 would become 0x05 and turn up in the
    // list of changed offsets.
    walk.map.SetDiscTypes(2, 1);
    int32_t error = 0;
    filetest::MessageLog log;
    ASSERT_TRUE(walk.Run(chunks, error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(log.messages.empty());
    std::vector<size_t> changed;
    // Gathers the changed offsets over the whole image, so a stray write in the filler, the text
    // file or a video pack fails the test as surely as a missing mark.
    for (size_t k = 0; k < before.size(); ++k)
      if (before[k] != walk.image[k]) changed.push_back(k);
    // Byte 47 of both video manager files and byte 1057 of the two
    // navigation packs (byte 49 gains the copy-management value, 0).
    EXPECT_EQ(changed, (std::vector<size_t>{2 * kSector + 47, 5 * kSector + 47, 7 * kSector + 1057,
                                            9 * kSector + 1057}));
  }
}

TEST(EncryptSectorMap, EqualTypesAndListsWithoutDvdVideoPassUnchanged) {
  {
    Walk walk;
    walk.map.SetDiscTypes(1, 1);
    const std::string before = walk.image;
    int32_t error = 0;
    EXPECT_TRUE(walk.Run({3, 8}, error));
    EXPECT_EQ(walk.image, before);
  }
  {
    TempFolder dir;
    CEncryptSectorMap map;
    ASSERT_TRUE(map.LoadList(WriteList(dir, {{"README.TXT", 0, 4}, {"DATA.BIN", 4, 4}})));
    map.SetDiscTypes(2, 1);
    // Filled with 'z', the sectors hold neither a VMG identifier nor a pack start code. Had the
    // map examined them as DVD-Video files, the call would have failed and not returned true.
    std::string image(8 * kSector, 'z');
    int32_t error = 0;
    EXPECT_TRUE(map.ConvertBuffer(reinterpret_cast<uint8_t*>(image.data()), 8 * kSector, 0, error));
    EXPECT_EQ(image, std::string(8 * kSector, 'z'));
  }
  {
    CEncryptSectorMap map;
    uint8_t sector[kSector] = {};
    int32_t error = 0;
    EXPECT_FALSE(map.ConvertBuffer(sector, kSector, 0, error));  // no list
    EXPECT_FALSE(map.LoadList(u"/nonexistent/cgmsinfo.lst"));
  }
}

TEST(EncryptSectorMap, AVobPackWithoutStartCodeStopsWithCode8) {
  Walk walk;
  // Breaks the last byte of the start code in sector 8, the video pack that follows the navigation
  // pack in sector 7. The mark in sector 7 is not taken back when the walk stops.
  walk.image[8 * kSector + 3] = 0;  // the VOB's second pack
  walk.map.SetDiscTypes(1, 2);
  int32_t error = 0;
  filetest::MessageLog log;
  EXPECT_FALSE(walk.Run({11}, error));
  EXPECT_EQ(error, 8);
  EXPECT_EQ(static_cast<uint8_t>(walk.image[7 * kSector + 1057]), 0x03);  // the first pack was marked
}

}  // namespace
