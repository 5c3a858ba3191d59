// The disc converter on small images made here: whole-image and
// file-by-file conversion, the copy-management headers and scramble marks,
// the key files, the disc information update and the entry's mends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "MorphaneCtrl.h"
#include "PremasterArgs.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// An output sector is a 6-byte header followed by 2048 bytes of data, so the tests below split a
// sector with substr(0, 6) and substr(6).
constexpr size_t kData = 2048;
constexpr size_t kFull = 2054;

// One 2048-byte pack: the stream id at byte 17, byte 20 with its PES
// scrambling bit clear, the rest a pattern of the sector number.
std::string Pack(uint8_t streamId, uint32_t number) {
  // The step of 7 per sector number makes neighbouring packs differ, so a sector written to the
  // wrong place fails the comparison. Bytes 14 to 16 then form the 00 00 01 start code prefix that
  // must stand before the stream id. In 0x81 at byte 20 bits 4 and 5 are clear, and setting 0x10
  // turns it into 0x91.
  std::string sector(kData, '\0');
  for (size_t k = 0; k < kData; ++k) sector[k] = static_cast<char>((number * 7 + k) & 0xFF);
  sector[14] = 0;
  sector[15] = 0;
  sector[16] = 1;
  sector[17] = static_cast<char>(streamId);
  sector[20] = static_cast<char>(0x81);
  return sector;
}

// VOB units: each starts with a navigation pack, then packs cycling through
// video, private stream 1, MPEG audio and padding.
std::string Vob(const std::vector<int>& unitSizes) {
  // Index 0 of a unit is taken by the navigation pack, so video first appears at index 4: a unit
  // of 5 gives BB, BD, C0, BE, E0. The pack number runs on across units, which keeps equal
  // positions in two units different.
  static const uint8_t kKinds[] = {0xE0, 0xBD, 0xC0, 0xBE};
  std::string vob;
  uint32_t number = 0;
  for (int size : unitSizes) {
    for (int s = 0; s < size; ++s, ++number) vob += Pack(s == 0 ? 0xBB : kKinds[s % 4], number);
  }
  return vob;
}

std::string Sector(const std::string& image, size_t size, size_t index) {
  return image.substr(index * size, size);
}

// The key bytes cgms[3] to cgms[7] and the size field, which carries the key value, are not filled
// here; tests that need them set them on the listed entry.
FsListEntry Record(const std::string& path, int32_t start, int32_t count, uint8_t cpm, uint8_t cpSec,
                   uint8_t cgms) {
  FsListEntry entry;
  entry.type = 'f';
  entry.srcPath = MString::FromUtf8(path);
  entry.startValue = start;
  entry.sectorCount = count;
  entry.blockSize = 2048;
  entry.cgms[0] = cpm;
  entry.cgms[1] = cpSec;
  entry.cgms[2] = cgms;
  return entry;
}

// A build folder with the list, disc information and arguments of one run. Changes to list and
// info reach the converter through the files Run writes, so they must be made before Run.
struct Build {
  TempFolder dir;
  FsList list;
  DiscInfo info;
  MMorphaneArg arg;
  std::atomic<bool> stop{false};

  Build() {
    // The argument object keeps a pointer to this object's own flag. The atomic member makes Build
    // non-copyable, so the pointer can't end up referring to another Build.
    arg.SetStopFlagPtr(&stop);
    arg.SetDiscInfoPath(dir.Wide("discinfo.ifo").c_str());
    arg.SetCgmsInfoPath(dir.Wide("cgmsinfo.lst").c_str());
    arg.SetDestinationPath(dir.Wide("DiscImage.dvd").c_str());
  }
  // Writes a file of the build folder and lists it.
  FsListEntry& Add(const std::string& name, const std::string& bytes, int32_t start, uint8_t cpm = 0,
                   uint8_t cpSec = 0, uint8_t cgms = 0) {
    // The sector count is a whole division by 2048, so callers pass complete sectors. The returned
    // entry lets a test set further fields in place before Run writes the list.
    WriteAll(dir.File(name), bytes);
    return list.Append(
        Record(dir.File(name), start, static_cast<int32_t>(bytes.size() / kData), cpm, cpSec, cgms));
  }
  // Both files are written anew at each call. A test that needs a damaged disc information file
  // must therefore call morphanemain itself. EXPECT is used because ASSERT can't return from a
  // function with a result.
  int Run() {
    EXPECT_EQ(list.WriteCgmsInfo(arg.GetCgmsInfoPath()), 0);
    EXPECT_EQ(info.WriteTo(arg.GetDiscInfoPath()), 0);
    return morphanemain(&arg);
  }
  std::string Image() const { return ReadAll(dir.File("DiscImage.dvd")); }
};

