// The DDP map stream entry: the golden bytes of a new entry on its record
// file, the setters by level, the list line, Print and the failures.
#include <gtest/gtest.h>

#include <string>

#include "DdpMapStream.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "PremasterArgs.h"
#include "TextCodec.h"

namespace {

using ddptest::Wide;
using ddptest::Blanks;
using filetest::ReadAll;
using filetest::TempFolder;

// Checks the 128-byte Cddp_ddpms record by offset, from a new entry through its setters to the
// file and back. The type number matters to the numeric setters, which pad with blanks on type 0
// and with zeros on types 1 and 2, while a new entry has the same bytes for the three types.
// Written files are compared whole, and the printed text is compared in pieces around the fields
// of interest.
std::string Bytes(const Cddp_ddpms& record) { return std::string(record.GetData(), Cddp_ddpms::kSize); }

TEST(DdpMapStream, NewEntryOnItsRecordFile) {
  const std::string expected =
      "VVVMD2" + Blanks(8) + Blanks(6) + "16" + Blanks(49) + "017" + "LEADIN" + Blanks(11) + Blanks(37);
  ASSERT_EQ(expected.size(), 128u);
  TempFolder folder;
  for (int32_t type : {0, 1, 2}) {
    MDDPFormatArg arg;
    arg.SetPremasterType(type);
    Cddp_ddpms record(arg);
    EXPECT_EQ(record.GetDdpType(), type);
    // Each round writes to the same number, so the exact comparison also shows that an existing
    // file is replaced and not appended to.
    EXPECT_EQ(record.WriteRecordFile(Wide(folder.Path()), 102), 128);
    EXPECT_EQ(ReadAll(folder.Path() + "/ddp_102.dat"), expected);
  }
}

TEST(DdpMapStream, Setters) {
  // Several expected fields run one byte past the field, or start one before it, to show that the
  // neighbour stays blank. A number that is too wide keeps its leading digits: 123456789 becomes
  // "12345678" in the 8 bytes of DSS. Null blanks DSI but keeps DST.
  const struct {
    const char* name;
    int32_t type;
    void (*apply)(Cddp_ddpms&);
    size_t offset;
    std::string field;
  } cases[] = {
      {"DSL 2.00", 0, [](Cddp_ddpms& r) { r.SetDSL(16); }, 14, "      16"},
      {"DSL 2.10", 1, [](Cddp_ddpms& r) { r.SetDSL(16); }, 14, "00000016"},
      {"DSL DDV", 2, [](Cddp_ddpms& r) { r.SetDSL(16); }, 14, "00000016"},
      {"DSS 2.00", 0, [](Cddp_ddpms& r) { r.SetDSS(196608); }, 22, "  196608"},
      {"DSS 2.10", 1, [](Cddp_ddpms& r) { r.SetDSS(196608); }, 22, "00196608"},
      {"DSS too wide keeps 8", 0, [](Cddp_ddpms& r) { r.SetDSS(123456789); }, 22, "12345678 "},
      {"DSI MAIN.DAT", 0, [](Cddp_ddpms& r) { r.SetDSI("MAIN.DAT"); }, 74, "MAIN.DAT" + Blanks(9) + " "},
      {"DSI long", 0, [](Cddp_ddpms& r) { r.SetDSI("ABCDEFGHIJKLMNOPQRSTU"); }, 74, "ABCDEFGHIJKLMNOPQ "},
      {"DSI null", 0, [](Cddp_ddpms& r) { r.SetDSI(nullptr); }, 74, Blanks(18)},
      {"SSM 6", 0, [](Cddp_ddpms& r) { r.SetSSM(6); }, 40, "6 "},
      {"SSM text", 0, [](Cddp_ddpms& r) { r.SetSSM("1"); }, 40, "1 "},
      {"SCR 0", 1, [](Cddp_ddpms& r) { r.SetSCR(0); }, 40, " 0"},
      {"SCR text", 1, [](Cddp_ddpms& r) { r.SetSCR("0"); }, 40, " 0"},
      {"DST", 0, [](Cddp_ddpms& r) { r.SetDST("D0"); }, 4, "D0"},
      {"DST null keeps", 0, [](Cddp_ddpms& r) { r.SetDST(nullptr); }, 4, "D2"},
      {"CDM short", 0, [](Cddp_ddpms& r) { r.SetCDM("D"); }, 38, "D "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cddp_ddpms record(c.type);
    c.apply(record);
    EXPECT_EQ(Bytes(record).substr(c.offset, c.field.size()), c.field);
  }
}

TEST(DdpMapStream, ListLineAndPrint) {
  Cddp_ddpms record(0);
  char16_t line[CddpType::kListLineCapacity] = {};
  EXPECT_EQ(record.MakeListLine(line, u"/d/out", 102), 41);
  EXPECT_EQ(std::u16string(line), u"DDPMS  0  \"/d/out/ddp_102.dat\"  128  128\n");

  record.SetCDM("DV");
  testing::internal::CaptureStdout();
  record.Print();
  const std::string printed = testing::internal::GetCapturedStdout();
  // The 39 characters are the 9 of the title line, 14 for MPV, 12 for DST and the first 4 of the
  // DSP line.
  EXPECT_EQ(printed.substr(0, 39), "DDPMS : \nMPV   :  VVVM\nDST   :  D2\nDSP ");
  EXPECT_NE(printed.find("\nCDM   :  DV\n"), std::string::npos);
  EXPECT_NE(printed.find("\nDSI   :  LEADIN" + Blanks(11) + "\nNEW   :   \nPRE1NXT:      \nPAUSEADD:  "),
            std::string::npos);
  // The tail is 26 characters: a newline, the 9 of the label and its blank, 15 blanks of PAD and
  // the final newline.
  EXPECT_EQ(printed.substr(printed.size() - 26), "\nPAD   :  " + Blanks(15) + "\n");
}

TEST(DdpMapStream, ReadBackAndFailures) {
  TempFolder folder;
  Cddp_ddpms written(1);
  written.SetDSI("IMAGE.DAT");
  ASSERT_EQ(written.WriteRecordFile(Wide(folder.Path()), 4), 128);
  Cddp_ddpms read(0);
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 4), 128);
  // The reader started as type 0, yet it ends with the type 1 bytes, because reading replaces the
  // record as a whole.
  EXPECT_EQ(Bytes(read), Bytes(written));

  testing::internal::CaptureStdout();
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 9), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Open DDP file failed. (File: " + folder.Path() + "/ddp_9.dat)\n");
  // After the failed read the bytes are zero, not those of the successful read before it.
  EXPECT_EQ(Bytes(read), std::string(128, '\0'));

  EXPECT_EQ(written.WriteRecordFile(Wide(folder.Path() + "/missing"), 4), -1);
}

}  // namespace
