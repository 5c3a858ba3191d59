// The DDP record base and the lead-in entry: the shared read and field
// printer, the record file names and the lead-in's sizes and list line.
#include <gtest/gtest.h>

#include <string>

#include "DdpRecord.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "TextCodec.h"

namespace {

using ddptest::Wide;
using filetest::TempFolder;
using filetest::WriteAll;

// Covers what the record classes share and the one entry that points to an existing file.
// MakeDdpRecordFileName builds the ddp_N.dat path, PrintField writes one labelled line, and
// ReadRecordFile fills a caller's buffer and returns the byte count or -1. A plain CddpType
// answers 0 to the list, write and read-back calls. Cddp_leadin needs SetFileName first, since its
// sizes and list line come from that file.
TEST(DdpRecordBase, FileNameKeepsSeparatorAndPrintFieldCutsAtZero) {
  EXPECT_EQ(std::u16string(MakeDdpRecordFileName(u"/d/out", 15).c_str()), u"/d/out/ddp_15.dat");
  EXPECT_EQ(std::u16string(MakeDdpRecordFileName(u"/d/out/", 15).c_str()), u"/d/out//ddp_15.dat");

  testing::internal::CaptureStdout();
  CddpType::PrintField("DST   : ", "D2", 2);
  CddpType::PrintField("DDPID : ", nullptr, 8);
  // The five bytes have a zero in the middle, so only "AB" is printed. A null pointer prints the
  // label without the extra blank, and 300 characters are cut to 255.
  CddpType::PrintField("X : ", "AB\0CD", 5);
  std::string long300(300, 'x');
  CddpType::PrintField("L : ", long300.c_str(), 300);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DST   :  D2\nDDPID : \nX :  AB\nL :  " + std::string(255, 'x') + "\n");
}

TEST(DdpRecordBase, ReadRecordFileShortAndMissing) {
  TempFolder folder;
  const std::string path = folder.Path() + "/r.dat";
  WriteAll(path, std::string(100, 'a'));
  CddpType record;
  char buffer[128] = {};
  // A file shorter than the request is no error: 100 of 128 bytes are read, and the rest of the
  // zeroed buffer stays zero.
  EXPECT_EQ(record.ReadRecordFile(Wide(path), buffer, 128), 100);
  EXPECT_EQ(buffer[99], 'a');
  EXPECT_EQ(buffer[100], 0);

  char untouched[4] = {'q', 'q', 'q', 'q'};
  testing::internal::CaptureStdout();
  EXPECT_EQ(record.ReadRecordFile(Wide(folder.Path() + "/none.dat"), untouched, 4), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Open DDP file failed. (File: " + folder.Path() + "/none.dat)\n");
  // The buffer is not touched when the open fails, so callers must check for -1 before using it.
  EXPECT_EQ(untouched[0], 'q');

  char16_t line[CddpType::kListLineCapacity] = {u'z'};
  EXPECT_EQ(record.MakeListLine(line, u"/d", 1), 0);
  EXPECT_EQ(record.WriteRecordFile(u"/d", 1), 0);
  EXPECT_EQ(record.ReadBack(u"/d", 1), 0);
}

TEST(DdpLeadin, SizesAndListLine) {
  TempFolder folder;
  const std::string path = folder.Path() + "/leadin.dat";
  WriteAll(path, std::string(32768, '\0'));
  Cddp_leadin leadin;
  EXPECT_EQ(leadin.SetFileName(Wide(path)), 0);
  EXPECT_EQ(leadin.GetFileSize(), 32768);
  EXPECT_EQ(leadin.GetBlockLength(), 32768);
  EXPECT_EQ(leadin.GetRecordLength(), 2048);
  // The lead-in's data is already on disk, so the write call returns 0 where the identifier and
  // label records return their size.
  EXPECT_EQ(leadin.WriteRecordFile(Wide(folder.Path()), 3), 0);

  char16_t line[CddpType::kListLineCapacity] = {};
  const std::u16string expected = u"LEADIN  0  \"" + TextCodec::FromUtf8(path) + u"\"  32768  32768\n";
  // The line carries the path from SetFileName; the folder and number passed here do not appear in
  // it.
  EXPECT_EQ(leadin.MakeListLine(line, u"/ignored", 7), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(std::u16string(line), expected);
}

TEST(DdpLeadin, MissingFileGivesNegativeStatusAndNoLine) {
  TempFolder folder;
  Cddp_leadin leadin;
  leadin.SetFileName(Wide(folder.Path() + "/gone.dat"));
  EXPECT_LT(leadin.GetFileSize(), 0);
  EXPECT_LT(leadin.GetRecordLength(), 0);
  char16_t line[CddpType::kListLineCapacity] = {u'\0'};
  // The negative status has to be checked before the value is used as a length; the buffer stays
  // empty.
  EXPECT_LT(leadin.MakeListLine(line, u"/d", 1), 0);
  EXPECT_EQ(std::u16string(line), u"");
}

}  // namespace
