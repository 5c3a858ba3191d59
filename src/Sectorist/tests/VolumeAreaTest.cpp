// The volume descriptor region: its plan for every kind, the ISO 9660,
// Joliet and UDF descriptors it writes, the field helpers behind them, and
// a write failing at each area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiscFields.h"
#include "FileTestSupport.h"
#include "VolumeBoxList.h"
#include "VolumeTestSupport.h"

using filetest::MessageLog;
using filetest::TempFolder;
using voltest::Be32;
using voltest::Le16;
using voltest::Le32;
using voltest::MemoryWriter;
using voltest::ScopedEnv;
using voltest::Text;

namespace {

constexpr int kNone = -1;

// One expected layout, as the first sector of each area. kNone marks an area the kind does not
// have.
struct PlanCase {
  int32_t kind;
  int32_t fileSystem;
  int32_t start;
  int32_t isoPrimary, joliet, terminator, bea, mainSequence, reserveSequence, integrity, anchor, end;
};

TEST(VolumeArea, PlanOfEveryKind) {
  const PlanCase cases[] = {
      // DVD kinds without and with Joliet.
      {7, 0, 0, 16, kNone, 17, 18, 32, 48, 64, 256, 257},
      {7, 1, 0, 16, 17, 18, 19, 32, 48, 64, 256, 257},
      {6, 2, 0, 16, kNone, 17, 18, 32, 48, 64, 256, 257},
      // The UDF-only kinds: recognition at 16, the main sequence at 32.
      {8, 0, 0, kNone, kNone, kNone, 16, 32, 48, 64, 256, 257},
      {8, 1, 0, kNone, kNone, kNone, 16, 32, 48, 64, 256, 257},
      {11, 1, 0, kNone, kNone, kNone, 16, 32, 48, 64, 256, 257},
      // The CD plan from sector 150, without UDF.
      {0, 1, 150, 166, kNone, 167, kNone, kNone, kNone, kNone, kNone, 168},
      {5, 0, 150, 166, kNone, 167, kNone, kNone, kNone, kNone, kNone, 168},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " file system " + std::to_string(c.fileSystem));
    VolumeBoxList list(c.fileSystem);
    list.PlanVolumeArea(c.kind);
    EXPECT_EQ(list.GetStartSector(), c.start);
    EXPECT_EQ(list.GetAreaEnd(), c.end);
    // n selects the n-th area of a type, counted from 0. FindAreaSector answers with the end of
    // the region when there is no such area, so a kNone is compared with c.end and not with -1.
    auto at = [&](int32_t type, int32_t n, int32_t want) {
      EXPECT_EQ(list.FindAreaSector(type, n), want == kNone ? c.end : want) << "type " << type << " #" << n;
    };
    at(VolumeBoxList::kIsoPrimary, 0, c.isoPrimary);
    at(VolumeBoxList::kJoliet, 0, c.joliet);
    at(VolumeBoxList::kIsoTerminator, 0, c.terminator);
    at(VolumeBoxList::kBeginningExtended, 0, c.bea);
    // The NSR descriptor directly follows the beginning descriptor, for example 18 and 19 for kind
    // 7 without Joliet.
    at(VolumeBoxList::kNsr, 0, c.bea == kNone ? kNone : c.bea + 1);
    at(VolumeBoxList::kUdfPrimary, 0, c.mainSequence);
    // The reserve sequence has the same area types as the main one, so its primary descriptor is
    // simply the second of that type.
    at(VolumeBoxList::kUdfPrimary, 1, c.reserveSequence);
    at(VolumeBoxList::kIntegrity, 0, c.integrity);
    at(VolumeBoxList::kAnchor, 0, c.anchor);
    // A planned again list starts afresh.
    list.PlanVolumeArea(c.kind);
    EXPECT_EQ(list.GetAreaEnd(), c.end);
  }
}

