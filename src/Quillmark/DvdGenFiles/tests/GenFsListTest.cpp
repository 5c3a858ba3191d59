// The file-system list: header, UTF-16LE items, versions, private mode and
// a failing write; sector padding; the copy fields; the layout log banner
// and version texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "CopyManagement.h"
#include "GenFsList.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "VersionInfo.h"

namespace {

// Each test drives one writer by hand, then compares its whole output with literal text or with a
// byte count. Real files go into a temporary folder that the test reads back after closing the
// writer; failures come either from a path that cannot be opened or from a memory file told which
// write to refuse. Statuses are checked along with the messages that a message log collects, so a
// changed wording fails here as well.
constexpr char kIconv[] = "/usr/bin/iconv";

// The items of a list file after its 18-byte header, as UTF-8 through iconv.
std::string ItemsThroughIconv(const filetest::TempFolder& folder, const std::string& list) {
  const std::string bytes = filetest::ReadAll(list);
  // The header is one byte per character while the items take two, so it has to be cut off before
  // decoding. "# DVD_FSLIST 0200" and its line feed make the 18 bytes. On a shorter file substr
  // throws, which ends the test with an exception instead of a mismatch.
  filetest::WriteAll(folder.File("items.u16"), bytes.substr(18));
  int status = -1;
  const std::string text =
      filetest::RunAndCapture({kIconv, "-f", "UTF-16LE", "-t", "UTF-8", folder.File("items.u16")}, &status);
  // iconv exits with a nonzero status when the input stops in the middle of a character, so an
  // item with an odd number of bytes shows up here.
  EXPECT_EQ(status, 0);
  return text;
}

// The calls keep the order a list needs: open, flags, header, items, close. Only then is the file
// read back.
TEST(FsListTest, WritesHeaderAndUtf16Items) {
  QM_REQUIRE_JUDGE(filetest::Exists(kIconv), "iconv");
  filetest::TempFolder folder;
  const std::string path = folder.File("fslist.lst");
  C_FsList list;
  ASSERT_EQ(LayoutFOpenList(list, "/dvd/DVD", path), 0);
  LayoutFSetFlags(list, 2);
  ASSERT_EQ(LayoutFPutHeader(list), 0);
  ASSERT_EQ(AddVideoTsDirectory(list), 0);
  // A file item gives a positive result. The unknown kind 'q' gives 0 and leaves no line, which is
  // why the expected text has four lines and no "x". The last argument lands at the end of the
  // line, as "@+16" does.
  EXPECT_GT(LayoutFAddEntry(list, "VIDEO_TS\\VIDEO_TS.BUP", 'f', "", "@+16"), 0);
  EXPECT_EQ(LayoutFAddEntry(list, "VIDEO_TS\\x", 'q', "", ""), 0);
  LayoutFCloseList(list);
  const std::string bytes = filetest::ReadAll(path);
  EXPECT_EQ(bytes.substr(0, 18), "# DVD_FSLIST 0200\n");
  EXPECT_EQ(ItemsThroughIconv(folder, path),
            "d    \"/dvd/DVD/VIDEO_TS\"    \"\\VIDEO_TS\"   1  0000000000000000  \n"
            "d    \"/dvd/DVD/VIDEO_TS/.\"    \"\\VIDEO_TS\\.\"   1  0000000000000000  \n"
            "d    \"/dvd/DVD/VIDEO_TS/..\"    \"\\VIDEO_TS\\..\"   1  0000000000000000  \n"
            "f    \"/dvd/DVD/VIDEO_TS/VIDEO_TS.BUP\"    \"\\VIDEO_TS\\VIDEO_TS.BUP\"   1  "
            "0000000000000000  @+16\n");
  // The line feed is one UTF-16 unit.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\n\0", 2));
  // Only the file item is collected as a source; the three folder items and the refused one are
  // not.
  EXPECT_EQ(list.sourcePaths, std::vector<std::string>{"/dvd/DVD/VIDEO_TS/VIDEO_TS.BUP"});
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits; what remains is read and write for the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(C_FsList::GetVersion(path), 200);
}

TEST(FsListTest, VersionsOfOtherLists) {
  filetest::TempFolder folder;
  struct Case {
    const char* text;
    int version;
  };
  // A list without a header line counts as version 100. The number may follow a space or a tab,
  // and an empty file gives -2, which keeps it apart from the -1 of a missing file below.
  const Case cases[] = {{"f    \"a\"    \"\\a\"   1  0000000000000000  \n", 100},
                        {"# DVD_FSLIST 0200\n", 200},
                        {"# DVD_FSLIST\t0100\n", 100},
                        {"", -2}};
  for (const Case& c : cases) {
    filetest::WriteAll(folder.File("l.lst"), c.text);
    EXPECT_EQ(C_FsList::GetVersion(folder.File("l.lst")), c.version) << c.text;
  }
  filetest::MessageLog messages;
  EXPECT_EQ(C_FsList::GetVersion(folder.File("none.lst")), -1);
}

// An empty path stops before the file is opened and yields one message. A path in a missing folder
// yields two, first from the open and then from the caller. The empty first argument is shown as
// ".".
TEST(FsListTest, OpenFailuresReportBothErrors) {
  filetest::MessageLog messages;
  C_FsList list;
  EXPECT_EQ(LayoutFOpenList(list, "", ""), -1);
  EXPECT_EQ(LayoutFOpenList(list, "", "/nonexistent-folder/fslist.lst"), -1);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"E:Fail LayoutFOpenList(., )\n", "E:Fail to open fslist.lst\n",
                                      "E:Fail LayoutFOpenList(., /nonexistent-folder/fslist.lst)\n"}));
}

