// Subtitle records: an image placed on the frame, the field parsers over
// the lines of the lists, the checks of one record with images made by
// ffmpeg, paths that leave the list's folder, and the text part (plain
// text, text area, its RTF read back by unrtf, the hand-over to an asset).
#include "dmAssetTest.h"

#include "SubPic.h"
#include "SubPicText.h"

#include "OPoint.h"
#include "OSubPic.h"

#include "FileSpec.h"
#include "MStringList.h"
#include "OutsideJudge.h"
#include "SubtitleTestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using SubtitleScratch = subtitletest::TestFolder;

// The list itself keeps the position that GetHead and GetNext move, so the parameter is not const
// and a walk the caller has under way would lose its place. An empty list gives an empty vector.
std::vector<std::string> MessageLines(MStringList& list) {
  std::vector<std::string> out;
  for (MString* s = list.GetHead(); s; s = list.GetNext()) out.push_back(s->ToUtf8());
  return out;
}

using subtitletest::CommandOutput;

// A white picture of that size made by ffmpeg.
bool MakeWhiteImage(const std::string& path, int width, int height) {
  // Standard error is joined to the output so that CommandOutput takes up ffmpeg's messages as
  // well. The path stands in single quotes for the shell, so it may hold spaces but no single
  // quote.
  const std::string command =
      "/usr/bin/ffmpeg -v error -y -f lavfi -i color=c=white:s=" + std::to_string(width) + "x" +
      std::to_string(height) + " -frames:v 1 -pix_fmt bgr24 '" + path + "' 2>&1";
  // The command's output is dropped; whether the file exists afterwards is what tells success from
  // failure.
  CommandOutput(command);
  return fs::exists(path);
}

// Both flags are set during static initialisation, before a test body runs, and QM_REQUIRE_JUDGE
// reads them at the top of the tests that need the program.
const bool kHaveFfmpeg = qm::test::JudgeProgramPresent("/usr/bin/ffmpeg");
const bool kHaveUnrtf = qm::test::JudgeProgramPresent("/usr/bin/unrtf");

MString WideText(const std::string& s) { return MString::FromUtf8(s); }

}  // namespace

TEST(SubtitleRecord, AnImageStandsCentredOnTheFramesLastLine) {
  const struct {
    int width, height, frameType;
    std::array<int, 6> areas;  // x1 y1 x2 y2 top bottom
  } rows[] = {
      {720, 60, kFrameType30, {0, 420, 719, 479, 0, 59}},
      {720, 576, kFrameType30, {0, 2, 719, 479, 2, 479}},
      {720, 479, kFrameType30, {0, 2, 719, 479, 1, 478}},
      {700, 60, kFrameType30, {10, 420, 709, 479, 0, 59}},
      {719, 60, kFrameType30, {1, 420, 719, 479, 0, 59}},
      {720, 574, kFrameType25, {0, 2, 719, 574, 1, 573}},
      {720, 100, kFrameType25, {0, 475, 719, 574, 0, 99}},
      {720, 600, kFrameType25, {0, 2, 719, 574, 2, 574}},
  };
  for (const auto& row : rows) {
    MSubPicDisplay d;
    d.SetImageSize(row.width, row.height, row.frameType);
    EXPECT_EQ((std::array<int, 6>{d.x1, d.y1, d.x2, d.y2, d.top, d.bottom}), row.areas)
        << row.width << "x" << row.height << " at frame type " << row.frameType;
    // Display and pixel area must cover the same number of lines also when the image was cut: 2 to
    // 479 on the frame is 478 lines, as is 1 to 478 in the image.
    EXPECT_EQ(d.GetDisplayHeight(), d.GetPixelHeight());
  }
}

