// Subtitle records against the project's objects: display settings to and
// from a sub-picture's display-start command, and the colour-conversion
// rules to and from a rule object.
#include "dmAssetTest.h"

#include "SubPic.h"

#include "ConversionRules.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using Areas = std::array<int, 6>;  // display left, top, width, height; pixel top, bottom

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
  settings.SetImageSize(600, 100, kFrameType30);
  settings.ToDisplayStart(*command);

  OColor* color = command->GetColor();
  EXPECT_EQ(
      (std::array<int, 4>{color->GetIndex(3), color->GetIndex(2), color->GetIndex(1), color->GetIndex(0)}),
      (std::array<int, 4>{1, 2, 3, 0}));
  OContrast* contrast = command->GetContrast();
  EXPECT_EQ(contrast->GetContrast(3), 15);
  EXPECT_EQ(contrast->GetContrast(0), 0);
  EXPECT_TRUE(command->IsForcedStart());
  EXPECT_EQ(CommandAreas(*command), (Areas{60, 380, 600, 100, 0, 99}));

  MSubPicDisplay back;
  back.FromDisplayStart(*command);
  EXPECT_EQ((std::array<int, 4>{back.colors[0], back.colors[1], back.colors[2], back.colors[3]}),
            (std::array<int, 4>{2, 3, 4, 1}));
  EXPECT_EQ(back.contrasts[1], 14);
  EXPECT_TRUE(back.forcedStart);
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
  ASSERT_TRUE(table.ParseRule("BG ( 128 255 128 & X & )", true));
  ASSERT_TRUE(table.ParseRule("E2 ( 10 20 30 < = > )", true));
  RuleToConversionRule(table, *rule);

  OConversion* background = rule->GetBackground();
  EXPECT_EQ((std::array<int, 3>{background->GetRed(), background->GetGreen(), background->GetBlue()}),
            (std::array<int, 3>{kOConversionAnd, kOConversionNone, kOConversionAnd}));
  ORGBColor* colour = background->GetRGBColor();
  EXPECT_EQ((std::array<int, 3>{colour->GetRed(), colour->GetGreen(), colour->GetBlue()}),
            (std::array<int, 3>{128, 255, 128}));

  CConversionRules back;
  RuleFromConversionRule(back, *rule);
  for (int kind = 0; kind < CConversionRules::kRuleCount; ++kind)
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(back.GetRule(kind).word[channel], table.GetRule(kind).word[channel])
          << kind << " " << channel;
}