// The step writes the folder, "." and ".." with one write each, so k from 1 to 3 hits each item in
// turn.
TEST(FsListTest, FailedWriteAtEachItemStopsTheStep) {
  for (int k = 1; k <= 3; ++k) {
    filetest::MessageLog messages;
    C_FsList list;
    auto file = std::make_unique<gentest::MemoryFile>();
    file->failAt = k;
    // The list takes over the file here, so the test reaches its counter through list.file
    // afterwards.
    list.SetFile(std::move(file));
    EXPECT_EQ(AddVideoTsDirectory(list), -1) << k;
    // The refused write is counted too. A count equal to k proves that nothing was written after
    // the failure.
    EXPECT_EQ(static_cast<gentest::MemoryFile*>(list.file.get())->writes, k);
    EXPECT_EQ(messages.messages, std::vector<std::string>{"E:C_FsList:Write failed.\n"});
  }
}

TEST(LayoutPadTest, PadsToTheNextSector) {
  // The padding fills up to a multiple of 2048: 2049 needs 4096 - 2049 = 2047 bytes, 12 needs
  // 2036, and a size already on the boundary, 0 included, needs none.
  const std::pair<long long, size_t> cases[] = {{2048, 0}, {2049, 2047}, {0, 0}, {12, 2036}};
  for (const auto& [size, pad] : cases) {
    gentest::MemoryFile file;
    EXPECT_EQ(LayoutPutPad(file, size), static_cast<int>(pad));
    EXPECT_EQ(file.bytes, std::string(pad, '\0'));
  }
  filetest::MessageLog messages;
  gentest::MemoryFile failing;
  failing.failAt = 1;
  // Size 1 is chosen because it needs padding; a size on the boundary would leave nothing to write
  // and so nothing to fail.
  EXPECT_LT(LayoutPutPad(failing, 1), 0);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:LayoutPutPad failed. (Padding)\n"});
}

TEST(CopyManagementTest, CopyFields) {
  CCopyManagement open;
  EXPECT_EQ(open.GetTitleSetCopyField(), "0000000000000000,000000000000");
  CCopyManagement vmg;
  vmg.SetCpm(1);
  vmg.SetCpSec(1);
  vmg.SetCgms(3);
  // The second byte stays 00 although SetCpSec(1) was called; the title set field further down
  // does show it as 01.
  EXPECT_EQ(vmg.GetVmgCopyField(), "0100030000000000");
  CCopyManagement keyed;
  keyed.SetCpm(1);
  keyed.SetCpSec(1);
  keyed.SetCgms(2);
  keyed.SetTitleKeyText("0123456789");
  // The length decides how much is kept: 12 of the 15 characters. A length of 13 is refused and
  // leaves the earlier text in place.
  EXPECT_TRUE(keyed.SetKeyText("KEYNAME_1234XYZ", 12));
  EXPECT_FALSE(keyed.SetKeyText("x", 13));
  EXPECT_STREQ(keyed.GetKeyText(), "KEYNAME_1234");
  EXPECT_EQ(keyed.GetTitleSetCopyField(), "0101020123456789,KEYNAME_1234");
  // Length 0 removes the comma and everything after it, leaving the 16 digits.
  keyed.SetKeyText("", 0);
  EXPECT_EQ(keyed.GetTitleSetCopyField(), "0101020123456789");
  CCopyManagement negative;
  negative.SetCpm(-1);
  // A negative value is cut to its low byte, so -1 gives two digits, "ff", and the field keeps its
  // width.
  EXPECT_EQ(negative.GetVmgCopyField().substr(0, 6), "ff0000");
}

TEST(LayoutLogTest, BannerAndVersionTexts) {
  filetest::TempFolder folder;
  CLayoutLog log;
  EXPECT_EQ(OpenLayoutLog(log, "", 1), -1);
  ASSERT_EQ(OpenLayoutLog(log, folder.File("log.txt"), CLayoutLog::kModeFile), 0);
  WriteLayoutLogError(&log, "x\n");
  CloseLayoutLog(log);
  // Product and version are asked from the same class the expected banner is checked against, so
  // the text follows the build instead of being fixed here.
  std::string product, version;
  CVersionInfo info;
  EXPECT_TRUE(info.GetProductName(product));
  EXPECT_TRUE(info.GetFileVersion(version));
  EXPECT_EQ(filetest::ReadAll(folder.File("log.txt")),
            "##### Quillmark DVD Video Layout log file ##### \n"
            " Product: \"" +
                product + "\" \n Version: \"" + version +
                "\" \n############################################### \n\nError: x\n");
  EXPECT_NE(product.find("DvdGenFilesTests"), std::string::npos);
  struct Case {
    const char* text;
    const char* shown;
  };
  // Commas and dots both separate the four numbers, and the last is filled to four digits: 12
  // becomes 0012. A text with a single number is shown as "N/A".
  const Case cases[] = {{"2,7,0,12", "2.7.0.0012"}, {"1.2.3.4", "1.2.3.0004"}, {"7", "N/A"}};
  for (const Case& c : cases) {
    CVersionInfo parsed;
    parsed.SetVersionText(c.text);
    parsed.GetFileVersion(version);
    EXPECT_EQ(version, c.shown);
  }
  filetest::MessageLog messages;
  CLayoutLog failing;
  EXPECT_EQ(OpenLayoutLog(failing, "/nonexistent-folder/log.txt", 1), -1);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"E:Failed to open Logfile. (File: /nonexistent-folder/log.txt)\n"});
}

}  // namespace
