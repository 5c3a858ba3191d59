// Recolouring a sub-picture stream without windows: the changer over a
// scripted dialog on a stream of 40 image and text sub-pictures (only the
// chosen parts change per picture kind, commits after 16 and 32), the
// targets it takes, the values the dialog starts from, and the palette.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "Services.h"
#include "ShellServices.h"
#include "SubPicColorChange.h"
#include "dmTrackTest.h"

namespace {

CTimecode SpcAt(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

// Four levels (background, pattern, emphasis 1, emphasis 2) of a set.
std::vector<int32_t> SpcLevels(const OSubPictureLevels* levels) {
  if (!levels) return {};
  return {levels->GetLevel(0), levels->GetLevel(1), levels->GetLevel(2), levels->GetLevel(3)};
}

void SpcSetLevels(OSubPictureLevels* levels, const std::vector<int32_t>& values) {
  for (int32_t i = 0; i < 4; ++i) levels->SetLevel(i, values[size_t(i)]);
}

// A conversion as "red op, r, green op, g, blue op, b".
std::vector<int32_t> SpcConversion(OConversion* conversion) {
  ORGBColor* color = conversion->GetRGBColor();
  return {conversion->GetRed(), color->GetRed(),       conversion->GetGreen(),
          color->GetGreen(),    conversion->GetBlue(), color->GetBlue()};
}

void SpcSetConversion(OConversion* conversion, const std::vector<int32_t>& values) {
  ORGBColor* color = conversion->GetRGBColor();
  conversion->SetRed(values[0]);
  color->SetRed(int16_t(values[1]));
  conversion->SetGreen(values[2]);
  color->SetGreen(int16_t(values[3]));
  conversion->SetBlue(values[4]);
  color->SetBlue(int16_t(values[5]));
}

// The dialog with the user's answer given in advance.
class SpcScriptedDialog : public CChangeDisplayColorDialogFace {
 public:
  void LoadFromStream(ooObj* stream) override {
    if (loaded) *loaded = stream;
  }
  void SetPalette(OColorPalette* palette) override {
    if (shownPalette) *shownPalette = palette;
  }
  bool DoModal() override { return accept; }
  OConversionRule* GetConversionRule() const override { return rule; }
  OColor* GetDisplayColor() const override { return displayColor; }
  OContrast* GetDisplayContrast() const override { return displayContrast; }
  OColor* GetTextColor() const override { return textColor; }
  OContrast* GetTextContrast() const override { return textContrast; }
  bool GetChangeConversion() const override { return changeConversion; }
  bool GetChangeDisplay() const override { return changeDisplay; }
  bool GetChangeText() const override { return changeText; }

  // Where the stream and the palette the changer hands over are noted.
  ooObj** loaded = nullptr;
  OColorPalette** shownPalette = nullptr;
  bool accept = true;
  OConversionRule* rule = nullptr;
  OColor* displayColor = nullptr;
  OContrast* displayContrast = nullptr;
  OColor* textColor = nullptr;
  OContrast* textContrast = nullptr;
  bool changeConversion = false;
  bool changeDisplay = false;
  bool changeText = false;
};

// The changer with every commit seen before it is made.
class SpcRecordingChanger : public CQuillmarkColorChanger {
 public:
  std::function<void()> onCommit;
  int32_t commits = 0;

 protected:
  void Commit(CZuzDatabaseBase* database) override {
    ++commits;
    if (onCommit) onCommit();
    CQuillmarkColorChanger::Commit(database);
  }
};

class SubPicColorChange : public dmTrackTest {
 protected:
  // The services a test replaces go back after it.
  StServices services;
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Subtitles"));
    scene = Keep(dmAddScene(track, SpcAt(0), u"First"));
    stream = Keep(dmAddSubPicStream(track, 1));
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
    ASSERT_NE(defaults, nullptr);
    ODefaultInfoSubPic* subPicture = defaults->GetDefaultSubpicture();
    SpcSetLevels(dynamic_cast<OColor*>(subPicture->GetDefaultSubpictureColor()), {4, 5, 6, 7});
    SpcSetLevels(dynamic_cast<OContrast*>(subPicture->GetDefaultSubpictureContrast()), {1, 2, 3, 4});
    dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule())
        ->GetPattern()
        ->SetRed(512);
    ODefaultSubtitleText* text = defaults->GetDefaultSubtitleText();
    SpcSetLevels(dynamic_cast<OColor*>(text->GetDefaultTextColor()), {8, 9, 10, 11});
    SpcSetLevels(dynamic_cast<OContrast*>(text->GetDefaultTextContrast()), {5, 6, 7, 8});
    OColor::New(displayColor);
    OContrast::New(displayContrast);
    OColor::New(textColor);
    OContrast::New(textContrast);
    OConversionRule::New(rule);
    rule->InitNew();
    SpcSetLevels(Color(displayColor), {12, 13, 14, 15});
    SpcSetLevels(Contrast(displayContrast), {9, 10, 11, 12});
    SpcSetLevels(Color(textColor), {1, 3, 5, 7});
    SpcSetLevels(Contrast(textContrast), {2, 4, 6, 8});
    OConversion* chosen = Rule()->GetEmphasis1();
    chosen->SetRed(8192);
    chosen->SetBlue(4096);
    chosen->GetRGBColor()->SetGreen(200);
  }
  void TearDown() override { dmTrackTest::TearDown(); }
  static OColor* Color(TZuzSwizzler<ooObj>& held) { return dynamic_cast<OColor*>(held.Get()); }
  static OContrast* Contrast(TZuzSwizzler<ooObj>& held) { return dynamic_cast<OContrast*>(held.Get()); }
  OConversionRule* Rule() { return dynamic_cast<OConversionRule*>(rule.Get()); }

