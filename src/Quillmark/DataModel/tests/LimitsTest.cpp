// The limits module: the limit tests at their edges, every warning text,
// the jacket still sizes and file names, the margin rectangles, the names
// of video attributes, multi-part file sizes, and the place-holder files
// the build makes beside the program (read back by ffprobe and gm, asked
// for from eight threads at once).
#include "DVDLimits.h"
#include "OSubPic.h"
#include "VideoAttributeNames.h"

#include "NVCommand.h"
#include "NVCommandList.h"

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kLimitsFfprobe[] = "/usr/bin/ffprobe";
constexpr char kLimitsGm[] = "/usr/bin/gm";

// Points the program's folder elsewhere for the test's length.
class ProgramPathOverride {
 public:
  // The path is program-wide state, and the destructor puts back null rather than an earlier
  // override, so two of these must not be nested.
  explicit ProgramPathOverride(const char16_t* path) { CQuillmarkDirectories::SetExecutablePath(path); }
  ~ProgramPathOverride() { CQuillmarkDirectories::SetExecutablePath(nullptr); }
};

std::string Utf8(const MString& text) { return text.ToUtf8(); }

// Rows come in pairs around each edge, the second negated so that every row expects true. For PTTs
// and titles the sum counts: 300 + 211 = 511 passes and 300 + 212 = 512 does not.
TEST(Limits, EachTestHoldsUpToItsLimit) {
  C_NVCommandList cell15;
  C_NVCommandList cell16;
  C_NVCommand link;
  link.Set_CMD_LINK(LinkCN, 15, 0);
  cell15.AddList(link);
  // The same command object is changed and added to the second list. The LinkCN 15 row is
  // evaluated after this, so it passes only if the first list still holds 15.
  link.Set_CMD_LINK(LinkCN, 16, 0);
  cell16.AddList(link);
  const struct {
    const char* what;
    bool within;
  } rows[] = {
      {"300 PTTs and 211 titles", IsPTTAndTitleCountValid(300, 211)},
      {"300 PTTs and 212 titles", !IsPTTAndTitleCountValid(300, 212)},
      {"128 menu PGCs", IsLanguagePGCCountValid(128)},
      {"129 menu PGCs", !IsLanguagePGCCountValid(129)},
      {"242 title PGCs", IsTitleAreaPGCCountValid(242)},
      {"243 title PGCs", !IsTitleAreaPGCCountValid(243)},
      {"LinkCN 15", IsLinkCellCommandValid(cell15)},
      {"LinkCN 16", !IsLinkCellCommandValid(cell16)},
  };
  for (const auto& row : rows) EXPECT_TRUE(row.within) << row.what;
}

