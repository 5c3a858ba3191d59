// The encoder's control script and unit assembly through subpic_cmp: the
// unit's header, padding, links and trailing byte, command bytes, delays in
// both television standards, result codes with the output file they leave,
// replacing an earlier unit only on success, the entry loaded by file name,
// and two threads encoding at once.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "MStringList.h"
#include "OverlexTestSupport.h"
#include "SharedLibrary.h"
#include "SpuEncoder.h"

using namespace overlextest;

namespace {

// The test framework makes a new fixture, and with it a new folder, for each test, so files of one
// test are not seen by another.
class SpuEncoderTest : public ::testing::Test {
 protected:
  // A picture of background lines, one of them (when given) starting with
  // a pattern pixel (3 coded bytes instead of 2).
  std::string Picture(const std::string& name, int width, int height, int patternLine = -1) {
    std::vector<int> codes(static_cast<size_t>(width) * height, 0);
    // The pattern pixel takes 4 bits and the rest of the line the 16-bit end code: 20 bits, hence
    // 3 bytes.
    if (patternLine >= 0) codes[static_cast<size_t>(patternLine) * width] = 1;
    const std::string path = folder.File(name);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(WriteBmp(path, FromCodes(width, height, codes)));
    return path;
  }

  int Encode(const std::vector<std::string>& lines) {
    MStringList script;
    FillScript(script, lines);
    return subpic_cmp(&script);
  }

  // Standard, picture, output, then the given sequence lines.
  std::vector<std::string> Script(const std::string& input, const std::string& output,
                                  const std::vector<std::string>& sequences) {
    // The picture and output lines come before the sequences because cmd_exe_time fails without a
    // loaded picture.
    std::vector<std::string> lines = {"TV_standard = NTSC\n", "input_file = \"" + input + "\"\n",
                                      "output_file = \"" + output + "\"\n"};
    lines.insert(lines.end(), sequences.begin(), sequences.end());
    return lines;
  }

  // Counts whatever lies directly in the folder, so that a left-over temporary file is noticed
  // without knowing its name.
  size_t FolderEntries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                             std::filesystem::directory_iterator()));
  }

  // Bytes 2 and 3 hold the table's offset, high byte first. The result runs to the end of the unit
  // and so includes a trailing 0xFF where there is one.
  static Bytes Table(const Bytes& unit) { return Bytes(unit.begin() + (unit[2] << 8 | unit[3]), unit.end()); }

  filetest::TempFolder folder;
  // The shortest complete display: one sequence, three lines. Tests below add to it, and one tells
  // it from the longer script by its length.
  const std::vector<std::string> kShow = {"cmd_exe_time = 00:00:00:00\n", "sta_dsp\n", "cmd_end\n"};
};

TEST_F(SpuEncoderTest, PaddingOrATrailingByteMakeTheUnitAMultipleOfFour) {
  // 50 background lines of 2 bytes: 100 bytes of pixel data.
  const std::string out = folder.File("u.sp");
  // 4 header bytes and 100 of pixel data reach 104. With 6 bytes of table that would be 110, so 2
  // padding bytes ahead of the table bring the unit to 112 and the table to offset 106.
  ASSERT_EQ(Encode(Script(Picture("a.bmp", 16, 50), out, kShow)), 0);
  Bytes unit = ReadBytes(out);
  ASSERT_EQ(unit.size(), 112u);
  EXPECT_EQ(Bytes(unit.begin(), unit.begin() + 4), (Bytes{0, 112, 0, 106}));
  EXPECT_EQ(Bytes(unit.begin() + 104, unit.begin() + 106), (Bytes{0, 0}));
  // Delay 0, a link to the sequence itself at 106, display start, end of commands.
  EXPECT_EQ(Table(unit), (Bytes{0, 0, 0, 106, 0x01, 0xFF}));
  // One line of 3 bytes: 101 bytes, no padding but a trailing 0xFF.
  ASSERT_EQ(Encode(Script(Picture("b.bmp", 16, 50, 7), out, kShow)), 0);
  unit = ReadBytes(out);
  ASSERT_EQ(unit.size(), 112u);
  // 4 + 101 puts the table at 105; its 6 bytes end at 111, and the trailing byte completes 112.
  EXPECT_EQ(Bytes(unit.begin(), unit.begin() + 4), (Bytes{0, 112, 0, 105}));
  EXPECT_EQ(Table(unit), (Bytes{0, 0, 0, 105, 0x01, 0xFF, 0xFF}));
}