  // A sub-picture played at the frame: text (image type 1) or image, its
  // display start coloured 0, 1, 2, 3 with contrasts 15, and a wipe and a
  // fade after it.
  OSubPic* AddSubPicture(int32_t frame, bool text) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    if (text) made->SetImageType(1);
    OSubPicDcsDisplayStart* start = made->GetDisplayStart();
    SpcSetLevels(start->GetColor(), {0, 1, 2, 3});
    SpcSetLevels(start->GetContrast(), {15, 15, 15, 15});
    for (int32_t classId : {kOSubPicDcsWipeClassId, kOSubPicDcsFadeClassId}) {
      auto* command = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(classId)));
      command->SetDuration(SpcAt(5), false);
      command->SetStartTimeToVideo(SpcAt(classId == kOSubPicDcsWipeClassId ? 10 : 20), false);
      EXPECT_TRUE(made->AddCommand(command, true));
      if (command->GetColor()) SpcSetLevels(command->GetColor(), {0, 1, 2, 3});
      SpcSetLevels(command->GetContrast(), {15, 15, 15, 15});
    }
    Keep(dmAddPlay(stream, kOSubPicPlayClassId, SpcAt(frame), made));
    return made;
  }
  // Each play's display start, wipe and fade.
  static std::vector<OSubPicDcs*> Commands(OSubPic* subPicture) {
    std::vector<OSubPicDcs*> commands;
    std::unique_ptr<ooIterator> walk(subPicture->NewCommandIterator(nullptr, true, 0));
    for (ooObj* item = ooIterator::SafeCurrent(walk.get()); item; item = ooIterator::SafeNext(walk.get()))
      commands.push_back(dynamic_cast<OSubPicDcs*>(item));
    return commands;
  }
  // Installs a dialog that answers as scripted; counts the dialogs made.
  void Script(bool conversion, bool display, bool text, bool accept = true) {
    auto dialog = std::make_unique<SpcScriptedDialog>();
    dialog->loaded = &loadedStream;
    dialog->shownPalette = &shownPalette;
    dialog->accept = accept;
    dialog->rule = Rule();
    dialog->displayColor = Color(displayColor);
    dialog->displayContrast = Contrast(displayContrast);
    dialog->textColor = Color(textColor);
    dialog->textContrast = Contrast(textContrast);
    dialog->changeConversion = conversion;
    dialog->changeDisplay = display;
    dialog->changeText = text;
    scripted = std::shared_ptr<SpcScriptedDialog>(std::move(dialog));
    ShellServices().makeChangeDisplayColorDialog =
        [this]() -> std::unique_ptr<CChangeDisplayColorDialogFace> {
      ++dialogsMade;
      return std::make_unique<SpcScriptedDialog>(*scripted);
    };
  }

  OTrack* track = nullptr;
  OScene* scene = nullptr;
  OSubPicStream* stream = nullptr;
  TZuzSwizzler<ooObj> displayColor;
  TZuzSwizzler<ooObj> displayContrast;
  TZuzSwizzler<ooObj> textColor;
  TZuzSwizzler<ooObj> textContrast;
  TZuzSwizzler<ooObj> rule;
  std::shared_ptr<SpcScriptedDialog> scripted;
  ooObj* loadedStream = nullptr;
  OColorPalette* shownPalette = nullptr;
  int32_t dialogsMade = 0;
};