TEST(VolumeArea, WrittenRegionOfADvdWithAndWithoutJoliet) {
  for (int32_t fileSystem : {0, 1}) {
    SCOPED_TRACE(fileSystem);
    VolumeBoxList list(fileSystem);
    list.PlanVolumeArea(7);
    // These two values are chosen to make the partition length below easy to trace.
    list.SetVolumeSpaceSize(1000);
    list.SetPartitionStart(300);
    MemoryWriter out;
    // The result is the sector after the last one written. As writing starts at 0, it equals the
    // number of sectors.
    ASSERT_EQ(list.WriteVolumeArea(out, 0), 257);
    ASSERT_EQ(out.Sectors(), 257);
    for (int32_t s = 0; s < 16; ++s) EXPECT_EQ(std::string(2048, '\0'), Text(out.Sector(s), 2048));
    EXPECT_EQ(Text(out.Sector(16), 6), std::string("\1CD001"));
    // The Joliet descriptor takes sector 17 and pushes the terminator and the three recognition
    // sectors back by one. The sequences from 32 on do not move, because the blanks before them
    // absorb the shift.
    const int32_t term = fileSystem == 1 ? 18 : 17;
    if (fileSystem == 1) {
      EXPECT_EQ(Text(out.Sector(17), 8), std::string("\2CD001\1\2"));
    }
    // The literal is split because C and D are hexadecimal digits: written in one piece, the
    // escape would swallow them.
    EXPECT_EQ(Text(out.Sector(term), 7), std::string("\xff"
                                                     "CD001\1"));
    // The explicit length is needed because the text begins with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(Text(out.Sector(term + 1), 7), std::string("\0BEA01\1", 7));
    EXPECT_EQ(Text(out.Sector(term + 2), 7), std::string("\0NSR02\1", 7));
    EXPECT_EQ(Text(out.Sector(term + 3), 7), std::string("\0TEA01\1", 7));
    // The two sequences number their descriptors 0 to 4 and end in 8.
    for (int32_t first : {32, 48}) {
      const uint16_t tags[] = {1, 4, 5, 6, 7, 8};
      for (int k = 0; k < 6; ++k) {
        const uint8_t* s = out.Sector(first + k);
        EXPECT_EQ(Le16(s), tags[k]) << "sector " << first + k;
        // The tag holds the descriptor's own sector, so the reserve sequence at 48 cannot be a
        // byte-for-byte copy of the main one at 32.
        EXPECT_EQ(Le32(s + 12), static_cast<uint32_t>(first + k));
        // The sixth descriptor is the terminator, which is not numbered, so its bytes at 16 are
        // left out.
        if (k < 5) {
          EXPECT_EQ(Le32(s + 16), static_cast<uint32_t>(k));
        }
      }
    }
    EXPECT_EQ(Le16(out.Sector(64)), 9);
    EXPECT_EQ(Le16(out.Sector(65)), 8);
    const uint8_t* anchor = out.Sector(256);
    EXPECT_EQ(Le16(anchor), 2);
    // The anchor gives the length and start of both sequences: 16 sectors x 2048 = 32768 bytes
    // from sector 32, and the same from sector 48.
    EXPECT_EQ(Le32(anchor + 16), 32768u);
    EXPECT_EQ(Le32(anchor + 20), 32u);
    EXPECT_EQ(Le32(anchor + 24), 32768u);
    EXPECT_EQ(Le32(anchor + 28), 48u);
    // Partition and logical volume descriptor fields.
    const uint8_t* partition = out.Sector(34);
    EXPECT_EQ(Le32(partition + 188), 300u);
    // The partition runs from 300 and leaves the last sector of the volume outside: 1000 - 300 - 1
    // = 699.
    EXPECT_EQ(Le32(partition + 192), 699u);
    EXPECT_EQ(Text(partition + 25, 6), "+NSR02");
    const uint8_t* logical = out.Sector(35);
    // The logical volume descriptor points at the integrity sequence, which sits at sector 64.
    EXPECT_EQ(Le32(logical + 436), 64u);
    EXPECT_EQ(Text(logical + 217, 19), "*OSTA UDF Compliant");
    EXPECT_EQ(Text(out.Sector(32) + 389, 23), "*Torvan U.S. Pellar Lab");
  }
}