// Texts are compared character by character, so a change to a message's wording, spelling or
// spacing has to be made here as well. Arguments are single letters, which shows up any two that
// trade places.
TEST(Limits, EveryFormatterWritesItsText) {
  const MString a(u"A"), b(u"B"), c(u"C"), d(u"D"), e(u"E");
  const struct {
    std::function<bool(MString&)> format;
    const char* expected;
  } rows[] = {
      {[&](MString& t) { return FormatPTTAndTitleCountMessage(t, 300, 212, a); },
       "The sum of <300>PTTs and <212>Titles is more than 511. (VTS:A)"},
      {[&](MString& t) { return FormatLanguagePGCCountMessage(t, 129, a, b); },
       "The Pgc count<129> (Language<A> in B) is more than 128."},
      {[&](MString& t) { return FormatTitleAreaPGCCountMessage(t, 243, a); },
       "The Pgc count<243> in VTS<A> Title area is more than 242."},
      {[&](MString& t) { return FormatPGCIStrideMessage(t, a, 7, b); },
       "After the Cell<A><7>, the PGCI of PGC<B> strides 3rd sector."},
      {[&](MString& t) { return FormatLinkCellCommandMessage(t, 1, a); },
       "the LinkCN command cannot jump to cells numbered 16 or higher. (Pre Command: PGC<A>)"},
      {[&](MString& t) { return FormatLinkCellCommandMessage(t, 2, a); },
       "the LinkCN command cannot jump to cells numbered 16 or higher. (Post Command: PGC<A>)"},
      {[&](MString& t) { return FormatLinkCellCommandMessage(t, 3, a); },
       "the LinkCN command cannot jump to cells numbered 16 or higher. (Cell Command: PGC<A>)"},
      {[&](MString& t) { return FormatLinkCellCommandMessage(t, 4, a); },
       "the LinkCN command cannot jump to cells numbered 16 or higher. (: PGC<A>)"},
      {[&](MString& t) { return FormatLinkCellSolution(t); },
       "Solution: Don't number cells at or above 16, or use the LinkPGN command insted."},
      {[&](MString& t) { return FormatPGCISearchPointerStrideMessage(t, a, b, c); },
       "The Pgci Serch Pointer of A(Lang:<B>, Spece:<C>) strides the sector."},
      {[&](MString& t) { return FormatDummyPGCSolution(t, 2); },
       "  Solution: Please add a PGC which has 1 Program and 1 Cell"},
      {[&](MString& t) { return FormatDummyPGCSolution(t, 4); },
       "  Solution: Please add a PGC which has No Cell(Dummy PGC)"},
      {[&](MString& t) { return FormatDummyPGCSolution(t, 6); },
       "  Solution: Please add a PGC which has 1 Program and 1 Cell and a PGC which has No Cell(Dummy PGC)"},
      // Other kinds leave the text as it was.
      {[&](MString& t) { return FormatDummyPGCSolution(t, 1); }, "before"},
      {[&](MString& t) { return FormatDummyPGCSolution(t, 0); }, "before"},
      {[&](MString& t) { return FormatSeamlessVOBUMessage(t, 5, a, b, c, d); },
       "The Prev Cell<A>, the Current Cell<B> and the Next Cell<C> are connected seamlessly and the Current "
       "Cell<B>(VOBU:5) has less than 6 VOBU.(D)"},
      {[&](MString& t) { return FormatSeamlessSingleVOBUMessage(t, a, b, c); },
       "The Prev Cell<A> and the Current Cell<B> are connected seamlessly and the Current Cell<B> has only "
       "one "
       "VOBU.(C)"},
      {[&](MString& t) { return FormatSameCellIDMessage(t, a, b, c, d, e); },
       "The Cell<A> and the Cell<B> have a same cell ID(Scene<C>). (Title<D>, VTS<E>)"},
      {[&](MString& t) { return FormatPlayerLimitationNote(t); },
       "    Some DVD players have problems with this limitation."},
  };
  for (const auto& row : rows) {
    // Starting from a known word tells a formatter that replaces the text from one that leaves it
    // alone. The answer can't tell them apart: it is true even for the dummy PGC kinds 0 and 1,
    // which write nothing.
    MString text(u"before");
    EXPECT_TRUE(row.format(text)) << row.expected;
    EXPECT_EQ(Utf8(text), row.expected);
  }
  // An untouched text stays empty too, so "before" in the rows above is the caller's own text and
  // not a default.
  MString empty;
  FormatDummyPGCSolution(empty, 1);
  EXPECT_TRUE(empty.IsEmpty());
}