// Image sub-pictures take the rule only with "conversion" and the display
// colours only with "display", text sub-pictures the text colours only
// with "text"; every command with a colour and a contrast (display start,
// wipe) changes, a fade (a contrast only) never; the database is committed
// after the 16th and the 32nd sub-picture of 40.
TEST_F(SubPicColorChange, OnlyTheChosenPartsChangeForEachKindOfSubPicture) {
  const struct {
    const char* what;
    bool conversion, display, text;
  } rows[] = {{"conversion", true, false, false},
              {"display", false, true, false},
              {"text", false, false, true},
              {"all three", true, true, true}};
  std::vector<OSubPic*> pictures;
  for (int32_t i = 0; i < 40; ++i) pictures.push_back(AddSubPicture(100 * i, i % 3 == 1));
  const std::vector<int32_t> original = {0, 1, 2, 3};
  const std::vector<int32_t> full = {15, 15, 15, 15};
  std::vector<std::vector<int32_t>> before;
  for (OSubPic* picture : pictures)
    before.push_back(SpcConversion(picture->GetConversionRule()->GetEmphasis1()));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (OSubPic* picture : pictures)
      for (OSubPicDcs* command : Commands(picture)) {
        if (command->GetColor()) SpcSetLevels(command->GetColor(), original);
        SpcSetLevels(command->GetContrast(), full);
      }
    Script(row.conversion, row.display, row.text);
    SpcRecordingChanger changer;
    // At each commit the pictures recoloured so far: those whose display
    // start has lost its first colours (in the all-three row every one
    // does).
    std::vector<int32_t> recolouredAtCommit;
    changer.onCommit = [&] {
      int32_t count = 0;
      for (OSubPic* picture : pictures)
        if (SpcLevels(picture->GetDisplayStart()->GetColor()) != original) ++count;
      recolouredAtCommit.push_back(count);
    };
    changer.SetTarget(stream);
    changer.Run();
    EXPECT_EQ(changer.commits, 2);
    if (row.display && row.text) {
      EXPECT_EQ(recolouredAtCommit, (std::vector<int32_t>{16, 32}));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      OSubPic* picture = pictures[i];
      const bool text = picture->GetImageType() != 0;
      const bool recolour = text ? row.text : row.display;
      const std::vector<int32_t> color =
          text ? std::vector<int32_t>{1, 3, 5, 7} : std::vector<int32_t>{12, 13, 14, 15};
      const std::vector<int32_t> contrast =
          text ? std::vector<int32_t>{2, 4, 6, 8} : std::vector<int32_t>{9, 10, 11, 12};
      for (OSubPicDcs* command : Commands(picture)) {
        if (command->GetColor()) {
          EXPECT_EQ(SpcLevels(command->GetColor()), recolour ? color : original);
          EXPECT_EQ(SpcLevels(command->GetContrast()), recolour ? contrast : full);
        } else {
          EXPECT_EQ(SpcLevels(command->GetContrast()), full) << "a fade";
        }
      }
      OConversion* conversion = picture->GetConversionRule()->GetEmphasis1();
      if (!text && row.conversion) {
        EXPECT_EQ(SpcConversion(conversion), SpcConversion(Rule()->GetEmphasis1()));
        EXPECT_EQ(SpcConversion(picture->GetConversionRule()->GetBackground()),
                  SpcConversion(Rule()->GetBackground()));
      } else {
        EXPECT_EQ(SpcConversion(conversion), before[i]);
      }
    }
    // Restores the rules for the next row.
    for (size_t i = 0; i < pictures.size(); ++i)
      SpcSetConversion(pictures[i]->GetConversionRule()->GetEmphasis1(), before[i]);
  }
}

// A cancelled dialog changes nothing; a highlight stream shows no dialog;
// a sub-picture stream replaces a highlight stream and the reverse, and
// other objects change nothing.
TEST_F(SubPicColorChange, TargetsAndCancel) {
  OSubPic* picture = AddSubPicture(0, false);
  Script(true, true, true, false);
  {
    CQuillmarkColorChanger changer;
    changer.SetTarget(stream);
    changer.Run();
    EXPECT_EQ(dialogsMade, 1);
    EXPECT_EQ(loadedStream, stream);
  }
  EXPECT_EQ(SpcLevels(picture->GetDisplayStart()->GetColor()), (std::vector<int32_t>{0, 1, 2, 3}));

  ooObj* highlight = Keep(ooObj::CreateHeld(kOHighlightStreamClassId));
  ASSERT_NE(highlight, nullptr);
  Script(true, true, true, true);
  dialogsMade = 0;
  CQuillmarkColorChanger changer;
  changer.SetTarget(highlight);
  changer.Run();
  EXPECT_EQ(dialogsMade, 0);
  EXPECT_EQ(SpcLevels(picture->GetDisplayStart()->GetColor()), (std::vector<int32_t>{0, 1, 2, 3}));
  changer.SetTarget(stream);
  EXPECT_EQ(changer.GetSubPicStream(), stream);
  EXPECT_EQ(changer.GetHighlightStream(), nullptr);
  changer.SetTarget(track);
  changer.SetTarget(nullptr);
  EXPECT_EQ(changer.GetSubPicStream(), stream);
  changer.SetTarget(highlight);
  EXPECT_EQ(changer.GetSubPicStream(), nullptr);
  EXPECT_EQ(changer.GetHighlightStream(), highlight);
}

