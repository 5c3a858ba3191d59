// Subtitle records against the project's objects: display settings to and
// from a sub-picture's display-start command, and the colour-conversion
// rules to and from a rule object.
#include "dmAssetTest.h"

#include "SubPic.h"
#include "SubtitleTextFile.h"

#include "ConversionRules.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubTitle.h"
#include "OTrackDataStream.h"

#include "OutsideJudge.h"
#include "SubtitleTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Areas = std::array<int, 6>;  // display left, top, width, height; pixel top, bottom

// Both areas go into one array, so a test compares them in a single step. The display area is
// given by corner and size, the pixel area by its first and last line: {60, 380, 600, 100, 0, 99}
// is a picture 600 wide with 100 lines.
Areas CommandAreas(OSubPicDcsDisplayStart& command) {
  ODisplayArea* display = command.GetDisplayArea();
  OPixelArea* pixels = command.GetPixelArea();
  return {display->GetLeft(),   display->GetTop(), display->GetWidth(),
          display->GetHeight(), pixels->GetTop(),  pixels->GetBottom()};
}

}  // namespace

class SubtitleObjects : public dmAssetTest {
 protected:
  // A sub-picture in the root folder with a picture of that size.
  OSubPic* SubPicture(int width, int height) {
    OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPic);
    // No file of this name is made; the sub-picture is handed a name and a size, and the tests
    // work from those.
    subPic->SetImageFile(MString(u"picture.bmp"), static_cast<int16_t>(width), static_cast<int16_t>(height));
    return subPic;
  }
};

TEST_F(SubtitleObjects, DisplaySettingsGoToTheCommandAndComeBack) {
  OSubPic* subPic = SubPicture(600, 100);
  OSubPicDcsDisplayStart* command = subPic->GetDisplayStart();
  ASSERT_NE(command, nullptr);

  MSubPicDisplay settings;
  // Color (2 3 4 1) in the order emphasis 2, emphasis 1, pattern, background.
  const uint8_t colors[4] = {2, 3, 4, 1};
  const uint8_t contrasts[4] = {15, 14, 13, 0};
  std::copy(colors, colors + 4, settings.colors);
  std::copy(contrasts, contrasts + 4, settings.contrasts);
  settings.forcedStart = true;
  // From the size alone the areas are set to the middle of the frame, (720 - 600) / 2 = 60, and to
  // its last lines, 480 - 100 = 380.
  settings.SetImageSize(600, 100, kFrameType30);
  settings.ToDisplayStart(*command);

  OColor* color = command->GetColor();
  // The command keeps its four entries the other way round, with 3 for emphasis 2 and 0 for the
  // background, and counts colours from 0. The settings 2 3 4 1 therefore arrive as 1 2 3 0.
  EXPECT_EQ(
      (std::array<int, 4>{color->GetIndex(3), color->GetIndex(2), color->GetIndex(1), color->GetIndex(0)}),
      (std::array<int, 4>{1, 2, 3, 0}));
  OContrast* contrast = command->GetContrast();
  // Contrasts follow the same reversed order as the colours but keep their value; 15 stays 15.
  EXPECT_EQ(contrast->GetContrast(3), 15);
  EXPECT_EQ(contrast->GetContrast(0), 0);
  EXPECT_TRUE(command->IsForcedStart());
  EXPECT_EQ(CommandAreas(*command), (Areas{60, 380, 600, 100, 0, 99}));

  MSubPicDisplay back;
  // The way back starts from default settings, so each value compared below has come from the
  // command.
  back.FromDisplayStart(*command);
  EXPECT_EQ((std::array<int, 4>{back.colors[0], back.colors[1], back.colors[2], back.colors[3]}),
            (std::array<int, 4>{2, 3, 4, 1}));
  EXPECT_EQ(back.contrasts[1], 14);
  EXPECT_TRUE(back.forcedStart);
  // The command's width and height turn back into last column and last line: 60 + 600 - 1 = 659
  // and 380 + 100 - 1 = 479. The picture size comes back too.
  EXPECT_EQ((std::array<int, 8>{back.x1, back.y1, back.x2, back.y2, back.top, back.bottom, back.imageWidth,
                                back.imageHeight}),
            (std::array<int, 8>{60, 380, 659, 479, 0, 99, 600, 100}));
}

