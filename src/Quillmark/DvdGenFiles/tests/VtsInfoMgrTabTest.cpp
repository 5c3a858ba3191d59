// The title set's management table: a fresh record's bytes, fields set
// through the image, the layout-log dump and a failed write.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "VtsInfoMgrTab.h"

namespace {

// The table is declared after the run it is attached to, so it is destroyed first and never
// outlives that run.
struct VtsInfoMgrTabTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VtsInfoMgrTab table;
  void SetUp() override { table.SetRun(&run); }
};

TEST_F(VtsInfoMgrTabTest, FreshRecordFillsItsSectorWithoutPadding) {
  EXPECT_EQ(table.GetSize(), 2048);
  gentest::MemoryFile file;
  EXPECT_EQ(table.Write(file), 0);
  ASSERT_EQ(file.bytes.size(), 2048u);
  EXPECT_EQ(file.writes, 1);
  // Only five bytes of a fresh record are not zero: 0x11 at 0x21, and the big-endian number 0x7ff
  // at 0x80, which is 2047, the offset of the record's last byte.
  std::string expected(2048, '\0');
  expected[0x21] = 0x11;
  // The explicit length keeps the leading zero bytes, which would otherwise end the string at
  // once.
  expected.replace(0x80, 4, std::string("\x00\x00\x07\xff", 4));
  EXPECT_EQ(file.bytes, expected);
}

TEST_F(VtsInfoMgrTabTest, FieldsAndTheirDump) {
  const std::string log = folder.File("layout.log");
  ASSERT_EQ(OpenLayoutLog(run.layoutLog, log, CLayoutLog::kModeFile), 0);
  // Each address a distinct value, written big-endian at its offset.
  const int offsets[] = {
      C_VtsInfoMgrTab::kVtsPttSrptSa, C_VtsInfoMgrTab::kVtsPgcitSa,     C_VtsInfoMgrTab::kVtsmPgciUtSa,
      C_VtsInfoMgrTab::kVtsTmaptSa,   C_VtsInfoMgrTab::kVtsmCAdtSa,     C_VtsInfoMgrTab::kVtsmVobuAdmapSa,
      C_VtsInfoMgrTab::kVtsCAdtSa,    C_VtsInfoMgrTab::kVtsVobuAdmapSa, C_VtsInfoMgrTab::kVtsmVobsSa,
      C_VtsInfoMgrTab::kVtsttVobsSa,  C_VtsInfoMgrTab::kVtsiEa,         C_VtsInfoMgrTab::kVtsEa};
  // The values run from 1 to 12 in the order of the offsets. The last one, for kVtsEa, is then
  // replaced by 0x12345 so that one address fills more than a single byte.
  uint32_t value = 1;
  for (int offset : offsets) table.SetField32(offset, value++);
  table.SetField32(C_VtsInfoMgrTab::kVtsEa, 0x12345);
  // Four bytes at 2046 would reach up to 2049, two past the end of the 2048-byte record.
  table.SetField32(2046, 7);  // beyond the record: ignored
  // Attributes are six bytes each, so this is the last byte of the 32nd entry: 6 * 31 + 5 = 191
  // bytes into the array.
  table.GetImage()[C_VtsInfoMgrTab::kVtsSpstAtr + 6 * 31 + 5] = 0xAB;
  gentest::MemoryFile file;
  ASSERT_EQ(table.Write(file), 0);
  value = 1;
  for (int offset : offsets) {
    if (offset != C_VtsInfoMgrTab::kVtsEa) {
      EXPECT_EQ(gentest::Be32(file.bytes, offset), value) << offset;
    }
    // The count advances for the skipped offset too, which keeps value and offset in step with the
    // loop that set them.
    ++value;
  }
  EXPECT_EQ(gentest::Be32(file.bytes, C_VtsInfoMgrTab::kVtsEa), 0x12345u);
  EXPECT_EQ(gentest::Be16(file.bytes, 2046), 0u);
  // The log is closed before it is read back, so the text compared is the finished file.
  CloseLayoutLog(run.layoutLog);
  const std::string text = filetest::ReadAll(log);
  const std::string head =
      "Video Title Set Information Management Table: size=2048\n"
      "    VTS_PTT_SRPT_SA: 1\n"
      "    VTS_PGCIT_SA: 2\n"
      "    VTSM_PGCI_UT_SA: 3\n"
      "    VTS_TMAPT: 4\n"
      "    VTSM_C_ADT_SA: 5\n"
      "    VTSM_VOBU_ADMAP_SA: 6\n"
      "    VTS_C_ADT_SA: 7\n"
      "    VTS_VOBU_ADMMAP_SA: 8\n"
      "    VTSM_VOBS_SA: 9\n"
      "    VTSTT_VOBS_SA: 10\n"
      "    VTSI_EA: 11 (0x0000000b)\n"
      "    VTS_EA: 74565 (0x00012345)\n"
      "\tVTRN: 0x0011\n";
  // The dump is searched for rather than expected at offset 0, so text ahead of it in the log does
  // not matter.
  const size_t start = text.find("Video Title Set");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(text.substr(start, head.size()), head);
  // The dump ends with the last sub-picture attribute.
  const std::string last = "\tVTS_SPST_ATR32: 00 00 00 00 00 ab\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST_F(VtsInfoMgrTabTest, FailedWrite) {
  gentest::MemoryFile file;
  // The record goes out in a single write, so failing the first one fails the whole call.
  file.failAt = 1;
  filetest::MessageLog messages;
  EXPECT_EQ(table.Write(file), -1);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Write failed. (VTSI_MAT, st=-1)"});
}

}  // namespace
