// The video manager's tables: VMGI_MAT (fresh record, first-play chain,
// the fields the upload sets, the dump and failed writes), TT_SRPT,
// PTL_MAIT and VTS_ATRT, each byte for byte.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "support/VmgBuilder.h"

namespace {

using gentest::Be16;
using gentest::Be32;

// Builds each video manager table from small hand-made values, writes it to an in-memory file and
// compares the bytes, the dump and the error messages with what is expected. Tables that need the
// run get it from the fixture's owner through CopyCommon or a gentest helper, and so share its
// layout log. A table is filled first, then has its addresses set where the test checks them, and
// is then written, because the written bytes hold those addresses. Failure tests set failAt to the
// number of the write that shall fail, counted from 1, and compare the collected messages word for
// word.
struct VmgTablesTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  CDvdGenFilesCommon owner;
  void SetUp() override { owner.SetRun(&run); }
};

std::string FreshRecord() {
  std::string expected(1024, '\0');
  expected.replace(0, 12, "DVDVIDEO-VMG");
  expected[0x21] = 0x11;
  expected[0x3F] = 1;
  expected.replace(0x80, 4, std::string("\x00\x00\x03\xff", 4));
  expected[0x155] = 1;
  return expected;
}

// The size is the 1024-byte record plus the first-play chain. A chain takes 236 bytes for PGC_GI
// and, when it has commands, an 8-byte command table header and 8 bytes per command: three
// commands give 236 + 8 + 24 = 268.
TEST_F(VmgTablesTest, ManagementTableSizesWithAndWithoutFirstPlay) {
  struct Case {
    int commands;  // -1: no first-play chain
    int size;
    unsigned matEa;
    unsigned fpSa;
    // The size rounded up to whole 2048-byte sectors: 1024 + 268 = 1292 bytes fill one sector,
    // 1024 + 1204 = 2228 bytes need two.
    size_t written;
  };
  const Case cases[] = {
      {-1, 1024, 0x3FF, 0, 2048},
      {0, 1024 + 236, 1024 + 236 - 1, 0x400, 2048},
      {3, 1024 + 268, 1024 + 268 - 1, 0x400, 2048},
      {120, 1024 + 244 + 960, 1024 + 244 + 960 - 1, 0x400, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    C_VmgInfoMgrTab table;
    table.CopyCommon(owner);
    // A chain without commands is not the same as no chain: 0 still adds 236 bytes and a start
    // address, -1 adds neither.
    if (c.commands >= 0) {
      table.SetFirstPlay(gentest::FirstPlayChain(
          owner, std::vector<gentest::Command>(static_cast<size_t>(c.commands), {0x30, 0x02, 0, 0, 0, 1})));
    }
    EXPECT_EQ(table.GetSize(), c.size);
    // Enters the end address at 0x80 and the chain's start at 0x84, so it has to run after the
    // chain is set and before the write.
    EXPECT_EQ(table.SetFirstPlayAddress(), 0);
    gentest::MemoryFile file;
    EXPECT_EQ(table.Write(file), static_cast<int>(c.written));
    // Stops here on a short file, because the offsets and substrings below rely on this length.
    ASSERT_EQ(file.bytes.size(), c.written);
    EXPECT_EQ(Be32(file.bytes, 0x80), c.matEa);
    EXPECT_EQ(Be32(file.bytes, 0x84), c.fpSa);
    if (c.commands < 0) {
      EXPECT_EQ(file.bytes.substr(0, 1024), FreshRecord());
      EXPECT_EQ(file.bytes.substr(1024), std::string(1024, '\0'));
    } else {
      // The command table follows PGC_GI when there are commands.
      EXPECT_EQ(Be16(file.bytes, 1024 + 0xE4), c.commands > 0 ? 0xECu : 0u);
      // Everything from the end of the tables to the sector boundary is zero padding.
      EXPECT_EQ(file.bytes.substr(static_cast<size_t>(c.size)), std::string(c.written - c.size, '\0'));
    }
  }
}

TEST_F(VmgTablesTest, FieldsTheUploadSets) {
  C_VmgInfoMgrTab table;
  // Regions: 1 bars, 0 allows, anything else leaves the bit.
  table.SetRegionCodes({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(table.GetRegionMask(), 0);
  // Region n is bit n - 1 of the mask, so the eighth entry gives 0x80.
  table.SetRegionCodes({0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(table.GetRegionMask(), 0x80);
  // Builds on the call before: the first entry adds 0x01, and the 2 for region 8 leaves 0x80
  // standing, which makes 0x81.
  table.SetRegionCodes({1, 2, 2, 2, 2, 2, 2, 2});
  EXPECT_EQ(table.GetRegionMask(), 0x81);
  // ADP_ID from the adaptation value.
  for (const auto& [value, bits] : {std::pair{0, 0u}, std::pair{1, 1u}, std::pair{2, 0u}}) {
    EXPECT_EQ(table.SetAdaptation(value), 0);
    table.ApplyAdaptation();
    // The value 2 comes after 1 on the same table, so its 0 also shows that the earlier bit is
    // cleared.
    EXPECT_EQ(table.GetField16(C_VmgInfoMgrTab::kAdpId), bits) << value;
  }
  table.SetVolumeInfo(2, 1, 1);
  // Two 16-bit fields read as one: the number of volumes, 2, in the high half and this volume's
  // number, 1, in the low half.
  EXPECT_EQ(table.GetField32(C_VmgInfoMgrTab::kVolumes), 0x00020001u);
  EXPECT_EQ(table.GetImage()[C_VmgInfoMgrTab::kSide], 1);
  table.SetVolumeInfo(1, 1, 7);
  // A side of 7 is stored as 0; it does not leave the 1 of the call before.
  EXPECT_EQ(table.GetImage()[C_VmgInfoMgrTab::kSide], 0);
  // Provider ID cut at 32 characters, a shorter text zero-filled behind it.
  table.SetProviderId(std::string(40, 'P'));
  // Reads 33 bytes, one more than the field has, to see that the 40 characters did not run into
  // the position code at 0x60.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetImage() + 0x40), 33),
            std::string(32, 'P') + '\0');
  table.SetProviderId("QUILL");
  // The field was full of P before, so the zeros show that a shorter text also clears the old
  // rest.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetImage() + 0x40), 32),
            "QUILL" + std::string(27, '\0'));
  table.SetPosCode("123456789");
  // The position code field holds 8 characters; the ninth is dropped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetImage() + 0x60), 8), "12345678");
  // The disc key from the first 12 characters of its text.
  for (const auto& [text, key] : {std::pair{"12345678901234", 123456789012LL}, std::pair{"-42", -42LL},
                                  std::pair{"key", 0LL}, std::pair{"", 0LL}, std::pair{"12ab", 0LL}}) {
    table.SetDiscKeyText(text);
    // Text that is not a number as a whole gives 0: "12ab" does not yield 12.
    EXPECT_EQ(*table.GetDiscKey(), key) << text;
  }
  table.SetCopyManagement(1, 2, 3);
  EXPECT_EQ(table.GetCpm(), 1);
  EXPECT_EQ(table.GetCpSec(), 2);
  EXPECT_EQ(table.GetCgms(), 3);
  table.SetVtsCount(3);
  EXPECT_EQ(table.GetField16(C_VmgInfoMgrTab::kVtsNs), 3u);
  // A 32-bit field at 1022 would cover bytes 1022 to 1025, while the record ends at 1023.
  table.SetField32(1022, 5);  // beyond the record: ignored
  EXPECT_EQ(table.GetField16(1022), 0u);
}

TEST_F(VmgTablesTest, ManagementTableDump) {
  const std::string log = folder.File("layout.log");
  // The log has to be open on the shared run before the write, since the write produces the dump,
  // and closed before the file is read back.
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  C_VmgInfoMgrTab table;
  table.CopyCommon(owner);
  // Address fields are set directly, without a layout, to give the dump known numbers. VTS_Ns 1,
  // VMGM_SPST_Ns 1 and VMGI_MAT_EA 1023 in the expected text come from the fresh record.
  table.SetField32(C_VmgInfoMgrTab::kVmgEa, 223);
  table.SetField32(C_VmgInfoMgrTab::kVmgiEa, 3);
  table.SetField32(C_VmgInfoMgrTab::kTtSrptSa, 1);
  table.SetProviderId("QUILL");
  gentest::MemoryFile file;
  ASSERT_EQ(table.Write(file), 2048);
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  const std::string expected =
      "Video Manager Information Management Table: size=1024\n"
      "    VMG_EA: 223 (0x000000df)\n"
      "    VMGI_EA: 3 (0x00000003)\n"
      "    VMGI_MAT_EA: 1023\n"
      "    FP_PGCI_SA: 0\n"
      "    VMGM_VOBS_SA: 0\n"
      "    TT_SRPT_SA: 1\n"
      "    VMGM_PGCI_UT_SA: 0\n"
      "    PTL_MAIT_SA: 0\n"
      "    VTS_ATRT_SA: 0\n"
      "    TXTDT_MG_SA: 0\n"
      "    VMGM_C_ADT_SA: 0\n"
      "    VMGM_VOBU_ADMAP_SA: 0\n"
      "\tVMG_ID: DVDVIDEO-VMG\n"
      "\tVERN: 0x0011\n"
      "\tVMG_CAT: 0x00000000\n"
      "\tVLMS_ID: 0x00000000 0x00000000\n"
      "\tADP_ID: 0x0000\n"
      "\tVTS_Ns: 1\n"
      "\tPVR_ID: QUILL\n"
      "\tPOS_CD: \n"
      "\tVMGM_V_ATR: 0x0000\n"
      "\tVMGM_AST_Ns: 0, VMGM_AST_ATR: 00 00 00 00 00 00 00 00\n"
      "\tVMGM_SPST_Ns: 1, VMGM_SPST_ATR: 0000 0000 0000\n";
  const size_t start = text.find("Video Manager");
  ASSERT_NE(start, std::string::npos);
  // The comparison starts at the table's title, so log text before it does not matter, but it runs
  // to the end of the file, so nothing may follow the dump.
  EXPECT_EQ(text.substr(start), expected);
}

TEST_F(VmgTablesTest, ManagementTableFailedWrites) {
  struct Case {
    // Write 1 is the record. Write 2 is the chain's PGC_GI when there is a chain and the padding
    // when there is none.
    int failAt;
    bool firstPlay;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {1, false, {"E:Write failed. (VMGI_MAT, st=-1)\n"}},
      // The chain names its failing part, the record the chain.
      {2, true, {"E:Write failed. (FP_PGC:PGC_GI, st=-1)", "E:Write failed. (VMGI_MAT:FP_PGCI, st=-1)\n"}},
      {2, false, {"E:LayoutPutPad failed. (Padding)\n"}},
  };
  for (const Case& c : cases) {
    C_VmgInfoMgrTab table;
    if (c.firstPlay) table.SetFirstPlay(gentest::FirstPlayChain(table, {}));
    gentest::MemoryFile file;
    file.failAt = c.failAt;
    filetest::MessageLog messages;
    EXPECT_EQ(table.Write(file), -1) << c.messages.back();
    // The whole list is compared, so the order counts: the inner part reports before the table
    // that contains it.
    EXPECT_EQ(messages.messages, c.messages);
  }
}

// The table is an 8-byte header and 12 bytes per title. Three titles give 8 + 36 = 44 bytes with
// end address 43; an empty table is the header alone, with end address 7.
TEST_F(VmgTablesTest, TitleSearchPointers) {
  struct Case {
    std::vector<gentest::TitleSearchSpec> titles;
    unsigned count;
    unsigned end;
    size_t written;
  };
  const Case cases[] = {
      {{{1, 1, 3, 1, 0x41, 0x0100}, {1, 2, 1, 2, 0x00, 0}, {1, 3, 99, 9, 0x3F, 0xFFFF}}, 3, 43, 44},
      {{}, 0, 7, 8},
  };
  for (const Case& c : cases) {
    auto table = gentest::MakeTitles(owner, c.titles);
    EXPECT_EQ(table->GetSize(), static_cast<int>(c.written));
    // All titles here belong to title set 1, so each entry carries the address 50 itself as its
    // start sector.
    EXPECT_EQ(table->SetAddress(50), 0);
    gentest::MemoryFile file;
    EXPECT_EQ(table->Write(file), static_cast<int>(c.written));
    ASSERT_EQ(file.bytes.size(), c.written);
    EXPECT_EQ(Be16(file.bytes, 0), c.count);
    EXPECT_EQ(Be16(file.bytes, 2), 0u);
    EXPECT_EQ(Be32(file.bytes, 4), c.end);
    for (size_t i = 0; i < c.titles.size(); ++i) {
      const gentest::TitleSearchSpec& t = c.titles[i];
      const std::string entry = file.bytes.substr(8 + 12 * i, 12);
      // One entry in file order: type, angles, parts (16 bits), parental field (16 bits), title
      // set, title within the set, start sector (32 bits). The high byte of the parts can be a
      // plain 0 because no case has more than 99.
      const unsigned char expected[12] = {t.type,
                                          static_cast<unsigned char>(t.angles),
                                          0,
                                          static_cast<unsigned char>(t.ptts),
                                          static_cast<unsigned char>(t.parental >> 8),
                                          static_cast<unsigned char>(t.parental & 0xFF),
                                          static_cast<unsigned char>(t.vts),
                                          static_cast<unsigned char>(t.vtsTitle),
                                          0,
                                          0,
                                          0,
                                          50};
      EXPECT_EQ(entry, std::string(reinterpret_cast<const char*>(expected), 12)) << i;
    }
  }
  // A fresh table counts one title until the upload ends.
  C_TTTabInfo fresh;
  EXPECT_EQ(Be16(std::string(reinterpret_cast<const char*>(fresh.GetInfo()), 8), 0), 1u);
}

TEST_F(VmgTablesTest, TitleSetStartSectors) {
  auto table = gentest::MakeTitles(owner, {{1, 1}, {2, 1}, {2, 2}, {3, 1}});
  const std::vector<int> sizes = {1000, 2000, 500};
  // The callback gets the title set number counted from 1, hence the - 1 for the vector.
  table->SetVtsSectors([&](int vts) { return sizes[static_cast<size_t>(vts - 1)]; });
  ASSERT_EQ(table->SetAddress(50), 0);
  std::vector<unsigned> starts;
  for (C_TTSRP* entry = table->GetFirstEntry(); entry; entry = entry->Next())
    starts.push_back(entry->GetStartSector());
  // Each set starts where the one before it ends: 50, then 50 + 1000 = 1050 for both titles of set
  // 2, then 1050 + 2000 = 3050. The size of the last set moves no start.
  EXPECT_EQ(starts, (std::vector<unsigned>{50, 1050, 1050, 3050}));

  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  gentest::MemoryFile file;
  ASSERT_EQ(table->Write(file), 56);
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  EXPECT_NE(text.find("Title Search Pointer Table: num=4, size=8, total_size=56\n"
                      "   Type  Angle  PTT   Parental  VTS_num  Title_num    address\n"
                      "    0x00    1     1    0x0000       1         1        50 (0x32)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    0x00    1     1    0x0000       3         1        3050 (0xbea)\n"),
            std::string::npos);

  gentest::MemoryFile failing;
  failing.failAt = 3;
  filetest::MessageLog messages;
  EXPECT_EQ(table->Write(failing), -1);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Write failed. (TT_SRP)\n"});
}

TEST_F(VmgTablesTest, ParentalManagement) {
  auto table = gentest::MakeParental(owner, {"us", "de"}, 3);
  // Eight levels, each with a 16-bit field for the video manager and the three title sets: 8 * 4 *
  // 2 = 64 bytes.
  EXPECT_EQ(table->GetFirstCountry()->GetSize(), 64);
  // An 8-byte header, two 8-byte search pointers and two blocks of 64 bytes: 152.
  EXPECT_EQ(table->GetSize(), 152);
  ASSERT_EQ(table->SetAddress(), 0);
  gentest::MemoryFile file;
  EXPECT_EQ(table->Write(file), 152);
  const std::string& b = file.bytes;
  ASSERT_EQ(b.size(), 152u);
  EXPECT_EQ(Be16(b, 0), 2u);
  EXPECT_EQ(Be16(b, 2), 3u);
  EXPECT_EQ(Be32(b, 4), 151u);
  // The first block begins after the header and both pointers, at 24 (0x18), and the second 64
  // bytes later, at 88 (0x58). The strings need explicit lengths because they contain zero bytes.
  EXPECT_EQ(b.substr(8, 8), std::string("us\0\0\0\x18\0\0", 8));
  EXPECT_EQ(b.substr(16, 8), std::string("de\0\0\0\x58\0\0", 8));
  // Each PTL_MAI: the rows of levels 8 down to 1, four fields each.
  for (size_t country : {24u, 88u}) {
    for (int level = 8; level >= 1; --level) {
      const size_t row = country + static_cast<size_t>(8 - level) * 8;
      // Level L has the value 1 << (L + 7), so level 8 is 0x8000 and level 1 is 0x0100.
      for (size_t f = 0; f < 4; ++f) EXPECT_EQ(Be16(b, row + 2 * f), 1u << (level + 7)) << level;
    }
  }
  EXPECT_EQ(Be16(b, 24), 0x8000u);
  EXPECT_EQ(Be16(b, 24 + 56), 0x0100u);
  // Bits 0 give empty fields; missing title sets give 0.
  C_PtlMgrInfo country;
  country.SetTitleSetCount(2);
  // Bit numbers count from 1, so 11 sets 0x0400 and 0 sets nothing. The list names title set 1
  // alone, and title set 2 gets 0.
  country.SetLevelBits(3, 0, {11});
  EXPECT_EQ(country.GetRow(3), (std::vector<uint16_t>{0, 0x0400, 0}));
}

TEST_F(VmgTablesTest, ParentalManagementFailedWrites) {
  // With one country, write 1 is the header, 2 the search pointer, 3 the row of level 8 and 4 the
  // row of level 7.
  for (int failAt : {1, 2, 4}) {
    auto table = gentest::MakeParental(owner, {"us"}, 1);
    table->SetAddress();
    gentest::MemoryFile file;
    file.failAt = failAt;
    filetest::MessageLog messages;
    EXPECT_EQ(table->Write(file), -1) << failAt;
    ASSERT_EQ(messages.messages.size(), 1u);
    // Indexed by failAt, so places 0 and 3 are fillers that no round reads.
    const char* expected[] = {"", "E:Write failed. (PTL_MAITI), st=-1)\n",
                              "E:Write failed. (PTL_MAI_SRP, st=-1)", "",
                              "E:Write failed. (PTL_MAI [7], st=-1)\n"};
    EXPECT_EQ(messages.messages[0], expected[failAt]);
  }
}

TEST_F(VmgTablesTest, TitleSetAttributes) {
  C_VtsInfoMgrTab mat;
  mat.GetImage()[C_VtsInfoMgrTab::kVtsCat + 3] = 1;
  // A running pattern instead of zeros, so that bytes copied from a slightly wrong offset would
  // not match.
  for (int i = 0x100; i < 0x400; ++i) mat.GetImage()[i] = static_cast<unsigned char>(i * 7);
  mat.GetImage()[0x400] = 0xEE;  // beyond the copied bytes
  auto table = gentest::MakeAttributes(owner, {&mat});
  // Header 8, one pointer 4 and one record 776, which is its end address 4, the category 4 and 768
  // attribute bytes.
  EXPECT_EQ(table->GetSize(), 788);
  gentest::MemoryFile file;
  EXPECT_EQ(table->Write(file), 788);
  const std::string& b = file.bytes;
  ASSERT_EQ(b.size(), 788u);
  EXPECT_EQ(Be16(b, 0), 1u);
  EXPECT_EQ(Be32(b, 4), 787u);
  EXPECT_EQ(Be32(b, 8), 12u);
  // The record's own end address: 776 - 1 = 0x307.
  EXPECT_EQ(Be32(b, 12), 0x307u);
  EXPECT_EQ(Be32(b, 16), 1u);
  // The copy covers 0x100 up to 0x400, so the 0xEE placed at 0x400 must not appear.
  EXPECT_EQ(b.substr(20), std::string(reinterpret_cast<const char*>(mat.GetImage() + 0x100), 768));

  // Three records: pointers 20, 796, 1572.
  auto three = gentest::MakeAttributes(owner, {&mat, &mat, &mat});
  gentest::MemoryFile file3;
  // The first record follows the header and three pointers at 8 + 12 = 20, and each further one
  // lies 776 bytes on.
  EXPECT_EQ(three->Write(file3), 8 + 12 + 3 * 776);
  EXPECT_EQ(Be32(file3.bytes, 8), 20u);
  EXPECT_EQ(Be32(file3.bytes, 12), 796u);
  EXPECT_EQ(Be32(file3.bytes, 16), 1572u);
}

TEST_F(VmgTablesTest, TitleSetAttributeWithoutItsTable) {
  auto table = gentest::MakeAttributes(owner, {nullptr});
  C_VTSAtr& record = *table->GetFirstRecord();
  gentest::MemoryFile alone;
  filetest::MessageLog messages;
  EXPECT_EQ(record.Write(alone), -1);
  // The record checks for its table before it writes anything, so a refusal leaves no partial
  // record.
  EXPECT_TRUE(alone.bytes.empty());
  gentest::MemoryFile file;
  EXPECT_EQ(table->Write(file), -1);
  EXPECT_EQ(file.bytes.size(), 12u);  // header and pointer only
  // The record reports once when written alone and once more through the table, which then adds
  // its own message with the record's index, counted from 0.
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"E:VTS_ATR: VTSI_MAT is NULL???", "E:VTS_ATR: VTSI_MAT is NULL???",
                                      "E:Write failed. (ATR#0, st=-1)"}));
}

}  // namespace