TEST_F(SubtitleObjects, FitDerivesEmptyOrInvertedAreasFromTheImage) {
  const struct {
    int y1, y2, top, bottom;
    Areas expected;
  } cases[] = {
      // An empty pixel area: the picture stands on the last line.
      {380, 479, 0, 0, {60, 380, 600, 100, 0, 99}},
      // An inverted display area likewise.
      {479, 380, 0, 99, {60, 380, 600, 100, 0, 99}},
      // Sound areas are kept.
      {300, 399, 0, 99, {60, 300, 600, 100, 0, 99}},
  };
  for (const auto& c : cases) {
    OSubPic* subPic = SubPicture(600, 100);
    OSubPicDcsDisplayStart* command = subPic->GetDisplayStart();
    ASSERT_NE(command, nullptr);
    MSubPicDisplay settings;
    // The fields are set one by one, since SetImageSize would also fill in the areas and so hide
    // the faulty ones this test needs.
    settings.imageWidth = 600;
    settings.imageHeight = 100;
    settings.x1 = 60;
    settings.x2 = 659;
    settings.y1 = c.y1;
    settings.y2 = c.y2;
    settings.top = c.top;
    settings.bottom = c.bottom;
    settings.FitToDisplayStart(*command, 600, 100, kFrameType30);
    EXPECT_EQ(CommandAreas(*command), c.expected) << c.y1 << " " << c.y2 << " " << c.top << " " << c.bottom;
  }
}

TEST_F(SubtitleObjects, RulesGoToTheRuleObjectAndComeBack) {
  OSubPic* subPic = SubPicture(600, 100);
  OConversionRule* rule = subPic->GetConversionRule();
  ASSERT_NE(rule, nullptr);
  CConversionRules table;
  // Just two of the rules are parsed; the others keep the table's defaults and have to survive the
  // round trip as well.
  ASSERT_TRUE(table.ParseRule("BG ( 128 255 128 & X & )", true));
  ASSERT_TRUE(table.ParseRule("E2 ( 10 20 30 < = > )", true));
  RuleToConversionRule(table, *rule);

  OConversion* background = rule->GetBackground();
  // The three signs belong to red, green and blue in that order: "&" becomes the And conversion
  // and "X" becomes None, so "& X &" gives And, None, And.
  EXPECT_EQ((std::array<int, 3>{background->GetRed(), background->GetGreen(), background->GetBlue()}),
            (std::array<int, 3>{kOConversionAnd, kOConversionNone, kOConversionAnd}));
  ORGBColor* colour = background->GetRGBColor();
  EXPECT_EQ((std::array<int, 3>{colour->GetRed(), colour->GetGreen(), colour->GetBlue()}),
            (std::array<int, 3>{128, 255, 128}));

  // A fresh table takes the rules back, and the loops compare each channel word of each kind with
  // the table the object was filled from.
  CConversionRules back;
  RuleFromConversionRule(back, *rule);
  for (int kind = 0; kind < CConversionRules::kRuleCount; ++kind)
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(back.GetRule(kind).word[channel], table.GetRule(kind).word[channel])
          << kind << " " << channel;
}