TEST(SubtitleRecord, FieldParsersReadTheListsTextForms) {
  MSubPic r;
  // These are the values of a fresh record, before any list line was parsed: every colour 1, and 5
  // for the last contrast.
  EXPECT_EQ((std::array<int, 4>{r.GetDisplay().colors[0], r.GetDisplay().colors[1], r.GetDisplay().colors[2],
                                r.GetDisplay().colors[3]}),
            (std::array<int, 4>{1, 1, 1, 1}));
  EXPECT_EQ(r.GetDisplay().contrasts[3], 5);

  // The equals sign is optional, commas and blanks both separate values, and leading blanks and
  // either line end are accepted. The lines below mix these forms.
  EXPECT_TRUE(r.ParseColor(u"Color = (1, 2, 3, 4)\r\n"));
  EXPECT_EQ((std::array<int, 4>{r.GetDisplay().colors[0], r.GetDisplay().colors[1], r.GetDisplay().colors[2],
                                r.GetDisplay().colors[3]}),
            (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(r.ParseContrast(u"  Contrast (15 0 7 8)\n"));
  EXPECT_EQ(r.GetDisplay().contrasts[0], 15);
  EXPECT_EQ(r.GetDisplay().contrasts[3], 8);
  EXPECT_TRUE(r.ParseDisplayArea(u"Display_Area (0, 420, 719, 479)\n"));
  EXPECT_EQ(r.GetDisplay().y1, 420);
  EXPECT_EQ(r.GetDisplay().x2, 719);
  EXPECT_TRUE(r.ParsePixelArea(u"Pixel_Area = (0 59)\n"));
  EXPECT_EQ(r.GetDisplay().bottom, 59);

  // Lines whose values do not all read leave the earlier values.
  const char16_t* broken[] = {u"Color (9 9)\n", u"Color (9 9 x 9)\n", u"Color\n", u"Color 9 9 9 9\n"};
  // The second line fails only at its third value, after two good nines. Index 1 must still hold
  // the 2 from the good line above, so nothing may be stored until all four values have been read.
  for (const char16_t* line : broken) {
    EXPECT_FALSE(r.ParseColor(line)) << MString(line).ToUtf8();
    EXPECT_EQ(r.GetDisplay().colors[1], 2);
  }
  // One value of two is not enough: top keeps the 0 of the earlier line and does not become 7.
  EXPECT_FALSE(r.ParsePixelArea(u"Pixel_Area (7)\n"));
  EXPECT_EQ(r.GetDisplay().top, 0);

  // The word is compared from its start and without regard to case: NON_FORCED contains FORCED but
  // clears the flag, while forced_now sets it. The last row has no word, so the parser fails and
  // the flag stays true from the row before; the order of the rows matters.
  const struct {
    const char16_t* line;
    bool read, forced;
  } starts[] = {
      {u"Display_Start NON_FORCED\n", true, false},
      {u"Display_Start Forced\n", true, true},
      {u"Display_Start = FORCED\r\n", true, true},
      {u"Display_Start forced_now\n", true, true},
      {u"Display_Start\n", false, true},
  };
  for (const auto& row : starts) {
    EXPECT_EQ(r.ParseDisplayStart(row.line), row.read) << MString(row.line).ToUtf8();
    EXPECT_EQ(r.GetDisplay().forcedStart, row.forced) << MString(row.line).ToUtf8();
  }

  // Blanks inside the folder name are kept; those after it are cut together with the line end.
  EXPECT_TRUE(r.ParseDirectoryLine(u"Directory = /data/my subs  \r\n"));
  EXPECT_EQ(r.GetDirectory().ToUtf8(), "/data/my subs");
  EXPECT_FALSE(r.ParseDirectoryLine(u"Directory\n"));
  EXPECT_EQ(r.GetDirectory().ToUtf8(), "/data/my subs");
}

TEST(SubtitleRecord, PathsJoinWithSlashesAndStayInTheirFolder) {
  SubtitleScratch folder;
  MSubPic r;
  // The folder is given with a trailing backslash on purpose. The joined path checked further down
  // must have one forward slash at that place, not a backslash and not two separators.
  r.SetDirectory(WideText(folder.path + "\\"));
  // The test creates none of these files, so the answers do not depend on the file being there. A
  // step up is fine while it only cancels a step down: sub/../c.bmp ends in the folder,
  // sub/../../x.bmp one level above it. Backslashes count as separators too.
  const struct {
    const char16_t* name;
    bool inside;
  } rows[] = {
      {u"a.bmp", true},
      {u"sub\\b.bmp", true},
      {u"sub/../c.bmp", true},
      {u"..\\outside.bmp", false},
      {u"../../etc/passwd", false},
      {u"sub/../../x.bmp", false},
  };
  for (const auto& row : rows) {
    r.SetFileName(row.name);
    EXPECT_EQ(r.IsPathInsideDirectory(), row.inside) << MString(row.name).ToUtf8();
  }
  r.SetFileName(u"sub\\b.bmp");
  EXPECT_EQ(r.GetPath().ToUtf8(), folder.path + "/sub/b.bmp");

  // Without a folder names stay in the current one.
  MSubPic bare;
  // With no directory set, an absolute name is outside, and so is an empty one. This form takes
  // the name as an argument instead of the record's own file name.
  const struct {
    const char16_t* name;
    bool inside;
  } bareRows[] = {{u"a.bmp", true}, {u"/etc/passwd", false}, {u"..\\x.bmp", false}, {u"", false}};
  for (const auto& row : bareRows) {
    EXPECT_EQ(bare.IsPathInsideDirectory(row.name), row.inside) << MString(row.name).ToUtf8();
  }
}

TEST(SubtitleRecord, CheckReportsTimesAndImagesInOrder) {
  QM_REQUIRE_JUDGE(kHaveFfmpeg, "ffmpeg");
  SubtitleScratch folder;
  // The first image fits the NTSC frame; the second is wider than 720 pixels and is used for the
  // failing check.
  ASSERT_TRUE(MakeWhiteImage(folder.path + "/wide.bmp", 720, 60));
  ASSERT_TRUE(MakeWhiteImage(folder.path + "/huge.bmp", 740, 578));

  MSubPic r;
  r.SetDirectory(WideText(folder.path));
  r.SetFileName(u"wide.bmp");
  r.SetStartTime(CTimecode(0, 0, 10, 0, kFrameType30));
  r.SetEndTime(CTimecode(0, 0, 12, 0, kFrameType30));
  r.ReadImageSize();
  r.GetDisplay().SetImageSize(r.GetDisplay().imageWidth, r.GetDisplay().imageHeight, kFrameType30);
  MStringList messages;
  EXPECT_TRUE(r.Check(messages));
  EXPECT_TRUE(MessageLines(messages).empty());

  // End equal to start, before the background, an image whose areas do not
  // fit it.
  r.SetEndTime(CTimecode(0, 0, 10, 0, kFrameType30));
  r.SetStartTime(CTimecode(0, 0, 10, 0, kFrameType30));
  r.SetBackgroundStart(CTimecode(0, 1, 0, 0, kFrameType30));
  // Only the name changes; the display area is still the 720 pixels worked out for wide.bmp. That
  // is why the area is reported as not matching the width of 740, besides the image being too wide
  // in itself.
  r.SetFileName(u"huge.bmp");
  EXPECT_FALSE(r.Check(messages));
  const std::string path = folder.path + "/huge.bmp";
  // One check goes on after a failure and collects everything it finds: first the background
  // start, then the order of the times, then the area and the image size. The order of the
  // messages is part of what is tested.
  EXPECT_EQ(MessageLines(messages),
            (std::vector<std::string>{
                "The subtitle start timecode should be bigger than background video start.",
                "The start time should be smaller than end_time. [00:00:10:00 - 00:00:10:00]",
                "The width of display area should be 740. [" + path + "]",
                "This image size is too big [" + path +
                    "]. The width should be smaller than 720 pixel for Subtitle.",
            }));

  // Pixel areas too high for the frame, taller than the image.
  messages.DeleteAll();
  r.SetBackgroundStart(CTimecode());
  r.SetEndTime(CTimecode(0, 0, 12, 0, kFrameType30));
  r.SetFileName(u"wide.bmp");
  // 479 lines: one more than an NTSC pixel area may have.
  r.GetDisplay().y1 = 1;
  // With y1 at 1 and y2 still at 479 the display area has 479 lines, the same as rows 0 to 478.
  // The two areas agree with each other, so only the frame's limit and the image's 60 lines are
  // left to complain about.
  r.GetDisplay().top = 0;
  r.GetDisplay().bottom = 478;
  EXPECT_FALSE(r.CheckImage(messages));
  const std::string wide = folder.path + "/wide.bmp";
  EXPECT_EQ(MessageLines(messages),
            (std::vector<std::string>{
                "The height of pixel area should be smaller than 478(NTSC). [" + wide + "]",
                "The height of image size should smaller than 479(pixel area height). [" + wide + "]",
            }));

  messages.DeleteAll();
  // The areas that were too high a moment ago are still set, yet a single message is expected:
  // without a file the check stops before it looks at them.
  r.SetFileName(u"missing.bmp");
  EXPECT_FALSE(r.CheckImage(messages));
  EXPECT_EQ(MessageLines(messages),
            (std::vector<std::string>{"Can't find image file. [" + folder.path + "/missing.bmp]"}));
}

TEST(SubtitleRecord, PalTimecodesAndTextRecords) {
  SubtitleScratch folder;
  MSubPic r;
  r.SetFrameType(kFrameType25);
  // No file name is set in this test. A record of the text kind must pass without an image.
  r.SetKind(MSubPic::kKindText);
  r.SetDirectory(WideText(folder.path));
  r.SetStartTime(CTimecode(0, 0, 1, 0, kFrameType25));
  r.SetEndTime(CTimecode(0, 0, 2, 24, kFrameType25));
  MStringList messages;
  // The text after the check is evaluated only on failure, so front is not called on the empty
  // list of a passing run.
  EXPECT_TRUE(r.Check(messages)) << MessageLines(messages).front();

  // A record without display stop may end where it starts.
  r.SetEndTime(CTimecode(0, 0, 1, 0, kFrameType25));
  // Equal times are an error while the display stop is on, as the test before this shows; turning
  // it off is what makes them valid.
  r.SetDisplayStop(false);
  EXPECT_TRUE(r.Check(messages));
}

TEST(SubtitleRecord, CopiesAreIndependent) {
  MSubPic a;
  a.SetFileName(u"one.bmp");
  a.GetText().AddLine(u"first");
  a.GetText().SetTextArea(10, 0, 750, 500, kFrameType30);
  a.GetConversionRules().SetValues(CConversionRules::kPattern, 1, 2, 3);
  // The copy is changed in its name, its text lines and its display colours, and none of this may
  // show in the first record. The text area and the conversion rules must arrive in the copy: 750
  // was already cut to 719, and index 2 is the third rule value.
  MSubPic b(a);
  b.SetFileName(u"two.bmp");
  b.GetText().AddLine(u"second");
  b.GetDisplay().colors[0] = 9;
  EXPECT_EQ(a.GetFileName().ToUtf8(), "one.bmp");
  EXPECT_EQ(a.GetText().GetLines().GetSize(), 1);
  EXPECT_EQ(b.GetText().GetLines().GetSize(), 2);
  EXPECT_EQ(a.GetDisplay().colors[0], 1);
  EXPECT_EQ(b.GetText().GetX2(), 719);
  EXPECT_EQ(b.GetConversionRules().GetRule(CConversionRules::kPattern).Value(2), 3);
  // Assignment replaces the lines. Appending would give three, one of its own and two from the
  // other record.
  a = b;
  EXPECT_EQ(a.GetText().GetLines().GetSize(), 2);
}

TEST(SubtitleText, PlainTextAndTextArea) {
  MSubPicText t;
  EXPECT_EQ(MString(t.GetFontName()).ToUtf8(), "System");
  t.AddLine(u"A");
  t.AddLine(u"B");
  // A byte order mark leads and each line ends in CR LF, the last one too. The literal is split
  // after the mark because A is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(std::u16string(t.GetPlainText().c_str()),
            u"\xFEFF"
            u"A\r\nB\r\n");

  const struct {
    int frameType;
    std::array<int, 4> in, stored;
  } rows[] = {
      {kFrameType30, {10, 0, 750, 500}, {10, 2, 719, 479}},
      {kFrameType25, {10, 0, 750, 500}, {10, 2, 719, 500}},
      // 574 and not 575: the encoder's script takes no lower line.
      {kFrameType25, {10, 0, 750, 600}, {10, 2, 719, 574}},
  };
  for (const auto& row : rows) {
    t.SetTextArea(row.in[0], row.in[1], row.in[2], row.in[3], row.frameType);
    EXPECT_EQ((std::array<int, 4>{t.GetX1(), t.GetY1(), t.GetX2(), t.GetY2()}), row.stored);
  }
  // Both edges belong to the area. The last row left 10 to 719 and 2 to 574, so the width is 719 -
  // 10 + 1 = 710 and the height 574 - 2 + 1 = 573.
  EXPECT_EQ(t.GetTextAreaWidth(), 710);
  EXPECT_EQ(t.GetTextAreaHeight(), 573);
}

TEST(SubtitleText, RtfFilesReadBackByUnrtf) {
  QM_REQUIRE_JUDGE(kHaveUnrtf, "unrtf");
  SubtitleScratch folder;
  // The list's alignment values and how unrtf's HTML shows each.
  const struct {
    bool bold, italic, underline;
    int alignment;
    const char* html;
  } rows[] = {
      {true, false, false, 0, "<b>"},
      {false, true, false, 1, "<div align=\"right\">"},
      {false, false, true, 2, "<center>"},
      {false, false, false, 3, "<div align=\"justify\">"},
  };
  int n = 0;
  for (const auto& row : rows) {
    MSubPicText t;
    t.AddLine(u"First line");
    t.AddLine(u"Second line");
    t.SetFontStyle(row.bold, row.italic, row.underline);
    t.SetAlignment(row.alignment);
    const std::string path = folder.path + "/text" + std::to_string(n++) + ".rtf";
    // A file already there is replaced.
    std::FILE* old = std::fopen(path.c_str(), "w");
    ASSERT_NE(old, nullptr);
    std::fputs("old", old);
    std::fclose(old);
    t.SetRtfPath(WideText(path));
    ASSERT_TRUE(t.GenerateRtf());
    const std::string text = CommandOutput("/usr/bin/unrtf --text '" + path + "' 2>/dev/null");
    EXPECT_NE(text.find("First line\nSecond line"), std::string::npos) << text;
    EXPECT_EQ(text.find("old"), std::string::npos);
    const std::string html = CommandOutput("/usr/bin/unrtf --html '" + path + "' 2>/dev/null");
    EXPECT_NE(html.find(row.html), std::string::npos) << html;
    // Value 0 leaves no mark in the HTML, so it can only be shown by the absence of those that the
    // other values produce.
    if (row.alignment == 0) {
      EXPECT_EQ(html.find("align="), std::string::npos) << html;
      EXPECT_EQ(html.find("<center>"), std::string::npos) << html;
    }
  }
}

TEST(SubtitleText, AnRtfPathInAMissingFolderIsReported) {
  SubtitleScratch folder;
  MSubPicText t;
  t.AddLine(u"A");
  // The folder is not created on the way: GenerateRtf has to fail and leave one message naming the
  // whole path. The capture must exist before the call to receive it.
  const std::string path = folder.path + "/no such folder/text.rtf";
  t.SetRtfPath(WideText(path));
  dmMessageCapture capture;
  EXPECT_FALSE(t.GenerateRtf());
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "Can not create sub-picture rtf file[" + path + "]");
  EXPECT_EQ(capture.messages[0].page, 1);
}

class SubtitleTextAsset : public dmAssetTest {};

TEST_F(SubtitleTextAsset, ApplyToGivesTheAssetItsTextRect) {
  OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
  root->AddData(subPic);
  MSubPicText t;
  t.SetTextArea(10, 0, 750, 500, kFrameType30);
  t.SetImageSizeKind(MSubPicText::kImageSizeFullFrame);
  t.ApplyTo(*subPic);
  ORect* rect = subPic->GetTextRect();
  ASSERT_NE(rect, nullptr);
  // The rectangle holds width and height, not the right and bottom edges: the area 10 to 719 by 2
  // to 479 becomes 710 by 478.
  EXPECT_EQ((std::array<int, 4>{rect->GetLeft(), rect->GetTop(), rect->GetWidth(), rect->GetHeight()}),
            (std::array<int, 4>{10, 2, 710, 478}));
  // ApplyTo also turns rendering on and passes on the image size kind, which the asset stores as 2
  // for the full frame.
  EXPECT_TRUE(subPic->GetRender());
  EXPECT_EQ(subPic->GetImageSizeType(), 2);
}