TEST(VolumeArea, PrimaryAndJolietTextsAndDates) {
  TempFolder folder;
  VolHead head;
  ASSERT_EQ(head.SetVolumeName(u"MY_DISC"), 0);
  ASSERT_EQ(head.SetPublisher(u"QUILL PUBLISHING"), 0);
  ASSERT_EQ(head.WriteToFile(folder.Wide("vhead.lst")), 0);
  for (bool timeZero : {false, true}) {
    SCOPED_TRACE(timeZero);
    // A null value runs the case with TIME_ZERO unset, whatever the surrounding environment holds.
    ScopedEnv zero("TIME_ZERO", timeZero ? "1" : nullptr);
    VolumeBoxList list(1);
    list.PlanVolumeArea(7);
    list.SetVolumeHeaderFile(folder.Wide("vhead.lst"));
    list.SetVolumeSpaceSize(4000);
    // The arguments are the tree, the first sector and the size in bytes. 2049 bytes need two
    // sectors, so the big-endian table of the primary tree starts at 270 + 2 = 272. The 30 bytes
    // of the Joliet tree need one, which gives 281.
    list.SetPathTable(0, 270, 2049);
    list.SetPathTable(1, 280, 30);
    MemoryWriter out;
    ASSERT_EQ(list.WriteVolumeArea(out, 0), 257);
    const uint8_t* pvd = out.Sector(16);
    EXPECT_EQ(Text(pvd + 8, 32), std::string(32, ' '));
    EXPECT_EQ(Text(pvd + 40, 32), "MY_DISC" + std::string(25, ' '));
    // ISO 9660 stores such numbers twice, little-endian and then big-endian, and both halves must
    // agree.
    EXPECT_EQ(Le32(pvd + 80), 4000u);
    EXPECT_EQ(Be32(pvd + 84), 4000u);
    EXPECT_EQ(Le32(pvd + 132), 2049u);
    EXPECT_EQ(Le32(pvd + 140), 270u);
    EXPECT_EQ(Be32(pvd + 148), 272u);
    // An empty volume set reads "UNDEFINED" and blanks.
    EXPECT_EQ(Text(pvd + 190, 128), "UNDEFINED" + std::string(119, ' '));
    EXPECT_EQ(Text(pvd + 318, 128), "QUILL PUBLISHING" + std::string(112, ' '));
    EXPECT_EQ(pvd[881], 1);
    const std::string dates = Text(pvd + 813, 68);
    // Four dates of 17 bytes each fill 68 bytes. Comparing the two booleans checks both
    // directions: zeros with TIME_ZERO set, something else without it.
    EXPECT_EQ(dates == std::string(68, '\0'), timeZero);
    const uint8_t* svd = out.Sector(17);
    // These three bytes are the escape sequence that marks the descriptor as Joliet, UCS-2 level
    // 3.
    EXPECT_EQ(Text(svd + 88, 3), "\x25\x2F\x45");
    EXPECT_EQ(Be32(svd + 148), 281u);
    std::string volumeSet;
    // Takes the low byte of 16 big-endian UCS-2 characters. The default text is padded with blanks
    // to 16 characters, or 32 bytes, and the other 96 bytes of the field stay zero.
    for (int k = 0; k < 16; ++k) volumeSet += static_cast<char>(svd[190 + 2 * k + 1]);
    EXPECT_EQ(volumeSet, "UNDEFINED       ");
    EXPECT_EQ(Text(svd + 190 + 32, 96), std::string(96, '\0'));
    EXPECT_EQ(Text(svd + 40, 4), std::string("\0M\0Y", 4));
    EXPECT_EQ(Text(svd + 813, 68) == std::string(68, '\0'), timeZero);
    // UDF: the volume set identifier begins with the DOS time's digits.
    const uint8_t* udf = out.Sector(32);
    // The 8 announces one byte per character for the text that follows.
    EXPECT_EQ(udf[72], 8);
    if (timeZero) {
      EXPECT_EQ(Text(udf + 73, 8), "00000000");
      EXPECT_EQ(Text(udf + 376, 12), std::string(12, '\0'));
    }
    EXPECT_EQ(Text(udf + 25, 7), "MY_DISC");
    // The last byte of the 32-byte identifier at offset 24 is its used length, which counts the
    // leading 8 as well: 1 + 7 letters of "MY_DISC" = 8.
    EXPECT_EQ(udf[55], 8);
  }
}