TEST_F(SpuEncoderTest, EveryUnitIsAMultipleOfFourAndAtLeastTwiceItsTablePlusTwo) {
  const std::string out = folder.File("u.sp");
  std::vector<std::string> many = kShow;
  for (int i = 1; i < 12; ++i) {
    // The seconds wrap at ten, so the last two sequences are at 0 and 1 second again; the encoder
    // does not insist on rising times.
    many.push_back("cmd_exe_time = 00:00:0" + std::to_string(i % 10) + ":00\n");
    many.insert(many.end(), {"set_color = 1,2,3,4\n", "set_contr = 15,15,15,0\n", "stp_dsp\n", "cmd_end\n"});
  }
  // The small heights make the table the larger part. Twelve sequences take 6 + 11 * 12 = 138
  // bytes against 2 or 3 bytes of pixel data for one line, so the unit has to be padded to at
  // least 278 bytes.
  for (int height : {1, 2, 3, 7, 50, 51}) {
    for (int patternLine : {-1, 0}) {
      for (const auto& sequences : {kShow, many}) {
        SCOPED_TRACE(std::to_string(height) + " lines, " + std::to_string(sequences.size()) +
                     " script lines");
        ASSERT_EQ(Encode(Script(Picture("p.bmp", 9, height, patternLine), out, sequences)), 0);
        const Bytes unit = ReadBytes(out);
        const size_t table = Table(unit).size();
        EXPECT_EQ(unit.size() % 4, 0u);
        EXPECT_GE(unit.size(), 2 * table + 2);
        EXPECT_EQ(unit[0] << 8 | unit[1], static_cast<int>(unit.size()));
        // The links lead from the first sequence to the last, which points at itself.
        size_t at = unit[2] << 8 | unit[3];
        int sequencesSeen = 1;
        // Each sequence holds the offset of the next one in its bytes 2 and 3. The check that
        // every link moves forward also guarantees that this loop ends.
        while ((unit[at + 2] << 8 | unit[at + 3]) != static_cast<int>(at)) {
          const size_t next = unit[at + 2] << 8 | unit[at + 3];
          ASSERT_GT(next, at);
          ASSERT_LT(next, unit.size());
          at = next;
          ++sequencesSeen;
        }
        EXPECT_EQ(sequencesSeen, sequences.size() == kShow.size() ? 1 : 12);
      }
    }
  }
}

TEST_F(SpuEncoderTest, CommandsAreWrittenAsTheirBytes) {
  const std::string out = folder.File("u.sp");
  // The display area is much larger than the 16 x 50 picture, which the encoder accepts. ln_ctli
  // names its last line first (20, then 10) and comes out as 10 to 20.
  ASSERT_EQ(Encode(Script(
                Picture("a.bmp", 16, 50), out,
                {"cmd_exe_time = 00:00:00:00\n", "fsta_dsp\n", "set_color = 1,2,3,4\n",
                 "set_contr = 5,6,7,8\n", "set_darea = 0,3,719,478\n", "set_dspxa = 3\n", "chg_colcon\n",
                 "ln_ctli = 20,1,10\n", "px_ctli = 5,1,2,3,4,5,6,7,8\n", "end_chg_colcon\n", "cmd_end\n"})),
            0);
  const Bytes table = Table(ReadBytes(out));
  const Bytes expected = {
      0,    0,    0,     106,                           // delay, link to itself (after 2 padding bytes)
      0x00, 0x03, 0x43,  0x21, 0x04,       0x87, 0x65,  // forced start, colours, contrasts
      0x05, 0x00, 0x02,  0xCF, 0x00,       0x21, 0xDE,  // area: first line 3 written as 2
      0x06, 0x00, 4 + 2, 0x00, 4 + 50 + 2,              // line 3: the second line of each field
      0x07, 0x00, 16,                                   // colour change of 17 bytes
      0x00, 10,   0x10,  20,                            // lines 10 to 20, one pixel control
      0x00, 8,    0x43,  0x21, 0x87,       0x65,        // column 5 written as 8
      0x0F, 0xFF, 0xFF,  0xFF, 0xFF,       0xFF};       // end of change, end, trailing byte
  EXPECT_EQ(table, expected);
}