namespace {

const bool kObjectsHaveFfmpeg = qm::test::JudgeProgramPresent("/usr/bin/ffmpeg");

// A white picture of that size made by ffmpeg in the folder.
bool WhitePicture(const subtitletest::TestFolder& folder, const std::string& name, int width, int height) {
  const std::string path = folder.path + "/" + name;
  // The command's output is dropped; whether the picture exists afterwards is the result, so a
  // test can assert on it directly.
  subtitletest::CommandOutput(
      "/usr/bin/ffmpeg -v error -y -f lavfi -i color=c=white:s=" + std::to_string(width) + "x" +
      std::to_string(height) + " -frames:v 1 -pix_fmt bgr24 '" + path + "' 2>&1");
  return std::filesystem::exists(path);
}

std::string NameOf(const OSubTitle& subTitle) {
  // GetName needs a buffer from its caller. Its result is turned into UTF-8 before the local
  // buffer goes out of scope.
  char16_t buffer[256] = {};
  return MString(subTitle.GetName(buffer)).ToUtf8();
}

// The messages keep the order in which they were reported, so a comparison with a list of texts
// also checks their order and number.
std::vector<std::string> Texts(const dmMessageCapture& capture) {
  std::vector<std::string> out;
  for (const auto& m : capture.messages) out.push_back(m.text);
  return out;
}

}  // namespace

// Adds a subtitle settings object and a folder of list files to the sub-picture fixture. A test
// makes the settings, writes a list with Reader, and then runs the reader against the settings.
class SubtitleSettingsTest : public SubtitleObjects {
 protected:
  // Each call adds a new object to the root folder, so a loop over cases starts from fresh
  // settings each time. Its directory is the test folder, where the pictures named in the lists
  // lie.
  OSubTitle* Settings(resolution_t resolution) {
    OSubTitle* subTitle = Keep(OSubTitle::Create());
    root->AddData(subTitle);
    subTitle->SetResolution(resolution);
    subTitle->SetDirectoryPath(MString::FromUtf8(folder.path));
    return subTitle;
  }
  // The settings' display start given those areas and the picture size.
  static void SetAreas(OSubTitle* subTitle, Areas areas, int width, int height) {
    // Display area, pixel area and picture size are set apart from each other, which lets a test
    // make them disagree.
    OSubPicDcsDisplayStart* command = subTitle->GetDisplayStart();
    ODisplayArea* display = command->GetDisplayArea();
    display->SetLeft(static_cast<int16_t>(areas[0]), false);
    display->SetTop(static_cast<int16_t>(areas[1]), false);
    display->SetWidth(static_cast<int16_t>(areas[2]), false);
    display->SetHeight(static_cast<int16_t>(areas[3]), false);
    // These are the first and last line, not a line and a height: 0 and 99 mean 100 lines.
    command->GetPixelArea()->SetLines(static_cast<int16_t>(areas[4]), static_cast<int16_t>(areas[5]));
    subTitle->SetWidth(static_cast<int16_t>(width));
    subTitle->SetHeight(static_cast<int16_t>(height));
  }
  // The list is written and a reader made for it, but no record is read yet. The pointer may be
  // null, so the tests check it first.
  std::unique_ptr<CSubtitleTextFile> Reader(const std::string& name, const std::string& text) {
    return CSubtitleTextFile::Create(MString::FromUtf8(folder.Write(name, text)));
  }
  subtitletest::TestFolder folder;
};

