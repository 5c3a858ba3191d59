// The disc-image entry: its dump-list lines with their three endings, the
// missing image, the total size and the limit on part files.
#include <gtest/gtest.h>

#include <string>

#include "DdpDiscImage.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "TextCodec.h"

namespace {

using ddptest::Wide;
using filetest::Exists;
using filetest::MessageLog;
using filetest::TempFolder;
using filetest::WriteAll;

// Runs Cddp_disc on small files in a temporary folder and compares its dump-list text and status
// codes exactly. Files are added to the disc, block size and sectors are set on the disc as a
// whole, and MakeListLine turns that state into one line per file in the caller's buffer. It
// returns the length of the text in the buffer, or -1 when a file is not found.
std::u16string U16(const std::string& text) { return TextCodec::FromUtf8(text); }

TEST(DdpDiscImage, LineEndings) {
  TempFolder folder;
  const std::string path = folder.Path() + "/image.img";
  WriteAll(path, std::string(4108, 'x'));
  const std::u16string head = u"DISC1  0  \"" + U16(path) + u"\"  4108  ";
  // Zero stands for an unset sector, but a zero start is left out only when the end is zero too: 0
  // and 143443 give "   0  143443", 16 and 0 give "   16", and 0 and 0 leave one blank before the
  // newline.
  const struct {
    const char* name;
    int32_t blockSize;
    int32_t start;
    int32_t end;
    std::u16string line;
  } cases[] = {
      {"start and end", 32768, 0, 143443, head + u"32768   0  143443\n"},
      {"start only", 32864, 16, 0, head + u"32864   16\n"},
      {"neither", 32768, 0, 0, head + u"32768 \n"},
      {"both set", 32864, 16, 99, head + u"32864   16  99\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cddp_disc disc;
    EXPECT_EQ(disc.GetBlockSize(), 32768);
    disc.AddFile(Wide(path));
    disc.SetBlockSize(c.blockSize);
    disc.SetStartSector(c.start);
    disc.SetEndSector(c.end);
    char16_t line[CddpType::kListLineCapacity] = {};
    EXPECT_EQ(disc.MakeListLine(line, u"", 0), static_cast<int32_t>(c.line.size()));
    EXPECT_EQ(std::u16string(line), c.line);
  }
}

TEST(DdpDiscImage, EmptyPathAndNothingWritten) {
  TempFolder folder;
  MessageLog log;
  Cddp_disc disc;
  disc.AddFile(u"");
  char16_t cleared[CddpType::kListLineCapacity] = {};
  EXPECT_EQ(disc.MakeListLine(cleared, u"", 0), 0);
  char16_t held[CddpType::kListLineCapacity] = {u'a', u'b', u'c'};
  // An empty path adds no text and is no error, so the result is the length of what the buffer
  // already held: 3 for "abc", 0 for the cleared one.
  EXPECT_EQ(disc.MakeListLine(held, u"", 0), 3);
  EXPECT_EQ(std::u16string(held), u"abc");
  EXPECT_TRUE(log.messages.empty());

  EXPECT_EQ(disc.WriteRecordFile(Wide(folder.Path()), 8), 0);
  EXPECT_FALSE(Exists(folder.Path() + "/ddp_8.dat"));
}

TEST(DdpDiscImage, MissingImage) {
  TempFolder folder;
  const std::string path = folder.Path() + "/gone.img";
  MessageLog log;
  Cddp_disc disc;
  disc.AddFile(Wide(path));
  // The preset "q" shows that a failed call leaves the buffer as it was.
  char16_t line[CddpType::kListLineCapacity] = {u'q'};
  EXPECT_EQ(disc.MakeListLine(line, u"", 0), -1);
  EXPECT_EQ(std::u16string(line), u"q");
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "E:File not found. (File: " + path + ")(st:-1)");
}

TEST(DdpDiscImage, TotalSize) {
  TempFolder folder;
  WriteAll(folder.Path() + "/a", std::string(10, 'a'));
  WriteAll(folder.Path() + "/b", std::string(20, 'b'));
  Cddp_disc disc;
  EXPECT_EQ(disc.GetTotalSize(), 0);
  disc.AddFile(Wide(folder.Path() + "/a"));
  disc.AddFile(Wide(folder.Path() + "/b"));
  EXPECT_EQ(disc.GetTotalSize(), 30);
  disc.AddFile(Wide(folder.Path() + "/c"));
  // One missing part turns the whole sum into -1; the 30 bytes found before it are not reported.
  EXPECT_EQ(disc.GetTotalSize(), -1);

  Cddp_disc withEmpty;
  withEmpty.AddFile(Wide(folder.Path() + "/a"));
  withEmpty.AddFile(u"");
  EXPECT_EQ(withEmpty.GetTotalSize(), -1);
}

TEST(DdpDiscImage, FurtherPartsAndTheLimit) {
  TempFolder folder;
  WriteAll(folder.Path() + "/p0", std::string(10, 'a'));
  WriteAll(folder.Path() + "/p1", std::string(20, 'b'));
  Cddp_disc disc;
  disc.SetStartSector(16);
  disc.AddFile(Wide(folder.Path() + "/p0"));
  disc.AddFile(Wide(folder.Path() + "/p1"));
  char16_t line[CddpType::kListLineCapacity] = {};
  // The start sector goes to the first part alone: p0 ends in 16, while p1 gets the ending without
  // sectors. The returned length covers both lines.
  const std::u16string expected = u"DISC1  0  \"" + U16(folder.Path()) + u"/p0\"  10  32768   16\n" +
                                  u"DISC1  1  \"" + U16(folder.Path()) + u"/p1\"  20  32768 \n";
  EXPECT_EQ(disc.MakeListLine(line, u"", 0), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(std::u16string(line), expected);

  Cddp_disc full;
  // The same name may fill every slot. The next call returns -1 and leaves the count at kMaxFiles.
  for (int32_t i = 0; i < Cddp_disc::kMaxFiles; ++i) ASSERT_EQ(full.AddFile(u"x"), 0);
  EXPECT_EQ(full.AddFile(u"y"), -1);
  EXPECT_EQ(full.GetFileCount(), Cddp_disc::kMaxFiles);
}

}  // namespace