// A volume name longer than its field is cut there with a Warning; the
// fields after it keep their values.
TEST(VolumeArea, LongVolumeNameIsCutWithAWarning) {
  TempFolder folder;
  VolHead head;
  // 40 characters exceed the 32 of the primary field and the 30 of the UDF one. The preparer's 200
  // exceed its 128.
  const std::u16string name(40, u'N');
  ASSERT_EQ(head.SetVolumeName(name.c_str()), 0);
  const std::u16string preparer(200, u'P');
  ASSERT_EQ(head.SetPreparer(preparer.c_str()), 0);
  ASSERT_EQ(head.WriteToFile(folder.Wide("vhead.lst")), 0);
  VolumeBoxList list(0);
  list.PlanVolumeArea(7);
  list.SetVolumeHeaderFile(folder.Wide("vhead.lst"));
  list.SetVolumeSpaceSize(777);
  list.SetPathTable(0, 300, 10);
  MessageLog log;
  MemoryWriter out;
  ASSERT_EQ(list.WriteVolumeArea(out, 0), 257);
  const uint8_t* pvd = out.Sector(16);
  EXPECT_EQ(Text(pvd + 40, 32), std::string(32, 'N'));
  // The size and the path table place lie behind the name in the sector, so an uncut name could
  // damage them. The field at 574 guards the end of the preparer in the same way.
  EXPECT_EQ(Le32(pvd + 80), 777u);
  EXPECT_EQ(Le32(pvd + 140), 300u);
  EXPECT_EQ(Text(pvd + 446, 128), std::string(128, 'P'));
  EXPECT_EQ(Text(pvd + 574, 128), std::string(128, ' '));
  int warnings = 0;
  for (const std::string& m : log.messages) {
    // rfind from position 0 is a test for the beginning of the text, so the rest of the message
    // may vary.
    if (m.rfind("W:The volume name has 40 characters", 0) == 0) ++warnings;
    if (m.rfind("W:The preparer has 200 characters", 0) == 0) ++warnings;
  }
  // The primary descriptor's two fields, and the UDF volume identifier.
  EXPECT_EQ(warnings, 3);
  // The UDF identifier keeps 30 of them.
  EXPECT_EQ(out.Sector(32)[55], 31);
}

TEST(VolumeArea, AWriteFailingAtAnyAreaStopsTheRegion) {
  VolumeBoxList list(1);
  list.PlanVolumeArea(7);
  // Writes: 16 blanks, 3 ISO sectors, 3 recognition sectors, 10 blanks,
  // then the sequences (6 + 10 each), integrity, terminator, 190, anchor.
  for (int32_t failAt : {0, 16, 17, 18, 19, 20, 21, 32, 33, 34, 35, 36, 37, 40, 48, 64, 65, 100, 256}) {
    SCOPED_TRACE(failAt);
    MessageLog log;
    MemoryWriter out;
    // failAt counts writes from 0, and the region makes one write per sector. Failure at 256
    // therefore hits the anchor.
    out.failAt = failAt;
    EXPECT_EQ(list.WriteVolumeArea(out, 0), -1);
    // Exactly one more write than those that succeeded: nothing may be attempted after the failing
    // one.
    EXPECT_EQ(out.writes, failAt + 1);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages.back().find("Write failed."), std::string::npos) << log.messages.back();
  }
  // The partition's descriptors written outside the region.
  for (auto writerOf : {&VolumeBoxList::PutFileSetDescriptor, &VolumeBoxList::PutTerminatingDescriptor,
                        &VolumeBoxList::PutAnchorPointer}) {
    MessageLog log;
    MemoryWriter failing;
    failing.failAt = 0;
    EXPECT_EQ((list.*writerOf)(failing), -1);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages.back().find("Write failed."), std::string::npos);
  }
  VolumeBoxList missing(0);
  missing.PlanVolumeArea(7);
  // The missing file is noticed when writing, not here. Both calls below must fail before their
  // first byte, which the empty writer proves.
  missing.SetVolumeHeaderFile(MString(u"/nonexistent/vhead.lst"));
  MessageLog log;
  MemoryWriter out;
  EXPECT_EQ(missing.WriteVolumeArea(out, 0), -1);
  EXPECT_EQ(missing.PutFileSetDescriptor(out), -1);
  EXPECT_TRUE(out.bytes.empty());
}