TEST_F(SubtitleSettingsTest, AFormat2HeaderIsWrittenToTheSettings) {
  QM_REQUIRE_JUDGE(kObjectsHaveFfmpeg, "ffmpeg");
  ASSERT_TRUE(WhitePicture(folder, "s01.bmp", 600, 100));
  OSubTitle* subTitle = Settings(kResolutionNTSC);
  // An empty pixel area: the areas come from the first picture.
  subTitle->GetDisplayStart()->GetPixelArea()->SetLines(0, 0);
  auto reader = Reader("list.txt",
                       "st_format 2\nSubtitle english_subs\nColor (2 3 4 1)\nContrast (15 15 15 0)\n"
                       "SP_NUMBER START_TIME END_TIME FILE_NAME\n1 00:00:01:00 00:00:02:00 s01.bmp\n");
  ASSERT_NE(reader, nullptr);
  dmMessageCapture capture;
  EXPECT_TRUE(reader->InitFromSubTitle(*subTitle));
  // Comparing with an empty list makes a failure show the texts that were reported.
  EXPECT_EQ(Texts(capture), std::vector<std::string>{});

  OSubPicDcsDisplayStart* command = subTitle->GetDisplayStart();
  OColor* color = command->GetColor();
  // As in the command test above, the header's colours arrive counted from 0 and in reverse order
  // of entry: 2 3 4 1 becomes 1 2 3 0.
  EXPECT_EQ(
      (std::array<int, 4>{color->GetIndex(3), color->GetIndex(2), color->GetIndex(1), color->GetIndex(0)}),
      (std::array<int, 4>{1, 2, 3, 0}));
  EXPECT_EQ(command->GetContrast()->GetContrast(0), 0);
  EXPECT_EQ(subTitle->GetFormat(), 2);
  EXPECT_EQ(NameOf(*subTitle), "english_subs");
  EXPECT_EQ(subTitle->OImage::GetWidth(), 600);
  EXPECT_EQ(subTitle->OImage::GetHeight(), 100);
  // The picture made above is 600 by 100, so the areas are centred and stand on the last line of
  // the NTSC frame.
  EXPECT_EQ(CommandAreas(*command), (Areas{60, 380, 600, 100, 0, 99}));
  // The header has no Directory key, so the folder the settings already had must stay.
  EXPECT_EQ(subTitle->GetDirectoryPath().ToUtf8(), folder.path);
}

TEST_F(SubtitleSettingsTest, AFormat3ListNamesTheSettingsAndSizesThemForPal) {
  OSubTitle* subTitle = Settings(kResolutionPAL);
  auto reader = Reader("text.txt", "st_format 3\n");
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->InitFromSubTitle(*subTitle));
  EXPECT_EQ(NameOf(*subTitle), "def_subtitle");
  // The settings hold 4 for a format 3 list, whereas a format 2 list leaves 2; the stored number
  // is not simply the one in the list.
  EXPECT_EQ(subTitle->GetFormat(), 4);
  // The list names no picture, so the size is the full frame of the settings' PAL resolution.
  EXPECT_EQ(subTitle->OImage::GetWidth(), 720);
  EXPECT_EQ(subTitle->OImage::GetHeight(), 576);
}

TEST_F(SubtitleSettingsTest, ALongFolderIsRefusedNotCut) {
  OSubTitle* subTitle = Settings(kResolutionNTSC);
  // The 300 letters alone take the path past the limit of 255, whatever the length of the test
  // folder's own path.
  const std::string longFolder = folder.path + "/" + std::string(300, 'd');
  auto reader = Reader("list.txt", "st_format 2\nDirectory " + longFolder +
                                       "\nSP_NUMBER\n1 00:00:01:00 00:00:02:00 s01.bmp\n");
  ASSERT_NE(reader, nullptr);
  dmMessageCapture capture;
  EXPECT_FALSE(reader->InitFromSubTitle(*subTitle));
  // After the refusal the settings still hold the old folder, and no shortened form of the new
  // one.
  EXPECT_EQ(subTitle->GetDirectoryPath().ToUtf8(), folder.path);
  ASSERT_FALSE(capture.messages.empty());
  EXPECT_EQ(capture.messages.back().text,
            "The directory path is longer than 255 characters.(" + longFolder + ")");
}

