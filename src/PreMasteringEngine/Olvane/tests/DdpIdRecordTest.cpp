// The DDP identifier record: the golden bytes of each level on the record
// file, the setters' table, the list line, Print and the read back.
#include <gtest/gtest.h>

#include <string>

#include "DdpIdRecord.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "PremasterArgs.h"
#include "TextCodec.h"

namespace {

using ddptest::Wide;
using ddptest::Blanks;
using filetest::ReadAll;
using filetest::TempFolder;

// Compares the 128 bytes behind Cddp_ddpid with fixed text, both in memory and after a trip
// through a ddp_N.dat file. The type number given at construction picks the level text at the
// start of the record and the layout from byte 97 on, and some setters behave differently by
// level. Tests change a record through its setters and then look at the raw bytes, the list line
// or the printed fields, so a shifted offset shows up at once.
std::string Bytes(const Cddp_ddpid& record) { return std::string(record.GetData(), Cddp_ddpid::kSize); }

TEST(DdpId, NewRecordsOnTheirRecordFiles) {
  // The level text takes 8 bytes and the 79 blanks reach byte 86, so "DV" starts at 87 and the
  // shared part ends at 96. The last 31 bytes are blank for type 0; types 1 and 2 have a one-byte
  // sector mark at 97, then the scramble flag "00" at 98.
  const std::string shared = Blanks(79) + "DV1010IB00";
  const struct {
    int32_t type;
    std::string bytes;
  } cases[] = {
      {0, "DDP 2.00" + shared + Blanks(31)},
      {1, "DDP 2.10" + shared + " 00" + Blanks(28)},
      {2, "DDV 1.00" + shared + " 00" + Blanks(28)},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MDDPFormatArg arg;
    arg.SetPremasterType(c.type);
    Cddp_ddpid record(arg);
    EXPECT_EQ(record.WriteRecordFile(Wide(folder.Path()), 100 + c.type), 128);
    const std::string written = ReadAll(folder.Path() + "/ddp_" + std::to_string(100 + c.type) + ".dat");
    EXPECT_EQ(written.size(), 128u);
    EXPECT_EQ(written, c.bytes);
  }
}

TEST(DdpId, Setters) {
  using Setter = int32_t (Cddp_ddpid::*)(const char*);
  // Null, short and overlong texts are handled field by field: null blanks MID and BK but keeps
  // NSIDE, a short UPC is padded with blanks, and a short TYPE changes only the bytes it supplies,
  // giving "XZ". An overlong MID stops after its 48 bytes, so BK at 86 stays blank. MSS stays
  // blank on types 1 and 2 whatever is passed.
  const struct {
    const char* name;
    int32_t type;
    Setter setter;
    const char* text;
    size_t offset;
    std::string field;
  } cases[] = {
      {"MSS 2.00", 0, &Cddp_ddpid::SetMSS, "00000016", 21, "00000016"},
      {"MSS 2.10", 1, &Cddp_ddpid::SetMSS, "00000016", 21, Blanks(8)},
      {"MSS DDV", 2, &Cddp_ddpid::SetMSS, "00000016", 21, Blanks(8)},
      {"MID AB", 0, &Cddp_ddpid::SetMID, "AB", 38, "AB" + Blanks(46)},
      {"MID empty", 0, &Cddp_ddpid::SetMID, "", 38, Blanks(48)},
      {"MID null", 0, &Cddp_ddpid::SetMID, nullptr, 38, Blanks(48)},
      {"MID long", 0, &Cddp_ddpid::SetMID, "0123456789012345678901234567890123456789012345678901234", 38,
       "012345678901234567890123456789012345678901234567 D"},
      {"NSIDE null keeps", 0, &Cddp_ddpid::SetNSIDE, nullptr, 89, "Z"},
      {"NSIDE 2", 0, &Cddp_ddpid::SetNSIDE, "2", 89, "2"},
      {"BK null blanks", 0, &Cddp_ddpid::SetBK, nullptr, 86, " D"},
      {"UPC short", 0, &Cddp_ddpid::SetUPC, "123", 8, "123" + Blanks(10)},
      {"TYPE short keeps rest", 0, &Cddp_ddpid::SetTYPE, "X", 87, "XZ"},
      {"DIR", 1, &Cddp_ddpid::SetDIR, "O", 93, "O"},
      {"DSIZE", 2, &Cddp_ddpid::SetDSIZE, "A", 94, "A"},
      {"TXT 2.00", 0, &Cddp_ddpid::SetTXT, "HELLO", 97, "  HELLO" + std::string(24, 'Z')},
      {"TXT 2.10", 1, &Cddp_ddpid::SetTXT, "HELLO", 97, " 00" + Blanks(28)},
      {"sector mark any level", 0, &Cddp_ddpid::SetSectorMark, "V", 97, "V "},
      {"scramble flag", 1, &Cddp_ddpid::SetScrambleFlag, "01", 97, " 01  "},
      {"region code", 1, &Cddp_ddpid::SetRegionCode, "FE", 97, " 00FE "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cddp_ddpid record(c.type);
    // Every field starts from a non-blank character, so that blanking shows.
    (record.*c.setter)("ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ");
    // This second call is the one under test; it works on a field that the call above has filled
    // with Z where the level allows it. For TXT on type 0 that leaves 24 Z after "HELLO", because
    // the field is 29 bytes from offset 99 and a short text keeps the rest.
    EXPECT_EQ((record.*c.setter)(c.text), 0);
    EXPECT_EQ(Bytes(record).substr(c.offset, c.field.size()), c.field);
  }
}

TEST(DdpId, TxtOnALaterLevelBlanksOnlyTheReservedBytes) {
  Cddp_ddpid record(1);
  record.SetSectorMark("V");
  record.SetScrambleFlag("01");
  record.SetRegionCode("FE");
  Cddp_ddpid dirty(1);
  dirty.SetSectorMark("V");
  dirty.SetScrambleFlag("01");
  dirty.SetRegionCode("FE");
  // On type 1 the text itself is dropped. Bytes 97 to 101 hold the mark, flag and region code and
  // must survive the call, which may only blank the 26 bytes from 102 on.
  dirty.SetTXT("");
  EXPECT_EQ(Bytes(dirty), Bytes(record));
  dirty.SetTXT("anything");
  EXPECT_EQ(Bytes(dirty).substr(97, 5), "V01FE");
  EXPECT_EQ(Bytes(dirty).substr(102), Blanks(26));
}

TEST(DdpId, ListLineIsTheSameAtEveryLevel) {
  for (int32_t type : {0, 1, 2}) {
    Cddp_ddpid record(type);
    char16_t line[CddpType::kListLineCapacity] = {};
    // The length counts the newline: 10 characters up to the opening quote, 20 for the quoted path
    // and 11 for the two sizes with their spacing and line end, 41 in total.
    EXPECT_EQ(record.MakeListLine(line, u"/d/out", 101), 41);
    EXPECT_EQ(std::u16string(line), u"DDPID  0  \"/d/out/ddp_101.dat\"  128  128\n");
  }
}

TEST(DdpId, PrintUsesTheDdp200Labels) {
  Cddp_ddpid record(1);
  record.SetSectorMark("V");
  testing::internal::CaptureStdout();
  record.Print();
  // Print cuts bytes 97 to 127 as on type 0, whatever the level. SIZ therefore shows "V0", the
  // sector mark plus the first digit of the scramble flag, and TXT starts with the flag's second
  // digit.
  const std::string expected = "DDPID : \nDDPID :  DDP 2.10\nUPC   :  " + Blanks(13) +
                               "\nMSS   :  " + Blanks(8) + "\nMSL   :  " + Blanks(8) +
                               "\nMED   :   \nMID   :  " + Blanks(48) +
                               "\nBK    :   \nTYPE  :  DV\nNSIDE :  1\nSIDE  :  0\nNLAYER:  1\nLAYER :  0\n"
                               "DIR   :  I\nDSIZE :  B\nSSCRST:  0\nSSCRMD:  0\nSIZ   :  V0\nTXT   :  0" +
                               Blanks(28) + "\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(DdpId, ReadBackAndFailures) {
  TempFolder folder;
  Cddp_ddpid written(0);
  written.SetMID("DISC");
  ASSERT_EQ(written.WriteRecordFile(Wide(folder.Path()), 5), 128);
  // The reader is built with another type on purpose: the bytes read replace the whole record,
  // level text included.
  Cddp_ddpid read(1);
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 5), 128);
  EXPECT_EQ(Bytes(read), Bytes(written));

  testing::internal::CaptureStdout();
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 6), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Open DDP file failed. (File: " + folder.Path() + "/ddp_6.dat)\n");
  // A failed read does not keep the old contents; the record is left as 128 zero bytes.
  EXPECT_EQ(Bytes(read), std::string(128, '\0'));

  testing::internal::CaptureStdout();
  read.Print();
  const std::string printed = testing::internal::GetCapturedStdout();
  // Zeroed fields print as empty, since a field is cut at its first zero byte: the title takes 9
  // characters and the two fields 10 each, 29 in total.
  EXPECT_EQ(printed.substr(0, 29), "DDPID : \nDDPID :  \nUPC   :  \n");

  EXPECT_LT(written.WriteRecordFile(Wide(folder.Path() + "/missing/folder"), 7), 0);
}

}  // namespace