TEST(DiscFields, CrcAndTagChecksum) {
  const uint8_t sample[] = {0x70, 0x6A, 0x77};
  EXPECT_EQ(disc::Crc16(sample, 3), 0x3299);
  // With no bytes to read, the CRC keeps its starting value of 0.
  EXPECT_EQ(disc::Crc16(sample, 0), 0);
  uint8_t tag[64] = {};
  // The body must be filled before the tag is made, since the tag stores a CRC over the 48 bytes
  // behind its own 16.
  for (int k = 16; k < 64; ++k) tag[k] = static_cast<uint8_t>(k * 7);
  disc::PutDescriptorTag(tag, 261, 0x12345678, 48);
  uint8_t sum = 0;
  // Byte 4 holds the sum and is left out of it. The sum wraps at 256.
  for (int k = 0; k < 16; ++k) sum = static_cast<uint8_t>(sum + (k == 4 ? 0 : tag[k]));
  EXPECT_EQ(tag[4], sum);
  EXPECT_EQ(Le16(tag + 8), disc::Crc16(tag + 16, 48));
  EXPECT_EQ(Le16(tag + 10), 48);
  EXPECT_EQ(Le32(tag + 12), 0x12345678u);
}

TEST(DiscFields, TimeZonesOfRecordsAndStamps) {
  // Five and a half hours east of Greenwich, in the westward counting of POSIX. The half hour
  // separates the two formats: the record's zone byte keeps 5 x 4 = 20 quarter hours, while the
  // clock fields still show 5:30.
  ScopedEnv zone("TZ", "IST-5:30");
  ScopedEnv zero("TIME_ZERO", nullptr);
  uint8_t date[7];
  ASSERT_TRUE(disc::PutRecordDate(date, 0));
  EXPECT_EQ(date[6], 20);  // whole hours only
  EXPECT_EQ(date[0], 70);
  EXPECT_EQ(date[3], 5);
  EXPECT_EQ(date[4], 30);
  uint8_t stamp[12];
  disc::PutUdfTimestamp(stamp, 0);
  // The upper four bits hold the type, 1 for local time, and the lower twelve the offset in
  // minutes: 5 x 60 + 30 = 330.
  EXPECT_EQ(Le16(stamp), 0x1000 + 330);
  EXPECT_EQ(Le16(stamp + 2), 1970);
  EXPECT_EQ(stamp[6], 5);
  EXPECT_EQ(stamp[7], 30);
  // West of Greenwich the offset is negative and must be cut to twelve bits: -300 becomes 0xED4,
  // and with the type 0x1ED4. Without the mask the sign bits would overwrite the type.
  ScopedEnv west("TZ", "EST5");
  disc::PutUdfTimestamp(stamp, 0);
  EXPECT_EQ(Le16(stamp), 0x1000 | ((-300) & 0xFFF));
  ASSERT_TRUE(disc::PutRecordDate(date, 0));
  EXPECT_EQ(static_cast<int8_t>(date[6]), -20);
}