TEST(MorphaneConvert, EdgeCases) {
  // The two sizes are argument codes, not byte counts: 0 selects 2048 and 1 selects 2054. With -1
  // the source is read as 2048 and the destination written as 2054; the source code 7 is also read
  // as 2048.
  struct Case {
    const char* name;
    std::string source;
    int32_t sourceSize, destinationSize;
    int expected;
    std::string output;
  };
  // The 100 bytes over make a fourth, short sector. The converter must fill it with 1948 zero
  // bytes, so the expected data is 4 * 2048 = 8192 bytes.
  const std::string image = filetest::Pattern(3 * kData + 100, 5);
  std::string padded = image + std::string(kData - 100, '\0');
  std::string widened;
  // A whole-image run has no copy-management data, hence six zero header bytes before each sector.
  for (size_t s = 0; s < 4; ++s) widened += std::string(6, '\0') + padded.substr(s * kData, kData);
  std::string withHeaders;
  // Nonzero headers show that the way back to 2048 drops the source's header bytes instead of
  // passing them on as data.
  for (size_t s = 0; s < 4; ++s)
    withHeaders += std::string("\x90\x03\x01\x02\x03\x04", 6) + padded.substr(s * kData, kData);
  const Case cases[] = {
      {"2048 to 2054", image, 0, 1, 0, widened},
      {"2048 to 2054 by default", image, -1, -1, 0, widened},
      {"2054 to 2048", withHeaders, 1, 0, 0, padded},
      {"2048 to 2048", image, 7, 0, 0, padded},
      {"empty source", std::string(), 0, 1, 0, std::string(kFull, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteAll(dir.File("in.img"), c.source);
    MMorphaneArg arg;
    arg.SetSourceImagePath(dir.Wide("in.img").c_str());
    arg.SetDestinationPath(dir.Wide("out.img").c_str());
    arg.SetSourceSectorSize(c.sourceSize);
    arg.SetDestinationSectorSize(c.destinationSize);
    EXPECT_EQ(morphanemain(&arg), c.expected);
    EXPECT_EQ(ReadAll(dir.File("out.img")), c.output);
  }
}

TEST(MorphaneConvert, NoSourceAndStop) {
  filetest::MessageLog log;
  MMorphaneArg empty;
  // The folder does not exist, yet no message may appear: the missing source has to end the run in
  // SetArgument, before Prepare tries to create the destination.
  empty.SetDestinationPath(u"/nonexistent/out.img");
  EXPECT_EQ(morphanemain(&empty), -1);
  EXPECT_TRUE(log.messages.empty());

  Build build;
  build.Add("VTS_01_1.VOB", Vob({10}), 0);
  // The flag is up before the run starts, so conversion has to notice it and end with -1 and a
  // single information message.
  build.stop = true;
  EXPECT_EQ(build.Run(), -1);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "I:Cancel accepted");
  DiscInfo back;
  // The file still holds what Run wrote into it, without a track and without the status 6 that a
  // completed run leaves.
  ASSERT_EQ(back.ReadFrom(build.arg.GetDiscInfoPath()), 0);
  EXPECT_TRUE(back.GetTracks().empty());  // Finish did not run
  EXPECT_NE(back.GetStatus(), 6);
}

TEST(MorphaneConvert, GapsBecomeZeroSectorsAndTheTrackNamesTheImage) {
  Build build;
  // The first file covers sectors 0 and 1 and the second starts at 18, so 16 zero sectors (2 to
  // 17) must be put between them: 2 + 16 + 3 = 21.
  const std::string a = filetest::Pattern(2 * kData, 1), b = filetest::Pattern(3 * kData, 2);
  build.Add("VIDEO_TS.IFO", a, 0);
  build.Add("VIDEO_TS.BUP", b, 18);
  build.arg.SetDestinationSectorSize(1);
  filetest::ProgressLog progress;
  ASSERT_EQ(build.Run(), 0);
  const std::string out = build.Image();
  ASSERT_EQ(out.size(), 21 * kFull);
  EXPECT_EQ(progress.Total(),
            static_cast<int64_t>(5 * kFull));  // the listed sectors; the gap is not progress
  for (size_t s = 2; s < 18; ++s) EXPECT_EQ(Sector(out, kFull, s), std::string(kFull, '\0')) << s;
  EXPECT_EQ(Sector(out, kFull, 18).substr(6), b.substr(0, kData));
  DiscInfo back;
  ASSERT_EQ(back.ReadFrom(build.arg.GetDiscInfoPath()), 0);
  ASSERT_FALSE(back.GetTracks().empty());
  EXPECT_EQ(back.GetTracks().front().file.ToUtf8(), build.dir.File("DiscImage.dvd"));
  // The track size counts sectors of the converted image, gap included, and the block size is the
  // destination's 2054, not the 2048 of the listed files.
  EXPECT_EQ(back.GetTracks().front().size, 21);
  EXPECT_EQ(back.GetTracks().front().blockSize, 2054);
  EXPECT_EQ(back.GetStatus(), 6);
  EXPECT_FALSE(filetest::Exists(build.dir.File("SMA3_TK.TXT")));  // nothing was marked
  EXPECT_FALSE(filetest::Exists(build.dir.File("SMA3_ET.BIN")));
}

// Title set 3's VOB in the key branch with CP_SEC set: which sectors are
// marked, and their header and PES bytes.
struct Marked {
  // One flag for each output sector, taken from bit 0x40 of its header byte 0.
  std::vector<bool> scrambled;
  std::string image;
};

Marked ConvertTitleSet3(const std::vector<int>& units, int32_t partial, Build& build) {
  // Naming an encrypted disc key puts the run in the key branch, where sectors may be marked and
  // key files are written.
  build.info.SetEncryptedDiscKey(u"DISCKEY.BIN");
  FsListEntry& entry = build.Add("VTS_03_1.VOB", Vob(units), 0, 1, 1, 2);
  // Two different keys make mix-ups visible: the value in size is expected in SMA3_TK.TXT, the
  // bytes A1 to A5 in SMA3_ET.BIN.
  entry.size = 0x0102030405;
  for (int k = 0; k < 5; ++k) entry.cgms[3 + k] = static_cast<uint8_t>(0xA1 + k);
  build.arg.SetPartialEncryption(partial);
  EXPECT_EQ(build.Run(), 0);
  Marked result;
  result.image = build.Image();
  const std::string source = Vob(units);
  for (size_t s = 0; s < result.image.size() / kFull; ++s) {
    const std::string sector = Sector(result.image, kFull, s);
    const uint8_t byte0 = static_cast<uint8_t>(sector[0]);
    const bool marked = (byte0 & 0x40) != 0;
    result.scrambled.push_back(marked);
    // Apart from the mark, byte 0 is 0xA8 in each sector, so a marked one reads 0xE8. Byte 1 is
    // the title set number 3, from the file name VTS_03_1.VOB, and the last four bytes stay zero.
    // The explicit length 5 is needed because the literal contains zero bytes.
    EXPECT_EQ(byte0 & ~0x40, 0x80 | 0x20 | 0x08) << s;
    EXPECT_EQ(sector.substr(1, 5), std::string("\x03\0\0\0\0", 5)) << s;
    // The expected data is rebuilt from the source. For video, private stream 1 and audio, bit
    // 0x10 of byte 20 must follow the header mark. A padding pack (0xBE) can be marked in its
    // header, but its data must come through unchanged.
    std::string data = source.substr(s * kData, kData);
    const uint8_t id = static_cast<uint8_t>(data[17]);
    if (id == 0xBB) {
      EXPECT_FALSE(marked) << s;
    }
    if (marked && (id == 0xE0 || id == 0xBD || id == 0xC0)) data[20] = static_cast<char>(data[20] | 0x10);
    if (!marked && (id == 0xE0 || id == 0xBD || id == 0xC0)) data[20] = static_cast<char>(data[20] & ~0x10);
    EXPECT_EQ(sector.substr(6), data) << s;
  }
  return result;
}

TEST(MorphaneHeaders, FullEncryptionMarksEveryPackButNavigation) {
  Build build;
  const Marked m = ConvertTitleSet3({5, 7}, -1, build);
  ASSERT_EQ(m.scrambled.size(), 12u);
  // Units of 5 and 7 sectors put navigation packs at 0 and 5; the other ten are marked.
  for (size_t s = 0; s < 12; ++s) EXPECT_EQ(m.scrambled[s], s != 0 && s != 5) << s;

  // Key files: line 3 from the key value with CGMS 2 in the top bits, lines
  // 1 and 2 empty keys; entry 2 of the table the record's key bytes.
  const std::string tk = ReadAll(build.dir.File("SMA3_TK.TXT"));
  // CGMS 2 moves to the top two bits of the first key byte: 0x01 | (2 << 6) = 0x81, followed by
  // 02030405.
  EXPECT_EQ(tk, "0000000000\r\n0000000000\r\n8102030405\r\n");
  const std::string et = ReadAll(build.dir.File("SMA3_ET.BIN"));
  // The table has 99 entries of 5 bytes, 495 in total. Title set 3 sits at offset (3 - 1) * 5 =
  // 10.
  ASSERT_EQ(et.size(), 495u);
  EXPECT_EQ(et.substr(10, 5), "\xA1\xA2\xA3\xA4\xA5");
  EXPECT_EQ(et.substr(0, 10), std::string(10, '\0'));
  for (const char* name : {"SMA3_TK.TXT", "SMA3_ET.BIN"}) {
    // Key files must be readable and writable by their owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(build.dir.File(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  DiscInfo back;
  ASSERT_EQ(back.ReadFrom(build.arg.GetDiscInfoPath()), 0);
  EXPECT_EQ(back.GetScrambleStatus(), 1);  // "need"
  EXPECT_EQ(back.GetStatus(), 6);          // "format_done"
}

TEST(MorphaneHeaders, PartialEncryption) {
  {
    // 90 sectors: a = 45; c < 30, then odd indexes while c < 45.
    Build build;
    // The navigation pack uses up one count without being marked. Sectors 0 to 29 bring the
    // counter to 30, then the 15 odd indexes 31 to 59 bring it to 45, which leaves 44 marked
    // sectors.
    const Marked m = ConvertTitleSet3({90}, 1, build);
    ASSERT_EQ(m.scrambled.size(), 90u);
    for (int s = 0; s < 90; ++s) {
      const bool expected = (s >= 1 && s < 30) || (s >= 31 && s < 60 && s % 2 == 1);
      EXPECT_EQ(m.scrambled[static_cast<size_t>(s)], expected) << s;
    }
  }
  {
    // 200 sectors: a = 60 in the first pass of 164; nothing after it.
    Build build;
    const Marked m = ConvertTitleSet3({200}, 1, build);
    int first = 0, later = 0;
    for (size_t s = 0; s < m.scrambled.size(); ++s) (s < 164 ? first : later) += m.scrambled[s] ? 1 : 0;
    // With a budget of 60 the dense part ends at 40 counts: sectors 1 to 39 are marked, sector 0
    // being the navigation pack. Odd indexes 41 to 79 add the other 20.
    EXPECT_EQ(first, 39 + 20);
    EXPECT_EQ(later, 0);
  }
}

TEST(MorphaneHeaders, KeyRequiredKeepsItsStatusAndPlainBranchMasksByte0) {
  {
    // Scramble status 3 leads to the key branch without a disc key name, and Finish must not
    // replace it with 1.
    Build build;
    build.info.SetScrambleStatus(3);
    FsListEntry& entry = build.Add("VTS_02_1.VOB", Vob({4}), 0, 1, 1, 1);
    entry.cgms[3] = 0x55;
    ASSERT_EQ(build.Run(), 0);
    DiscInfo back;
    ASSERT_EQ(back.ReadFrom(build.arg.GetDiscInfoPath()), 0);
    EXPECT_EQ(back.GetScrambleStatus(), 3);
    // The file ends at title set 2, the highest one used. Its key value is zero, so CGMS 1 alone
    // shows: 1 << 6 = 0x40. The 0x55 in the record's key bytes does not belong in this file.
    EXPECT_EQ(ReadAll(build.dir.File("SMA3_TK.TXT")), "0000000000\r\n4000000000\r\n");
  }
  {
    // Without a disc key name or status 3 the sectors stay unmarked although CP_SEC is 1: byte 0
    // is 0xB0, without 0x40 and 0x08, the title number is 0 and the pack's byte 20 is unchanged.
    Build build;
    FsListEntry& entry = build.Add("VTS_02_1.VOB", Vob({4}), 0, 1, 1, 3);
    entry.cgms[3] = 0x55;
    ASSERT_EQ(build.Run(), 0);
    const std::string out = build.Image();
    for (size_t s = 0; s < 4; ++s)
      EXPECT_EQ(Sector(out, kFull, s).substr(0, 6), std::string("\xB0\0\0\0\0\0", 6));
    EXPECT_EQ(Sector(out, kFull, 1).substr(6), Vob({4}).substr(kData, kData));
  }
}

TEST(MorphaneHeaders, TheRuleAloneInformsAt150) {
  filetest::MessageLog log;
  MMorphaneArg arg;
  // The name needs no file behind it, since the test stops after SetArgument and asks the rule
  // directly.
  arg.SetSourceImagePath(u"x");
  arg.SetPartialEncryption(1);
  CAppMorphaneCtrl ctrl;
  ASSERT_EQ(ctrl.SetArgument(&arg), 0);
  const uint8_t header[6] = {0xC8, 3, 0, 0, 0, 0};
  // The counter already stands at kMaxScrambled. Although the budget of 200 is not used up, the
  // answer is no, the counter stays put and the message appears.
  int32_t counter = 150;
  EXPECT_FALSE(ctrl.IsScrambled(200, counter, 1, header));
  EXPECT_EQ(counter, 150);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "I:The number of encrypted sectors exceeds 150 sectors.");
  // One below the limit, 149 is still under two thirds of 240, which is 160, so the even index 2
  // is marked as well.
  counter = 149;
  EXPECT_TRUE(ctrl.IsScrambled(240, counter, 2, header));
  const uint8_t noTitle[6] = {0xC8, 0, 0, 0, 0, 0};
  EXPECT_FALSE(ctrl.IsScrambled(240, counter, 2, noTitle));
}

TEST(MorphaneMends, UnreadableDiscInformationFailsWithoutADestination) {
  Build build;
  build.Add("VIDEO_TS.IFO", filetest::Pattern(kData, 3), 0);
  // The list is valid, so the failure can come from the disc information alone. Run is avoided
  // because it would overwrite the bad file with a readable one.
  ASSERT_EQ(build.list.WriteCgmsInfo(build.arg.GetCgmsInfoPath()), 0);
  const std::string bad = "#DISCINFO 999\nstatus layout_done\n";
  WriteAll(build.dir.File("discinfo.ifo"), bad);
  EXPECT_LT(morphanemain(&build.arg), 0);
  EXPECT_EQ(ReadAll(build.dir.File("discinfo.ifo")), bad);
  EXPECT_FALSE(filetest::Exists(build.dir.File("DiscImage.dvd")));
}

TEST(MorphaneMends, SourcesGoOnlyAfterSuccess) {
  {
    Build build;
    // A record with number 1 is one whose source may be removed after conversion.
    build.Add("VTS_01_0.IFO", Vob({2}), 0).number = 1;
    build.Add("VTS_01_1.VOB", Vob({3}), 2).number = 1;
    build.Add("VTS_01_2.VOB", Vob({3}), 5).number = 1;
    build.arg.SetDeleteSources(1);
    ASSERT_EQ(build.list.WriteCgmsInfo(build.arg.GetCgmsInfoPath()), 0);
    ::unlink(build.dir.File("VTS_01_2.VOB").c_str());
    // The third source has been unlinked since Add wrote it. The run fails, so the entry does not
    // reach DeleteMarkedSources and the two remaining files must survive.
    EXPECT_EQ(build.Run(), -1);
    EXPECT_TRUE(filetest::Exists(build.dir.File("VTS_01_0.IFO")));
    EXPECT_TRUE(filetest::Exists(build.dir.File("VTS_01_1.VOB")));
  }
  {
    Build build;
    build.Add("VTS_01_0.IFO", Vob({2}), 0).number = 1;
    // This record is not marked with number 1, so its file must stay even though deletion is
    // switched on.
    build.Add("VTS_01_1.VOB", Vob({3}), 2);
    build.Add("VTS_01_2.VOB", Vob({3}), 5).number = 1;
    build.arg.SetDeleteSources(1);
    EXPECT_EQ(build.Run(), 0);
    EXPECT_FALSE(filetest::Exists(build.dir.File("VTS_01_0.IFO")));
    EXPECT_TRUE(filetest::Exists(build.dir.File("VTS_01_1.VOB")));
    EXPECT_FALSE(filetest::Exists(build.dir.File("VTS_01_2.VOB")));
  }
}

TEST(MorphaneMends, DestinationNamingAReadFileIsRefused) {
  for (const char* name : {"VIDEO_TS.IFO", "cgmsinfo.lst", "discinfo.ifo"}) {
    SCOPED_TRACE(name);
    filetest::MessageLog log;
    Build build;
    const std::string content = filetest::Pattern(kData, 9);
    build.Add("VIDEO_TS.IFO", content, 0);
    // The extra "/./" makes the path text differ from the listed one while naming the same file,
    // so comparing strings would not be enough to refuse it.
    build.arg.SetDestinationPath(MString::FromUtf8(build.dir.Path() + "/./" + name).c_str());
    EXPECT_EQ(build.Run(), -1);
    // The refusal has to come before the destination is created, because creating it would destroy
    // the source's content.
    EXPECT_EQ(ReadAll(build.dir.File("VIDEO_TS.IFO")), content);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages.back().find(name), std::string::npos);
  }
}

}  // namespace