// Codes 1 to 3 are the NTSC sizes and 4 to 6 the PAL ones. Any other code tested gives 0 by 0 and
// false, so a false from IsNTSCStillSize alone doesn't mean PAL.
TEST(Limits, StillSizesAndFileNames) {
  const struct {
    int32_t code;
    int32_t width;
    int32_t height;
    bool ntsc;
  } rows[] = {
      {1, 720, 480, true}, {2, 176, 112, true}, {3, 96, 64, true}, {4, 720, 576, false}, {5, 176, 144, false},
      {6, 96, 80, false},  {0, 0, 0, false},    {7, 0, 0, false},  {-1, 0, 0, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(GetStillSizeWidth(row.code), row.width) << row.code;
    EXPECT_EQ(GetStillSizeHeight(row.code), row.height) << row.code;
    EXPECT_EQ(IsNTSCStillSize(row.code), row.ntsc) << row.code;
  }
  EXPECT_EQ(Utf8(MakeStillFileName(u"/out", u"/pic/COVER.BMP", 5)), "/out/COVER_176x144.mps");
  // An unknown code still yields a name, with 0x0 in it, so callers can't rely on an empty result
  // to notice one. The doubled slash after the folder is reduced to one, and a missing slash is
  // added in the case above.
  EXPECT_EQ(Utf8(MakeStillFileName(u"/out//", u"/pic/COVER.BMP", 9)), "/out/COVER_0x0.mps");
  // A path written on Windows names its file the same way.
  EXPECT_EQ(Utf8(MakeStillFileName(u"/out/", u"E:\\PIC\\back.cover.tif", 2)), "/out/back.cover_176x112.mps");
}

// Rectangles are x, y, width, height. The expected outer margin is 1/15 of the width and 1/20 of
// the height on each side, the inner one 2/15 and 1/10, each rounded down. For 720x576 the outer
// top is 28 (from 28.8) and the height 576 - 2 * 28 = 520; the inner top is 57 (from 57.6), not
// twice 28. In the 30x10 area, 10 / 20 rounds to 0, so the outer rectangle keeps its full height,
// and the area's own origin is added to the margins.
TEST(Limits, MarginRectanglesOfTheScreenAndOfAnArea) {
  const struct {
    MRect area;
    MRect outer;
    MRect inner;
  } rows[] = {
      {MRect(0, 0, 720, 480), MRect(48, 24, 624, 432), MRect(96, 48, 528, 384)},
      {MRect(0, 0, 720, 576), MRect(48, 28, 624, 520), MRect(96, 57, 528, 462)},
      {MRect(10, 20, 30, 10), MRect(12, 20, 26, 10), MRect(14, 21, 22, 8)},
  };
  for (const auto& row : rows) {
    MRect outer, inner, both[2];
    OSubPic::GetOuterMarginRect(outer, row.area);
    OSubPic::GetInnerMarginRect(inner, row.area);
    // The combined call has to agree with the two single ones, outer rectangle first.
    OSubPic::GetMarginRects(both[0], both[1], row.area);
    EXPECT_EQ(outer, row.outer) << row.area.GetWidth() << "x" << row.area.GetHeight();
    EXPECT_EQ(inner, row.inner) << row.area.GetWidth() << "x" << row.area.GetHeight();
    EXPECT_EQ(both[0], row.outer);
    EXPECT_EQ(both[1], row.inner);
  }
  MRect screen;
  // The flag picks the screen height, 480 for false and 576 for true; GetTitleSafeRect gives the
  // same two rectangles for 0 and 1.
  OSubPic::GetScreenInnerMarginRect(screen, false);
  EXPECT_EQ(screen, MRect(96, 48, 528, 384));
  OSubPic::GetScreenInnerMarginRect(screen, true);
  EXPECT_EQ(screen, MRect(96, 57, 528, 462));
  EXPECT_EQ(GetTitleSafeRect(0), MRect(96, 48, 528, 384));
  EXPECT_EQ(GetTitleSafeRect(1), MRect(96, 57, 528, 462));
}

TEST(Limits, AttributeNamesAndMultiPartSizes) {
  // The last entry is asked for with -1 instead of 4, so codes on both sides of the known range
  // are covered.
  const char* aspects[] = {"4:3", "16:9", "4:3(Pan Scan)", "Unknown Aspect Ratio", "Unknown Aspect Ratio"};
  for (int32_t code = 0; code < 5; ++code)
    EXPECT_EQ(Utf8(GetAspectRatioName(video_aspectratio_t(code == 4 ? -1 : code))), aspects[code]) << code;
  const char* standards[] = {"NTSC", "PAL", "Unknown Resolution"};
  for (int32_t code = 0; code < 3; ++code)
    EXPECT_EQ(Utf8(GetResolutionName(resolution_t(code))), standards[code]) << code;

  filetest::TempFolder folder;
  ASSERT_TRUE(folder.Valid());
  filetest::WriteAll(folder.File("one.bin"), std::string(1000, 'a'));
  filetest::WriteAll(folder.File("two.bin"), std::string(2345, 'b'));
  // The list file is a heading line followed by one path per line, each ended by CR LF.
  filetest::WriteAll(folder.File("set.cfx"), "# Quillmark c_files \r\n" + folder.File("one.bin") + "\r\n" +
                                                 folder.File("two.bin") + "\r\n");
  // The size is the sum of the parts, 1000 + 2345 = 3345, without the bytes of the list file
  // itself. A plain file gives its own size.
  EXPECT_EQ(GetMultiPartFileSize(folder.Wide("set.cfx").c_str()), 3345);
  EXPECT_EQ(GetMultiPartFileSize(folder.Wide("one.bin").c_str()), 1000);
  EXPECT_EQ(GetMultiPartFileSize(folder.Wide("missing.bin").c_str()), -1);
  EXPECT_EQ(GetMultiPartFileSize(nullptr), -1);
  // One part that can't be found makes the whole size -1, not a partial sum.
  filetest::WriteAll(folder.File("broken.cfx"),
                     "# Quillmark c_files \r\n" + folder.File("gone.bin") + "\r\n");
  EXPECT_EQ(GetMultiPartFileSize(folder.Wide("broken.cfx").c_str()), -1);
}

TEST(Limits, PlaceHolderPathsFollowTheProgramsFolder) {
  {
    // The program's name is cut from the path and "data/" added to its folder. The enclosing
    // braces end this override before the next one starts.
    ProgramPathOverride program(u"/app/main");
    EXPECT_EQ(Utf8(GetPlaceHolderPath(1)), "/app/data/PlaceHolder.mps");
    EXPECT_EQ(Utf8(GetPlaceHolderPath(9)), "/app/data/ph_still_pal.bmp");
    EXPECT_EQ(Utf8(GetStockFilePath(0)), "/app/data/VOBnotReady.mps");
    for (const int32_t outside : {-1, 12, 1000})
      EXPECT_TRUE(GetPlaceHolderPath(outside).IsEmpty()) << outside;
  }
  {
    // A path without a folder gives an empty result rather than one relative to the working
    // directory.
    ProgramPathOverride program(u"main");
    EXPECT_TRUE(GetPlaceHolderPath(1).IsEmpty());
  }
}

// The files the build made beside this test program: the stills are
// MPEG-2 video that ends in a sequence end code, the bitmaps are bitmaps.
TEST(Limits, ThePlaceHolderFilesAreThereAndReadable) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kLimitsFfprobe), "ffprobe");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kLimitsGm), "gm");
  // The extension decides the judge: ffprobe reads the .mps stills, gm everything else.
  for (int32_t index = 0; index < kPlaceHolderCount; ++index) {
    const std::string path = Utf8(GetPlaceHolderPath(index));
    ASSERT_TRUE(filetest::Exists(path)) << path;
    if (path.ends_with(".mps")) {
      // With -count_frames the stream is really decoded, so nb_read_frames is a count and not a
      // header value. The nw=1 option leaves out the section lines, which lets the whole output be
      // compared as one string.
      const std::string probe = filetest::RunAndCapture(
          {kLimitsFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
           "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1", path});
      EXPECT_EQ(probe, "codec_name=mpeg2video\nwidth=720\nheight=480\nnb_read_frames=1\n") << path;
      const std::string bytes = filetest::ReadAll(path);
      // The length 4 is needed because the code starts with zero bytes. Without it the string
      // would be empty, and every file would end with it.
      EXPECT_TRUE(bytes.ends_with(std::string("\x00\x00\x01\xB7", 4))) << path;
    } else {
      // Starts at a failing value, so 0 can only come from the run itself.
      int status = -1;
      const std::string identified =
          filetest::RunAndCapture({kLimitsGm, "identify", "-format", "%m %w", path}, &status);
      EXPECT_EQ(status, 0) << path;
      // The blank after BMP makes the format name match whole; the width that follows is left
      // open.
      EXPECT_TRUE(identified.starts_with("BMP ")) << path << ": " << identified;
    }
  }
}