TEST(DiscFields, StringsAndSmallForms) {
  uint8_t field[32];
  // Even an empty text leaves the leading 8 in the field, but the length byte at the end is 0 and
  // not 1.
  disc::PutDStringField(field, 32, "");
  EXPECT_EQ(field[0], 8);
  EXPECT_EQ(field[31], 0);
  disc::PutDStringField(field, 32, std::string(40, 'x'));
  // Of 40 characters 30 fit, since the first and the last byte are taken. The length 31 counts the
  // 30 and the leading 8.
  EXPECT_EQ(field[31], 31);
  EXPECT_EQ(disc::PutDString(3, 12, "abc", field), -1);
  uint8_t name[16];
  EXPECT_EQ(disc::CompressUnicode(u"abc", 0, name), 4);
  EXPECT_EQ(name[0], 8);
  // One character above 0xFF turns the whole name to two bytes per character: 1 + 2 x 2 = 5,
  // against 1 + 3 = 4 for plain "abc".
  EXPECT_EQ(disc::CompressUnicode(u"a\u20ac", 0, name), 5);
  EXPECT_EQ(Text(name, 5), std::string("\x10\0a\x20\xac", 5));
  // The parent entry has no stored name, so its length is 0, without even the leading byte.
  EXPECT_EQ(disc::CompressedLength(u".."), 0);
  uint8_t ucs[8];
  // The input byte 0x80 becomes U+20AC, the euro sign, as in Windows-1252. The 4 counts
  // characters, and those not supplied are filled with zeros up to 8 bytes.
  EXPECT_EQ(disc::AsciiToUcs2Big(ucs, "\x80", 4), 8);
  EXPECT_EQ(Text(ucs, 8), std::string("\x20\xac\0\0\0\0\0\0", 8));
  uint8_t xa[8];
  EXPECT_EQ(disc::PutXaSubheader(xa, false), 8);
  // The subheader's four bytes are stored twice in a row, which is why the same pattern repeats at
  // offset 4.
  EXPECT_EQ(Text(xa, 8), std::string("\0\0\x08\0\0\0\x08\0", 8));
  EXPECT_EQ(disc::PutXaSubheader2(xa, true), 8);
  EXPECT_EQ(Text(xa, 8), std::string("\0\0\x8a\0\0\0\x8a\0", 8));
  EXPECT_EQ(disc::PutXaSubheader(nullptr, true), -1);
}

TEST(DiscFields, DvdExtendedAttributesCarryOnlyTheCopyControlBits) {
  // Copyright 1, protection type 1, CGMS 2; bytes 3 to 7 hold a title key.
  const uint8_t cgms[8] = {1, 1, 2, 0xC3, 0x5A, 0x99, 0x17, 0xE4};
  // The filling of 0xEE makes an overrun visible: byte 132 must still hold it after the call.
  uint8_t area[200];
  std::memset(area, 0xEE, sizeof area);
  ASSERT_EQ(disc::PutDvdExtendedAttributes(area, 77, cgms), 132);
  EXPECT_EQ(area[132], 0xEE);
  EXPECT_EQ(Le16(area), 262);
  EXPECT_EQ(Le32(area + 12), 77u);
  // The CRC covers just the 8 bytes between the tag's 16 and the header's end at 24.
  EXPECT_EQ(Le16(area + 10), 8);
  EXPECT_EQ(Le32(area + 16), 24u);
  // The parts add up: a 24-byte header, 52 bytes of free space attribute and 56 of copy control
  // make 132. The second attribute therefore starts at 24 + 52 = 76.
  EXPECT_EQ(Le32(area + 20), 132u);
  EXPECT_EQ(Text(area + 24 + 17, 16), "*UDF FreeEASpace");
  EXPECT_EQ(Le32(area + 24 + 8), 52u);
  EXPECT_EQ(Text(area + 76 + 17, 18), "*UDF DVD CGMS Info");
  EXPECT_EQ(Le32(area + 76 + 8), 56u);
  EXPECT_EQ(Le16(area + 76 + 48), disc::EaHeaderChecksum(area + 76));
  EXPECT_EQ(area[76 + 50], 0xA0);
  EXPECT_EQ(Le32(area + 76 + 52), 1u);
  const std::string written = Text(area, 132);
  // Looks for the title key's own bytes anywhere in the output, so a key copied to an unexpected
  // place is noticed too.
  EXPECT_EQ(written.find("\xC3\x5A"), std::string::npos);
  EXPECT_EQ(written.find('\x99'), std::string::npos);
}

}  // namespace