TEST_F(SpuEncoderTest, DelaysFollowTheTelevisionStandard) {
  struct {
    const char* time;
    bool pal;
    int delay;
  } cases[] = {{"00:00:01:00", false, 87}, {"00:00:01:00", true, 87},    {"00:00:00:12", true, 42},
               {"00:00:00:12", false, 35}, {"00:12:00:00", true, 63281}, {"bad", true, 0}};
  for (const auto& c : cases) {
    // Starts at 1 so that the 0 expected for "bad" must really have been written.
    uint16_t delay = 1;
    // Units of 1024/90000 s make 87.89 a second, rounded down. Twelve frames are 0.48 s in PAL,
    // 42.19 and thus 42, and about 0.4 s in NTSC, thus 35. Twelve minutes are 63281.25, still
    // below 65536.
    ASSERT_TRUE(CSpuEncoder::DelayOf(MString::FromUtf8(c.time), c.pal, delay)) << c.time;
    EXPECT_EQ(delay, c.delay) << c.time << (c.pal ? " PAL" : " NTSC");
  }
  uint16_t delay = 0;
  EXPECT_FALSE(CSpuEncoder::DelayOf(u"00:12:30:00", true, delay));  // 65917: beyond 16 bits

  struct {
    const char* line;
    int delay;
  } standards[] = {{"TV_standard = pal\n", 42},
                   {"TV_standard = SECAM\n", 42},
                   {"tv_standard = ntsc\n", 35},
                   {"TV_standard = NTSC\n", 35}};
  const std::string input = Picture("a.bmp", 16, 4), out = folder.File("u.sp");
  // Neither the keyword nor its value depends on case, and SECAM counts frames like PAL. These
  // lines carry no line end, which the encoder also accepts.
  for (const auto& s : standards) {
    ASSERT_EQ(Encode({s.line, "input_file = \"" + input + "\"", "output_file = \"" + out + "\"",
                      "cmd_exe_time = 00:00:00:12", "sta_dsp", "cmd_end"}),
              0);
    const Bytes table = Table(ReadBytes(out));
    EXPECT_EQ(table[0] << 8 | table[1], s.delay) << s.line;
  }
}

TEST_F(SpuEncoderTest, UnknownLinesCommentsAndBlankLinesChangeNothing) {
  const std::string input = Picture("a.bmp", 16, 4), out = folder.File("u.sp");
  ASSERT_EQ(Encode(Script(input, out, kShow)), 0);
  const Bytes plain = ReadBytes(out);
  std::vector<std::string> noisy = Script(input, out, kShow);
  // Inserted ahead of the first cmd_exe_time, where a recognised command would fail with code 8.
  // "set_color=1,2,3,4" is passed over because without a blank before the equals sign it is not
  // that keyword.
  noisy.insert(noisy.begin() + 1, {"", "\n", "# a comment\n", "unknown = 3\n", "set_color=1,2,3,4\n"});
  // Placed just before cmd_end, so noise inside an open sequence is covered as well.
  noisy.insert(noisy.end() - 1, {"   \t\n", "whatever\n"});
  ASSERT_EQ(Encode(noisy), 0);
  EXPECT_EQ(ReadBytes(out), plain);
  // Leading blanks before a keyword are skipped.
  std::vector<std::string> indented =
      Script(input, out, {"  cmd_exe_time = 00:00:00:00", "\tsta_dsp", " cmd_end"});
  ASSERT_EQ(Encode(indented), 0);
  EXPECT_EQ(ReadBytes(out), plain);
}