// What the dialog starts from: the project's defaults without plays; the
// first sub-picture's rule, and the first command's colours for its kind
// (the defaults for the other kind); the defaults for both pairs when the
// first command has no colour (a fade).
TEST_F(SubPicColorChange, TheDialogStartsFromTheFirstSubPictureOrTheDefaults) {
  const std::vector<int32_t> displayDefaults = {4, 5, 6, 7};
  const std::vector<int32_t> textDefaults = {8, 9, 10, 11};
  const std::vector<int32_t> commandColors = {0, 1, 2, 3};
  auto load = [&](std::vector<int32_t>& display, std::vector<int32_t>& text, int32_t& patternRed) {
    TZuzSwizzler<ooObj> color, contrast, textColorSet, textContrastSet, seeded;
    OColor::New(color);
    OContrast::New(contrast);
    OColor::New(textColorSet);
    OContrast::New(textContrastSet);
    OConversionRule::New(seeded);
    seeded->InitNew();
    SSubPicColorObjects into;
    into.rule = dynamic_cast<OConversionRule*>(seeded.Get());
    into.displayColor = Color(color);
    into.displayContrast = Contrast(contrast);
    into.textColor = Color(textColorSet);
    into.textContrast = Contrast(textContrastSet);
    EXPECT_TRUE(LoadSubPicColors(stream, into));
    display = SpcLevels(into.displayColor);
    text = SpcLevels(into.textColor);
    patternRed = into.rule->GetPattern()->GetRed();
    EXPECT_EQ(SpcLevels(into.displayContrast), display == displayDefaults
                                                   ? (std::vector<int32_t>{1, 2, 3, 4})
                                                   : (std::vector<int32_t>{15, 15, 15, 15}));
  };
  std::vector<int32_t> display, text;
  int32_t patternRed = 0;
  load(display, text, patternRed);
  EXPECT_EQ(display, displayDefaults);
  EXPECT_EQ(text, textDefaults);
  EXPECT_EQ(patternRed, 512) << "the default rule";

  OSubPic* image = AddSubPicture(0, false);
  image->GetConversionRule()->GetPattern()->SetRed(4096);
  load(display, text, patternRed);
  EXPECT_EQ(display, commandColors);
  EXPECT_EQ(text, textDefaults);
  EXPECT_EQ(patternRed, 4096) << "the sub-picture's rule";

  image->SetImageType(1);
  load(display, text, patternRed);
  EXPECT_EQ(display, displayDefaults);
  EXPECT_EQ(text, commandColors);

  // A fade first: no colour to take.
  auto* fade = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(kOSubPicDcsFadeClassId)));
  fade->SetDuration(SpcAt(1), false);
  image->RemoveCommand(image->GetDisplayStart());
  ASSERT_TRUE(image->AddCommand(fade, true));
  load(display, text, patternRed);
  EXPECT_EQ(display, displayDefaults);
  EXPECT_EQ(text, textDefaults);
  EXPECT_EQ(patternRed, 4096);
}

// The dialog draws with the palette of the track's first scene.
TEST_F(SubPicColorChange, TheDialogDrawsWithTheFirstScenesPalette) {
  OColorPalette* palette = Keep(OColorPalette::Create(database.Get(), u"Scene Colors"));
  scene->SetColorPalette(palette, false);
  OScene* later = Keep(dmAddScene(track, SpcAt(500), u"Later"));
  later->SetColorPalette(OColorPalette::GetDefaultPalette(database.Get()), false);
  EXPECT_EQ(FindStreamColorPalette(stream), palette);
  Script(false, true, false, false);
  CQuillmarkColorChanger changer;
  changer.SetTarget(stream);
  changer.Run();
  EXPECT_EQ(dialogsMade, 1);
  EXPECT_EQ(shownPalette, palette);
  EXPECT_EQ(FindStreamColorPalette(nullptr), nullptr);
}

}  // namespace
