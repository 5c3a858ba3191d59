// The dump-list file entries of a MID premaster: their lines, the disc
// image's parts and sector fields, and entries whose file is missing.
#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "PMIDFile.h"

namespace {

using filetest::TempFolder;
using filetest::WriteAll;

// WriteDumpList reports the length of the text, or a negative status on failure; the optional
// result passes that on. The text is converted to UTF-8 so it can be compared with plain literals.
std::string Lines(CPMIDFile& entry, int* result = nullptr) {
  MString text;
  const int length = entry.WriteDumpList(text);
  if (result) *result = length;
  return text.ToUtf8();
}

TEST(PMIDFile, DiscImageLines) {
  TempFolder dir;
  // The parts get 1000, 2000 and 3000 bytes, so each size in the lines identifies its file and the
  // sum is 6000.
  for (int k = 0; k < 3; ++k)
    WriteAll(dir.File("part" + std::to_string(k)), std::string(1000 * (k + 1), 'x'));
  const std::string p0 = dir.File("part0"), p1 = dir.File("part1"), p2 = dir.File("part2");
  // The later parts carry no sector fields and end in a space before the newline, unlike the first
  // line.
  const std::string rest = "DISC1  1  \"" + p1 + "\"  2000  8192 \nDISC1  2  \"" + p2 + "\"  3000  8192 \n";
  struct Case {
    int32_t start, end;
    std::string firstEnd;
  };
  // A zero end is left out, but a zero start is still written when an end follows, since the end
  // would otherwise stand in the start's place.
  const Case cases[] = {
      {0, 0, "\n"}, {16, 0, "  16\n"}, {16, 5000, "  16  5000\n"}, {0, 5000, "  0  5000\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstEnd);
    CDiscFile disc;
    // A repeated SetPath adds a part instead of replacing the first, just as AddPart does; the
    // numbering follows the order of the calls.
    disc.SetPath(MString::FromUtf8(p0).c_str());
    disc.AddPart(MString::FromUtf8(p1));
    disc.SetPath(MString::FromUtf8(p2).c_str());
    disc.SetStartSector(c.start);
    disc.SetEndSector(c.end);
    int length = 0;
    const std::string text = Lines(disc, &length);
    EXPECT_EQ(text, "DISC1  0  \"" + p0 + "\"  1000  8192" + c.firstEnd + rest);
    // The length counts MString units, not UTF-8 bytes, hence the conversion back before
    // comparing.
    EXPECT_EQ(length, static_cast<int>(MString::FromUtf8(text).GetLength()));
    int64_t size = 0;
    EXPECT_EQ(disc.ComputeSize(size), 0);
    EXPECT_EQ(size, 6000);
  }
  CDiscFile emptied;
  emptied.SetPath(MString::FromUtf8(p0).c_str());
  // A null path removes the parts already added, and an entry without parts writes nothing.
  emptied.SetPath(nullptr);
  EXPECT_EQ(emptied.GetPartCount(), 0);
  EXPECT_EQ(Lines(emptied), "");
}

TEST(PMIDFile, OneLineEntriesAndMissingFiles) {
  TempFolder dir;
  WriteAll(dir.File("pmidinfo.0"), std::string(32768, '\0'));
  CPMIDFile mid;
  mid.SetPath(dir.Wide("pmidinfo.0").c_str());
  EXPECT_EQ(Lines(mid), "MID  0  \"" + dir.File("pmidinfo.0") + "\"  32768  8192 \n");
  CLeadinFile leadin;
  leadin.SetPath(dir.Wide("pmidinfo.0").c_str());
  EXPECT_EQ(Lines(leadin), "LEADIN  0  \"" + dir.File("pmidinfo.0") + "\"  32768  8192 \n");
  CPaddingFile padding;
  padding.SetPath(dir.Wide("pmidinfo.0").c_str());
  // The padding line has no space before its newline, unlike the two above.
  EXPECT_EQ(Lines(padding), "PADDING  0  \"" + dir.File("pmidinfo.0") + "\"  32768  8192\n");

  // A missing file: a negative status, no line and the message.
  filetest::MessageLog log;
  CLeadinFile missing;
  missing.SetPath(dir.Wide("leadin.dvd").c_str());
  int result = 0;
  EXPECT_EQ(Lines(missing, &result), "");
  EXPECT_LT(result, 0);
  EXPECT_EQ(log.messages,
            std::vector<std::string>{"E:File not found. (File:" + dir.File("leadin.dvd") + ", stat()=-1)\n"});
  // The first part exists and the second does not: no line may be written even for the good one.
  CDiscFile disc;
  disc.SetPath(dir.Wide("pmidinfo.0").c_str());
  disc.SetPath(dir.Wide("DiscImage.dvd").c_str());
  log.messages.clear();
  EXPECT_EQ(Lines(disc, &result), "");
  EXPECT_LT(result, 0);
  EXPECT_EQ(log.messages,
            std::vector<std::string>{"E:File not found. (File: " + dir.File("DiscImage.dvd") + ") (st:-1)"});
  int64_t size = 7;
  EXPECT_EQ(disc.ComputeSize(size), -1);
  // The 32768 bytes of the part that exists must not remain as a partial sum.
  EXPECT_EQ(disc.GetSize(), 0);
}

}  // namespace