TEST_F(SubtitleSettingsTest, DimensionsAreCheckedAgainstTheFrame) {
  const struct {
    resolution_t resolution;
    Areas areas;
    int width, height;
    std::vector<std::string> faults;
  } cases[] = {
      {kResolutionNTSC, {60, 380, 600, 100, 0, 99}, 600, 100, {}},
      {kResolutionPAL,
       {60, 476, 600, 100, 0, 99},
       600,
       100,
       {"The display area height should be smaller or equal to 574"}},
      {kResolutionNTSC,
       {0, 1, 720, 480, 0, 479},
       720,
       480,
       {"The display area(vertical) should be equal to 2 or bigger than 2.",
        "The display area height should be smaller or equal to 479"}},
      {kResolutionNTSC,
       {60, 380, 600, 100, 10, 99},
       640,
       100,
       {"The display area does not match the pixel area.",
        "The width of the display area should be equal to image file width."}},
      {kResolutionPAL,
       {0, 2, 730, 572, 0, 571},
       730,
       600,
       {"This image size is too big. [maximum=720x576(PAL)]",
        "The display area width should be smaller or equal to 719"}},
  };
  for (const auto& c : cases) {
    OSubTitle* subTitle = Settings(c.resolution);
    SetAreas(subTitle, c.areas, c.width, c.height);
    auto reader = Reader("list.txt", "st_format 3\n");
    ASSERT_NE(reader, nullptr);
    dmMessageCapture capture;
    EXPECT_EQ(reader->CheckDimensions(*subTitle), c.faults.empty());
    std::vector<std::string> texts = Texts(capture);
    if (!c.faults.empty()) {
      // When there are faults, one more message follows them with a dump of the numbers, hence the
      // count plus one. This is an assertion because texts.back() below needs at least one entry.
      ASSERT_EQ(texts.size(), c.faults.size() + 1) << c.faults[0];
      // Searching backwards from position 0 can match at the very start alone, so this tests how
      // the dump begins and leaves its numbers open.
      EXPECT_EQ(texts.back().rfind("Dimensions dump:\r\nDisplayArea: X1=", 0), 0u) << texts.back();
      texts.pop_back();
    }
    // For the case without faults the list must be empty, which also means that no dump is
    // reported.
    EXPECT_EQ(texts, c.faults);
  }
}

TEST_F(SubtitleSettingsTest, PreparingForPalClearsTheDropType) {
  OSubTitle* subTitle = Settings(kResolutionPAL);
  // The last line is 475 + 100 - 1 = 574, the lowest that the dimension check allows for PAL.
  SetAreas(subTitle, {60, 475, 600, 100, 0, 99}, 600, 100);
  // Drop-frame counting belongs to the 30 frame rate, so this setting must not reach a record at
  // 25 frames a second.
  subTitle->SetDropType(kDropFrame);
  auto reader = Reader("list.txt", "st_format 3\n");
  ASSERT_NE(reader, nullptr);
  const CTimecode start(1, 0, 0, 0, kFrameType25);
  ASSERT_TRUE(reader->PrepareForEncoding(*subTitle, start));
  // The settings are carried into the template, the record from which the list's records take
  // their values.
  MSubPic& record = reader->GetTemplate();
  EXPECT_EQ(record.GetFrameType(), kFrameType25);
  EXPECT_EQ(record.GetDropType(), kNonDrop);
  EXPECT_TRUE(record.GetBackgroundStart() == start);
  EXPECT_EQ(record.GetDisplay().y1, 475);
  EXPECT_EQ(record.GetDirectory().ToUtf8(), folder.path);
}