// Thread t asks in round r for index (t + r) % kPlaceHolderCount, so the threads start at
// different files and keep moving through all of them while the others do the same.
TEST(Limits, PlaceHolderPathsFromEightThreadsAtOnce) {
  std::array<std::vector<std::string>, 8> seen;
  std::vector<std::thread> threads;
  for (size_t t = 0; t < seen.size(); ++t) {
    // The thread number is captured by value because the loop goes on changing it. Each thread
    // appends only to its own vector and the array never changes size, so no lock is needed.
    threads.emplace_back([&seen, t] {
      for (int32_t round = 0; round < 200; ++round) {
        const int32_t index = int32_t((t + size_t(round)) % kPlaceHolderCount);
        seen[t].push_back(Utf8(GetPlaceHolderPath(index)));
      }
    });
  }
  // Joining comes before any result is read, and a thread still joinable when destroyed would end
  // the program.
  for (std::thread& thread : threads) thread.join();
  const std::string folder = Utf8(CQuillmarkDirectories::GetAppDirectory()) + "data/";
  for (size_t t = 0; t < seen.size(); ++t) {
    ASSERT_EQ(seen[t].size(), 200u);
    for (int32_t round = 0; round < 200; ++round) {
      // Must stay the same formula as in the threads, since it works out which file each stored
      // path should name.
      const int32_t index = int32_t((t + size_t(round)) % kPlaceHolderCount);
      EXPECT_EQ(seen[t][size_t(round)], folder + Utf8(GetPlaceHolderFileName(index))) << t << " " << round;
    }
  }
}

}  // namespace