TEST_F(SpuEncoderTest, FailuresReturnTheirCodeAndLeaveNoFile) {
  const std::string input = Picture("a.bmp", 16, 4), out = folder.File("u.sp");
  // Pixels that alternate along 720 columns need 719 * 4 + 16 = 2892 bits a line, twice the 1440
  // allowed.
  std::vector<int> alternating(720 * 2);
  for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = static_cast<int>(i % 2);
  const std::string wide = folder.File("alt.bmp");
  ASSERT_TRUE(WriteBmp(wide, FromCodes(720, 2, alternating)));
  const std::string junk = folder.File("junk.bmp");
  std::ofstream(junk) << "not a picture";
  std::vector<std::string> huge = kShow;
  // Takes cmd_end off so that the repeated commands go into the sequence still open. With its 4
  // leading bytes and the first sta_dsp the table would reach 4 + 1 + 26610 = 26615 bytes.
  huge.pop_back();
  huge.insert(huge.end(), 26610, "sta_dsp\n");
  const std::string in = "input_file = \"" + input + "\"", to = "output_file = \"" + out + "\"";
  struct {
    const char* what;
    std::vector<std::string> script;
    int code;
  } cases[] = {
      {"missing picture", Script(folder.File("missing.bmp"), out, kShow), 2},
      {"unreadable picture", Script(junk, out, kShow), 2},
      {"no picture before cmd_exe_time", {to, "cmd_exe_time = 00:00:00:00", in, "sta_dsp", "cmd_end"}, 2},
      {"a second picture", {in, to, in, "cmd_exe_time = 00:00:00:00", "sta_dsp", "cmd_end"}, 2},
      {"no picture at all", {to, "TV_standard = PAL"}, 2},
      {"empty output path",
       {in, "output_file = \"\"", "cmd_exe_time = 00:00:00:00", "sta_dsp", "cmd_end"},
       3},
      {"output path without quotes", {in, "output_file = u.sp", "cmd_exe_time = 00:00:00:00", "cmd_end"}, 3},
      {"no output file", {in, "cmd_exe_time = 00:00:00:00", "sta_dsp", "cmd_end"}, 3},
      {"output in a missing folder", Script(input, folder.File("no/u.sp"), kShow), 3},
      {"a line beyond 1440 bits", Script(wide, out, kShow), 5},
      {"a table beyond 26610 bytes", Script(input, out, huge), 6},
      {"a command before cmd_exe_time",
       Script(input, out, {"sta_dsp", "cmd_exe_time = 00:00:00:00", "cmd_end"}), 8},
      {"no sequence", Script(input, out, {}), 8},
      {"a delay beyond 16 bits", Script(input, out, {"cmd_exe_time = 00:12:30:00", "sta_dsp", "cmd_end"}), 8},
      {"too few colours", Script(input, out, {"cmd_exe_time = 00:00:00:00", "set_color = 1,2,3", "cmd_end"}),
       8},
      {"not a number", Script(input, out, {"cmd_exe_time = 00:00:00:00", "set_contr = 1,x,3,4", "cmd_end"}),
       8},
      {"set_dspxa at the height",
       Script(input, out, {"cmd_exe_time = 00:00:00:00", "set_dspxa = 4", "cmd_end"}), 8},
      {"cmd_exe_time without time", Script(input, out, {"cmd_exe_time", "cmd_end"}), 8},
      {"ln_ctli outside chg_colcon", Script(input, out, {"cmd_exe_time = 00:00:00:00", "ln_ctli = 1,1,2"}),
       8},
      {"chg_colcon left open", Script(input, out, {"cmd_exe_time = 00:00:00:00", "chg_colcon", "cmd_end"}),
       8},
  };
  // Counted once the input pictures exist, so that any difference later comes from the encoder.
  const size_t entries = FolderEntries();
  for (const auto& c : cases) {
    // Where several things are missing, the order of the checks shows: without picture and
    // sequence the result is 2, while a missing sequence alone gives 8.
    EXPECT_EQ(Encode(c.script), c.code) << c.what;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
    EXPECT_EQ(FolderEntries(), entries) << c.what << ": a temporary file was left";
  }
}