TEST_F(SubtitleSettingsTest, RecordsAreCheckedAgainstEachOther) {
  QM_REQUIRE_JUDGE(kObjectsHaveFfmpeg, "ffmpeg");
  ASSERT_TRUE(WhitePicture(folder, "a.bmp", 600, 100));
  // In the second case record 2 starts at 00:00:01:29, one frame before record 1 ends at
  // 00:00:02:00. The message gives the times of the later record.
  const struct {
    const char* records;
    std::vector<std::string> faults;
  } cases[] = {
      // Touching records: the list already cleared the first one's stop.
      {"1 00:00:01:00 00:00:02:00 a.bmp\n2 00:00:02:00 00:00:03:00 a.bmp\n", {}},
      {"1 00:00:01:00 00:00:02:00 a.bmp\n2 00:00:01:29 00:00:03:00 a.bmp\n",
       {"Timecode is overlapping at this sub-picture. [00:00:01:29 - 00:00:03:00]"}},
  };
  OSubPicStream* stream = Keep(OSubPicStream::Create());
  for (const auto& c : cases) {
    auto reader = Reader("list.txt", std::string("st_format 2\nSP_NUMBER\n") + c.records);
    ASSERT_NE(reader, nullptr);
    reader->GetTemplate().SetDirectory(MString::FromUtf8(folder.path).c_str());
    // The areas are set to match a.bmp, which is 600 by 100.
    reader->GetTemplate().GetDisplay().SetImageSize(600, 100, kFrameType30);
    // Reading comes before the capture is opened, so the messages compared below are those of
    // CheckRecords alone.
    ASSERT_TRUE(reader->Reread());
    dmMessageCapture capture;
    EXPECT_EQ(reader->CheckRecords(*stream), c.faults.empty());
    EXPECT_EQ(Texts(capture), c.faults);
  }
}

TEST_F(SubtitleObjects, ARecordBecomesASubPicture) {
  // The stop is counted from the record's own start. In the first case 12:15 less 10:00 is 2
  // seconds and 15 frames. In the second the labels 01:01:00:00 and 01:01:00:01 do not exist, so
  // 01:01:00:02 comes 30 frames after 01:00:59:00, which is one second; counting from the
  // background's start would give a much later time.
  const struct {
    CTimecode start, end, background;
    drop_nondrop_t drop;
    const char* stopAt;
  } cases[] = {
      {{0, 0, 10, 0, kFrameType30}, {0, 0, 12, 15, kFrameType30}, {}, kNonDrop, "00:00:02:15"},
      // Across a minute two drop-frame labels are skipped.
      {{1, 0, 59, 0, kFrameType30},
       {1, 1, 0, 2, kFrameType30},
       {1, 0, 0, 0, kFrameType30},
       kDropFrame,
       "00:00:01:00"},
  };
  for (const auto& c : cases) {
    MSubPic record;
    record.SetDirectory(u"/pictures");
    record.SetFileName(u"s01.bmp");
    record.SetBackgroundStart(c.background);
    record.SetDropType(c.drop);
    record.SetStartTime(c.start);
    record.SetEndTime(c.end);
    record.GetDisplay().SetImageSize(600, 100, kFrameType30);
    record.GetDisplay().colors[MSubPicDisplay::kBackground] = 4;
    ASSERT_TRUE(record.GetConversionRules().ParseRule("PA ( 1 2 3 = = = )", true));
    // The sub-picture starts with another size than the record, so the width of 600 found below
    // must have come from ApplyTo.
    OSubPic* subPic = SubPicture(720, 480);
    record.ApplyTo(*subPic);

    // The path is the record's directory and file name joined by a slash. Neither needs to exist
    // for this test.
    EXPECT_EQ(subPic->ODataFile::GetFilePath().ToUtf8(), "/pictures/s01.bmp");
    EXPECT_EQ(subPic->OImage::GetWidth(), 600);
    OSubPicDcsDisplayStart* command = subPic->GetDisplayStart();
    EXPECT_EQ(CommandAreas(*command), (Areas{60, 380, 600, 100, 0, 99}));
    // Background colour 4 becomes index 3, as the command counts from 0 and keeps the background
    // in its entry 0.
    EXPECT_EQ(command->GetColor()->GetIndex(0), 3);
    EXPECT_EQ(subPic->GetConversionRule()->GetPattern()->GetRGBColor()->GetBlue(), 3);
    OSubPicDcs* stop = subPic->GetDisplayStop();
    ASSERT_NE(stop, nullptr);
    MString at;
    stop->GetStartTimeToVideo().GetTime(at);
    EXPECT_EQ(at.ToUtf8(), c.stopAt);
  }
}
