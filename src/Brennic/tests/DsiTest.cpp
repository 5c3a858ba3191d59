// Tests of the data search information: the default and round-tripped wire
// images (parsing never changes its input, so a buffer parses the same
// twice), the placement of the VOBU search entries, and the flag, width and
// index rules of the accessors.
#include <gtest/gtest.h>

#include <random>

#include "Dsi.h"
#include "NavPackImages.h"

namespace {

// Byte offset of the search entries in the whole image. The parts lie back to back: 32 + 148 = 180
// for the angles, 180 + 9 * 6 = 234 here, 234 + 168 = 402 for the sync offsets, which end at 546.
constexpr int kSriStart = 234;

TEST(Dsi, DefaultWritesZeroBytesOfEveryPartsSize) {
  EXPECT_EQ(Image(1017, 0), WireImage(Dsi()));
  EXPECT_EQ(Image(148, 0), WireImage(SmlPbi()));
  EXPECT_EQ(Image(168, 0), WireImage(VobuSri()));
  EXPECT_EQ(Image(144, 0), WireImage(Synci()));
}

TEST(Dsi, ImagesRoundTripExceptTheReservedTail) {
  // The fixed seed makes every run use the same images, so a failure can be repeated.
  std::mt19937 random(1017);
  for (int round = 0; round < 50; ++round) {
    const Image in = RandomImage(random, Dsi::kBytes);
    const Image before = in;
    Dsi first, second;
    first.ReadBuf(in.data());
    EXPECT_EQ(before, in) << "the input must not change";
    second.ReadBuf(in.data());
    // Byte 546 follows the last sync offset and 1016 is the final byte. Whatever the input holds
    // there is not kept, so it is written back as zeros.
    const Image expected = Cleared(in, 546, 1016);
    EXPECT_EQ(expected, WireImage(first));
    EXPECT_EQ(expected, WireImage(second));
  }
}

TEST(Dsi, FieldsReadBackFromTheirWireBytes) {
  Image in(Dsi::kBytes, 0);
  // Multi-byte fields are big-endian, so 0x12 followed by 0x34 reads back as 0x1234.
  in[24] = 0x12, in[25] = 0x34, in[26] = 0x56, in[27] = 0x78;  // VOB, adaptation, cell
  in[32] = 0xA0;                                               // PREU and unit start
  // The stop times start 20 bytes into the part at 32, with two 4-byte times per stream. Adding 8
  // skips stream 0, and adding 7 reaches the lowest byte of the second time.
  in[32 + 20 + 8 + 7] = 9;                                     // stop time 2 of audio stream 1
  // This is the highest byte of a 4-byte time, hence the 0x01000000 expected below.
  in[32 + 84 + 7 * 8] = 1;                                     // gap length 1 of audio stream 7
  // Each angle takes 6 bytes: a 4-byte word whose top bit is the flag, then a 2-byte size.
  in[180 + 6] = 0x80;                                          // angle 2: flag
  in[180 + 6 + 5] = 0x42;                                      // angle 2: size
  in[kSriStart + 3] = 0x05;                                    // the next VOBU with video
  // Eight 2-byte audio offsets fill 402 to 417, and the 4-byte sub-picture offsets follow from
  // 418.
  in[402 + 15] = 0x33;                                         // audio stream 7's offset
  in[418 + 31 * 4 + 3] = 4;                                    // sub-picture 31's offset
  Dsi dsi;
  dsi.ReadBuf(in.data());
  EXPECT_EQ(0x1234, dsi.GetDsiGi()->GetVobuVobIdn());
  EXPECT_EQ(0x56, dsi.GetDsiGi()->GetVobuAdpId());
  EXPECT_EQ(0x78, dsi.GetDsiGi()->GetVobuCIdn());
  const SmlPbi* pbi = dsi.GetSmlPbi();
  EXPECT_EQ(0xA000u, pbi->GetVobuSmlCat());
  EXPECT_EQ(1, pbi->GetVobuSmlCatPreuFlag());
  EXPECT_EQ(0, pbi->GetVobuSmlCatIlvuFlag());
  EXPECT_EQ(1, pbi->GetVobuSmlCatUnitStartFlag());
  EXPECT_EQ(9u, pbi->GetVobAStpPtm(1)->GetVobATime2());
  EXPECT_EQ(0x01000000u, pbi->GetVobAGapLen(7)->GetVobATime1());
  EXPECT_EQ(1u, dsi.GetSmlAgli()->GetSmlAglCDsta(1)->GetAglCLocation());
  EXPECT_EQ(0u, dsi.GetSmlAgli()->GetSmlAglCDsta(1)->GetAglCDsta());
  EXPECT_EQ(0x42u, dsi.GetSmlAgli()->GetSmlAglCDsta(1)->GetAglCSize());
  EXPECT_EQ(5u, dsi.GetVobuSri()->GetFwdiVideo());
  EXPECT_EQ(0x33, dsi.GetSynci()->GetASynca(7));
  EXPECT_EQ(4u, dsi.GetSynci()->GetSpSynca(31));
}

TEST(Dsi, SearchEntriesAndTheirPlaces) {
  VobuSri sri;
  // The video entries have a valid flag in bit 31 and a 30-bit offset. The setter raises the flag
  // itself and keeps bit 30 clear, so 5 is stored as 0x80000005 and all ones as 0xBFFFFFFF.
  sri.SetFwdiVideo(5);
  EXPECT_EQ(0x80000005u, sri.GetFwdiVideo());
  sri.SetBwdiVideo(0xFFFFFFFF);
  EXPECT_EQ(0xBFFFFFFFu, sri.GetBwdiVideo());
  uint32_t off = 0;
  // This overload returns a status and hands out the offset without its flag bits.
  EXPECT_EQ(0, sri.GetBwdiVideo(off));
  EXPECT_EQ(0x3FFFFFFFu, off);

  // An offset too large for 30 bits is limited to 0x3FFFFFFF; masking would have left 0x10000000.
  // The second flag goes to bit 30 at index 16 but is dropped at index 14.
  sri.SetFwdi(0x50000000, 1, 1, 16);
  EXPECT_EQ(0xFFFFFFFFu, sri.GetFwdi(16));
  sri.SetFwdi(0x50000000, 1, 1, 14);
  EXPECT_EQ(0xBFFFFFFFu, sri.GetFwdi(14));
  sri.SetBwdi(7, 0, 1, 18);
  EXPECT_EQ(0x40000007u, sri.GetBwdi(18));

  // Index 0 lies next to the entries of the neighbouring VOBUs: forward
  // entry 19, backward entry 22; the farthest at entries 1 and 40.
  VobuSri places;
  places.SetFwdiNext(0x11, 1);
  places.SetFwdi(0x22, 1, 0, 0);
  places.SetFwdi(0x33, 1, 0, 18);
  places.SetBwdiPrev(0x44, 0);
  places.SetBwdi(0x55, 1, 0, 0);
  places.SetBwdi(0x66, 1, 0, 18);
  const Image image = WireImage(places);
  // Reads the n-th big-endian 4-byte word of the image, so the checks see the wire position and
  // not the accessor's index.
  auto entry = [&](int n) {
    const uint8_t* p = image.data() + 4 * n;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  };
  EXPECT_EQ(0x80000011u, entry(20));
  EXPECT_EQ(0x80000022u, entry(19));
  EXPECT_EQ(0x80000033u, entry(1));
  EXPECT_EQ(0x00000044u, entry(21));
  EXPECT_EQ(0x80000055u, entry(22));
  EXPECT_EQ(0x80000066u, entry(40));

  int exist = -1, flag2 = -1;
  EXPECT_EQ(0, places.GetFwdiNext(off, exist));
  EXPECT_EQ(0x11u, off);
  EXPECT_EQ(1, exist);
  EXPECT_EQ(0, places.GetBwdiPrev(off, exist));
  EXPECT_EQ(0, exist);
  EXPECT_EQ(0, sri.GetFwdi(off, exist, flag2, 16));
  EXPECT_EQ(0x3FFFFFFFu, off);
  EXPECT_EQ(1, exist);
  EXPECT_EQ(1, flag2);
}

TEST(Dsi, SearchIndexesOutsideTheTable) {
  VobuSri sri;
  const Image before = WireImage(sri);
  // Valid indexes are 0 to 18, so 19 is the first one past the end. Setters ignore such an index,
  // plain getters return 0 and the status overloads return -1.
  for (int n : {19, 100, -1}) {
    sri.SetFwdi(1, 1, 1, n);
    sri.SetBwdi(1, 1, 1, n);
    EXPECT_EQ(0u, sri.GetFwdi(n));
    EXPECT_EQ(0u, sri.GetBwdi(n));
    uint32_t off = 0;
    int exist = 0, flag2 = 0;
    EXPECT_EQ(-1, sri.GetFwdi(off, exist, flag2, n));
    EXPECT_EQ(-1, sri.GetBwdi(off, exist, flag2, n));
  }
  EXPECT_EQ(before, WireImage(sri));
}

TEST(Dsi, SeamlessCategoryFlags) {
  SmlPbi pbi;
  pbi.SetVobuSmlCatUnitStartFlag(1);
  EXPECT_EQ(0x2000u, pbi.GetVobuSmlCat());
  // Setting the whole category replaces the unit start bit set above. The flag setters then change
  // one bit each, leaving only 0x8000.
  pbi.SetVobuSmlCat(0x4000);
  pbi.SetVobuSmlCatPreuFlag(1);
  pbi.SetVobuSmlCatIlvuFlag(0);
  EXPECT_EQ(0x8000u, pbi.GetVobuSmlCat());
  // A flag argument of 7 still sets a single bit, 0x1000, and does not spill into its neighbours.
  pbi.SetVobuSmlCatUnitEndFlag(7);
  EXPECT_EQ(1, pbi.GetVobuSmlCatUnitEndFlag());
  EXPECT_EQ(0x9000u, pbi.GetVobuSmlCat());
  // The category is 16 bits wide, so the upper half of a larger value is cut off.
  pbi.SetVobuSmlCat(0x12345678);
  EXPECT_EQ(0x5678u, pbi.GetVobuSmlCat());
  pbi.SetNtIlvuSz(0x1FFFF);
  EXPECT_EQ(0xFFFFu, pbi.GetNtIlvuSz());
  EXPECT_EQ(nullptr, pbi.GetVobAStpPtm(8));
  EXPECT_EQ(nullptr, pbi.GetVobAGapLen(-1));
}

TEST(Dsi, SeamlessAngleAndSyncOffsets) {
  SmlAglCDsta dsta;
  dsta.SetAglCLocation(1);
  dsta.SetAglCLocation(2);  // only the lowest bit counts
  EXPECT_EQ(0u, dsta.GetAglCLocation());
  // The address keeps 31 bits, as the top bit of its word holds the location flag; the size keeps
  // its low 16 bits.
  dsta.SetAglCDsta(0xFFFFFFFF);
  dsta.SetAglCSize(0x12345);
  EXPECT_EQ(0x7FFFFFFFu, dsta.GetAglCDsta());
  EXPECT_EQ(0x2345u, dsta.GetAglCSize());
  SmlAgli agli;
  EXPECT_EQ(nullptr, agli.GetSmlAglCDsta(9));
  EXPECT_EQ(nullptr, agli.GetSmlAglCDsta(-1));

  Synci synci;
  // There are 8 audio and 32 sub-picture offsets. Writes just outside those ranges must leave the
  // image all zero, and reads there return 0.
  synci.SetASynca(1, 8);
  synci.SetSpSynca(1, 32);
  synci.SetASynca(1, -1);
  EXPECT_EQ(Image(Synci::kBytes, 0), WireImage(synci));
  EXPECT_EQ(0, synci.GetASynca(8));
  EXPECT_EQ(0u, synci.GetSpSynca(32));
  // The last valid indexes take values with the top bit set, which must come back unsigned and at
  // full width.
  synci.SetASynca(0xBEEF, 7);
  synci.SetSpSynca(0xCAFEF00D, 31);
  EXPECT_EQ(0xBEEF, synci.GetASynca(7));
  EXPECT_EQ(0xCAFEF00Du, synci.GetSpSynca(31));
}

}  // namespace