TEST_F(SpuEncoderTest, AFailedReencodeKeepsTheEarlierUnitAndUnitsAreOwnerOnly) {
  const std::string input = Picture("a.bmp", 16, 4), out = folder.File("u.sp");
  ASSERT_EQ(Encode(Script(input, out, kShow)), 0);
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  // Only the owner may read and write the finished unit.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const Bytes earlier = ReadBytes(out);
  // Both scripts name the output before they fail, one in a command and one at the picture. The
  // unit is written to a temporary file and renamed over the target only on success, so the
  // earlier one must stay as it was.
  EXPECT_EQ(Encode(Script(input, out, {"cmd_exe_time = 00:00:00:00", "set_color = 1", "cmd_end"})), 8);
  EXPECT_EQ(Encode({"output_file = \"" + out + "\"", "input_file = \"" + folder.File("none.bmp") + "\""}), 2);
  EXPECT_EQ(ReadBytes(out), earlier);
}

TEST_F(SpuEncoderTest, TheEntryLoadedByFileNameEncodesTheSameUnit) {
  Dl_info where{};
  // Asks the loader which file holds subpic_cmp, so the test needs no knowledge of where the
  // library was built.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&subpic_cmp), &where), 0);
  CSharedLibrary library(MString::FromUtf8(where.dli_fname));
  // The plain name can be looked up because the entry is declared extern "C". The cast must match
  // that declaration, as nothing checks it.
  auto* entry = reinterpret_cast<int (*)(MStringList*)>(library.LoadFunction("subpic_cmp"));
  ASSERT_NE(entry, nullptr);
  const std::string input = Picture("a.bmp", 16, 4), out = folder.File("u.sp"), other = folder.File("v.sp");
  ASSERT_EQ(Encode(Script(input, out, kShow)), 0);
  MStringList script;
  FillScript(script, Script(input, other, kShow));
  ASSERT_EQ(entry(&script), 0);
  EXPECT_EQ(ReadBytes(other), ReadBytes(out));
}

TEST_F(SpuEncoderTest, TwoThreadsEncodingAtOnceBothGetTheirUnits) {
  const std::string a = Picture("a.bmp", 33, 21, 3), b = Picture("b.bmp", 17, 40, 10);
  const std::string outA = folder.File("a.sp"), outB = folder.File("b.sp");
  // The expected units are made one after the other before any thread starts, so they do not
  // depend on parallel work.
  ASSERT_EQ(Encode(Script(a, outA, kShow)), 0);
  ASSERT_EQ(Encode(Script(b, outB, kShow)), 0);
  const Bytes expectedA = ReadBytes(outA), expectedB = ReadBytes(outB);
  int failures[2] = {0, 0};
  // Each thread writes its own output file and its own element of failures, so the test itself
  // shares nothing that is written. The captured locals are used by reference and must live until
  // both joins.
  auto work = [&](int which) {
    const std::string& in = which ? b : a;
    const std::string out = folder.File("t" + std::to_string(which) + ".sp");
    for (int i = 0; i < 25; ++i) {
      // A failed call counts at once and its file is not read.
      if (Encode(Script(in, out, kShow)) != 0 || ReadBytes(out) != (which ? expectedB : expectedA))
        ++failures[which];
    }
  };
  std::thread first(work, 0), second(work, 1);
  // The counters may be read only after both threads have ended.
  first.join();
  second.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
}

}  // namespace
