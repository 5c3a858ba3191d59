// The highlight times of a block's PCI templates, moved back by the block
// start and read back by libdvdread's navRead_PCI.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FileTestSupport.h"
#include "BlockLists.h"
#include "InfoLine.h"
#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(BlockPciInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>

namespace {

// Writes the value high byte first, the byte order of DVD navigation data: the shifts run 24, 16,
// 8, 0, so 1000000 (0x000F4240) is stored as 00 0F 42 40. The caller keeps at + 3 inside the
// image, since the index is not checked.
void Put32(std::string& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A 979-byte PCI template whose highlight general information (byte 96)
// holds a highlight status and the three times.
std::string Template(uint32_t start, uint32_t end, uint32_t selectEnd) {
  std::string image(979, '\0');
  // The status is a 16-bit big-endian field at 96, so setting its low byte at 97 makes it read as
  // 1.
  image[97] = 1;
  Put32(image, 98, start);
  Put32(image, 102, end);
  Put32(image, 106, selectEnd);
  return image;
}

TEST(BlockPciInterop, HighlightTimesMoveBackByTheBlockStart) {
  struct Case {
    const char* name;
    int standard;
    int blockStart;  // frames
    uint32_t start, end, selectEnd;
    // The wanted times follow from 90 kHz ticks: an NTSC frame is 3003, so 300 frames are 900900
    // and 1000000 becomes 99100; a PAL frame is 3600, so 250 frames are 900000 and 1000000 becomes
    // 100000. End values 0xFFFFFFFF and 0xFFFFFFFE come back unshifted, and a highlight start or
    // block start of 0 leaves all three times alone.
    uint32_t wantStart, wantEnd, wantSelectEnd;
  } cases[] = {
      {"NTSC block at 00:00:10:00", makevob::kStandardNtsc, 300, 1000000, 2000000, 1500000, 99100, 1099100,
       599100},
      {"end 0xFFFFFFFF kept", makevob::kStandardNtsc, 300, 1000000, 0xFFFFFFFF, 0xFFFFFFFE, 99100, 0xFFFFFFFF,
       0xFFFFFFFE},
      {"PAL block", makevob::kStandardPal, 250, 1000000, 1200000, 1100000, 100000, 300000, 200000},
      {"first block left alone", makevob::kStandardNtsc, 0, 1000000, 2000000, 1500000, 1000000, 2000000,
       1500000},
      {"no highlight start left alone", makevob::kStandardNtsc, 300, 0, 2000000, 1500000, 0, 2000000,
       1500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::TempFolder folder;
    const std::string path = folder.File("t.pci");
    filetest::WriteAll(path, Template(c.start, c.end, c.selectEnd));
    ASSERT_TRUE(makevob::ShiftPciHighlight(path, c.blockStart, c.standard));
    std::string image = filetest::ReadAll(path);
    // navRead_PCI gets a bare pointer and no length, so the size is asserted before it reads.
    ASSERT_EQ(image.size(), 979u);
    pci_t pci{};
    navRead_PCI(&pci, reinterpret_cast<unsigned char*>(image.data()));
    EXPECT_EQ(pci.hli.hl_gi.hli_ss, 1);
    EXPECT_EQ(pci.hli.hl_gi.hli_s_ptm, c.wantStart);
    EXPECT_EQ(pci.hli.hl_gi.hli_e_ptm, c.wantEnd);
    EXPECT_EQ(pci.hli.hl_gi.btn_se_e_ptm, c.wantSelectEnd);
  }
}

TEST(BlockPciInterop, ShortOrMissingTemplatesAreReported) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("short.pci"), std::string(100, '\0'));
  EXPECT_FALSE(makevob::ShiftPciHighlight(folder.File("short.pci"), 300, makevob::kStandardNtsc));
  // The refused file keeps its 100 bytes: a failure neither pads nor cuts the template.
  EXPECT_EQ(filetest::ReadAll(folder.File("short.pci")).size(), 100u);
  EXPECT_FALSE(makevob::ShiftPciHighlight(folder.File("none.pci"), 300, makevob::kStandardNtsc));
}

}  // namespace

#endif
