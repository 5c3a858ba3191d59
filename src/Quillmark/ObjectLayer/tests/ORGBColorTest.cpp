// Colour values: clamped channels, luma and chroma, index and contrast
// defaults, clamping and choice labels, the short names offered on import
// only, and the change reaction on the owning sub-picture and track.
#include "ooTestClasses.h"

#include "ORGBColor.h"
#include "ooObjectCache.h"

#include "Broadcaster.h"
#include "Color.h"
#include "MessageAction.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Collects rows and choices.
class ColorRows : public CPropertyEntry {
 public:
  // Keeps the ID alone and answers null, so the code adding the rows gets no entry to work on and
  // has to cope with that.
  CPropertyEntry* AddEntry(CPropertyObject*, uint32_t id, uint32_t, bool) override {
    ids.push_back(id);
    return nullptr;
  }
  // The text is copied into the choice, so a label built in a temporary buffer by the caller can
  // still be compared after the call.
  void AddEnum(int32_t value, const char16_t* text) override { choices.push_back({value, text}); }
  std::vector<uint32_t> ids;
  struct Choice {
    int32_t value;
    std::u16string text;
  };
  std::vector<Choice> choices;
};

using Ids = std::vector<uint32_t>;

class ColourValues : public ooDatabaseTest {};

TEST_F(ColourValues, ChannelsClampAndAnnounce) {
  const struct {
    int16_t value;
    bool answer;
    int16_t stored;
  } rows[] = {{0, false, 0}, {300, true, 255}, {-1, true, 255}, {128, true, 128}};
  // Each row starts from a new colour whose red is 0. That is why writing 0 answers false and
  // broadcasts nothing, while 300 is stored as 255 and announced. Note that -1 also ends at 255,
  // not at 0.
  for (const auto& row : rows) {
    TZuzSwizzler<ORGBColor> color(ORGBColor::New());
    ooBroadcasts heard;
    color->AddListener(&heard);
    EXPECT_EQ(color->SetRed(row.value), row.answer) << row.value;
    EXPECT_EQ(color->GetRed(), row.stored);
    // A change is heard exactly once, under the red ID, and the broadcast must agree with the
    // setter's answer.
    EXPECT_EQ(heard.ids, row.answer ? Ids{kORGBColorRedId} : Ids{});
  }
  TZuzSwizzler<ORGBColor> color(ORGBColor::New());
  EXPECT_TRUE(color->SetRGB(CColor(10, 20, 30)));
  const ORGBColor copy(*color.Get());
  EXPECT_TRUE(copy.Equals(*color.Get()));
  EXPECT_EQ(copy.GetBlue(), 30);
}

TEST_F(ColourValues, LumaAndChromaTruncate) {
  // Red, green and blue alone raise luma above black's 16 by 65, 128 and 24. Added to 16 that
  // makes 233, yet white expects 234, so the channels have to be summed before the fraction is
  // dropped; cutting each one first would miss by one. Black and white carry no chroma and stay at
  // 128.
  const struct {
    int16_t r, g, b;
    int16_t y, cr, cb;
  } rows[] = {{0, 0, 0, 16, 128, 128},
              {255, 255, 255, 234, 128, 128},
              {255, 0, 0, 81, 240, 90},
              {0, 255, 0, 144, 34, 53},
              {0, 0, 255, 40, 109, 240}};
  for (const auto& row : rows) {
    TZuzSwizzler<ORGBColor> color(ORGBColor::New());
    // The setters' answers are ignored because a channel of 0 is unchanged on a new colour and
    // answers false.
    color->SetRed(row.r);
    color->SetGreen(row.g);
    color->SetBlue(row.b);
    EXPECT_EQ(color->GetY(), row.y) << row.r << "," << row.g << "," << row.b;
    EXPECT_EQ(color->GetCr(), row.cr) << row.r << "," << row.g << "," << row.b;
    EXPECT_EQ(color->GetCb(), row.cb) << row.r << "," << row.g << "," << row.b;
  }
}

TEST_F(ColourValues, LumaIsReportedWhenAsked) {
  ooMessages messages;
  TZuzSwizzler<ORGBColor> color(ORGBColor::New());
  color->SetRed(255);
  const char* before = std::getenv("DEBUG_COLORPALETTE");
  // The value is copied because the pointer from getenv may no longer hold it after the setenv and
  // unsetenv calls below.
  const std::string saved = before ? before : "";
  unsetenv("DEBUG_COLORPALETTE");
  color->GetY();
  EXPECT_TRUE(messages.texts.empty());
  setenv("DEBUG_COLORPALETTE", "1", 1);
  // The same colour is asked again after the variable is set, so a lookup remembered from the
  // first, silent call would fail here.
  color->GetY();
  // The environment is restored before the check, for the tests that follow. A variable that was
  // set but empty becomes empty again, while one that was missing is removed.
  if (before)
    setenv("DEBUG_COLORPALETTE", saved.c_str(), 1);
  else
    unsetenv("DEBUG_COLORPALETTE");
  EXPECT_EQ(messages.texts,
            (std::vector<std::u16string>{u"ORGBColor::GetY()",
                                         u"GetRed():<255>, GetGreen():<0>, GetBlue():<0>", u"res:<81>"}));
}

TEST_F(ColourValues, IndexesAndContrastsClampAndRefuseOtherIndexes) {
  TZuzSwizzler<OColor> color = ooMakeChild<OColor>(kOColorClassId, nullptr);
  TZuzSwizzler<OContrast> contrast = ooMakeChild<OContrast>(kOContrastClassId, nullptr);
  // The defaults by slot are 3, 2, 1, 0 for the colour indexes and 0, 15, 15, 15 for the
  // contrasts.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(color->GetIndex(i), 3 - i);
    EXPECT_EQ(contrast->GetContrast(i), i == 0 ? 0 : 15);
  }
  EXPECT_TRUE(color->SetBackground(20));
  EXPECT_EQ(color->GetIndex(0), 15);
  // The 20 was stored as 15, and the setter compares with the stored value, so writing 15 now is
  // no change.
  EXPECT_FALSE(color->SetBackground(15));
  EXPECT_TRUE(contrast->SetPattern(-3));
  EXPECT_EQ(contrast->GetContrast(1), 0);
  // Slots run from 0 to 3. A setter refuses others with false, but a getter answers 0, which a
  // caller can't tell from a stored 0.
  EXPECT_FALSE(contrast->SetContrast(4, 5));
  EXPECT_FALSE(color->SetIndex(-1, 5));
  EXPECT_EQ(color->GetIndex(-1), 0);
  EXPECT_EQ(contrast->GetContrast(4), 0);

  TZuzSwizzler<OColor> other = ooMakeChild<OColor>(kOColorClassId, nullptr);
  other->Assign(*color.Get());
  // Slot 0 is the telling one, with 15 against the default 3; the other three still hold defaults
  // and would match without Assign.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(other->GetIndex(i), color->GetIndex(i));
}

TEST_F(ColourValues, RowsChoicesAndShortNames) {
  TZuzSwizzler<OColor> color = ooMakeChild<OColor>(kOColorClassId, nullptr);
  TZuzSwizzler<OContrast> contrast = ooMakeChild<OContrast>(kOContrastClassId, nullptr);
  ColorRows shown;
  color->AddPropertyEntry(&shown);
  // Stops the test here if there are too few rows, since end() - 4 would otherwise point in front
  // of the vector.
  ASSERT_GE(shown.ids.size(), 4u);
  // Rows are added from slot 3 down to slot 0, and whatever stands before the last four is left
  // unchecked.
  EXPECT_EQ(Ids(shown.ids.end() - 4, shown.ids.end()),
            (Ids{kOColorIds[3], kOColorIds[2], kOColorIds[1], kOColorIds[0]}));
  ColorRows imported;
  imported.SetImporting(true);
  color->AddPropertyEntry(&imported);
  EXPECT_EQ(Ids(imported.ids.end() - 4, imported.ids.end()),
            (Ids{kOColorShortIds[3], kOColorShortIds[2], kOColorShortIds[1], kOColorShortIds[0]}));

  // A short-name value read on import sets the member.
  int32_t five = 5;
  // The value is passed by pointer as an index, not as a choice label, so 5 is stored as 5.
  EXPECT_TRUE(color->SetPropertyValue(&imported, kOColorShortIds[0], &five));
  EXPECT_EQ(color->GetIndex(0), 5);
  const struct {
    uint32_t id;
    const char16_t* name;
  } names[] = {{kOColorShortIds[0], u"Bg"},
               {kOColorShortIds[3], u"E2"},
               {kOContrastShortIds[1], u"P"},
               {kOColorIds[0], u"Color 4(Bg)"},
               {kOContrastIds[2], u"Color 2(E1)"}};
  for (const auto& row : names) {
    MString name;
    // The low byte of the ID picks the object to ask: 0xD4 and above go to the colour, lower ones
    // to the contrast. A new row in the table must fit this split. The number in a long name is 4
    // minus the slot, so slot 0 is "Color 4" and slot 2 is "Color 2".
    OSubPictureLevels* owner = (row.id & 0xFF) >= 0xD4 ? static_cast<OSubPictureLevels*>(color.Get())
                                                       : static_cast<OSubPictureLevels*>(contrast.Get());
    EXPECT_TRUE(owner->GetPropertyName(row.id, name));
    EXPECT_EQ(name, MString(row.name));
  }

  ColorRows colorChoices, contrastChoices;
  // The tag tells AddEnum which property the choices are for. One long and one short ID are used,
  // so both kinds must offer them.
  colorChoices.SetTag(kOColorIds[1]);
  contrastChoices.SetTag(kOContrastShortIds[0]);
  color->AddEnum(&colorChoices);
  contrast->AddEnum(&contrastChoices);
  ASSERT_EQ(colorChoices.choices.size(), 16u);
  ASSERT_EQ(contrastChoices.choices.size(), 16u);
  // Each label is the level divided by 15, rounded to a whole percent: level 1 gives 6.67 and so
  // 7, level 8 gives 53.3 and so 53.
  const char16_t* percent[16] = {u"0 %",  u"7 %",  u"13 %", u"20 %", u"27 %", u"33 %", u"40 %", u"47 %",
                                 u"53 %", u"60 %", u"67 %", u"73 %", u"80 %", u"87 %", u"93 %", u"100 %"};
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(colorChoices.choices[size_t(i)].value, i);
    // Colour labels count from 1 while values count from 0, so value 5 reads "6".
    EXPECT_EQ(MString(colorChoices.choices[size_t(i)].text.c_str()), [&] {
      MString text;
      text.Format(u"%d", i + 1);
      return text;
    }());
    EXPECT_EQ(contrastChoices.choices[size_t(i)].text, percent[i]);
  }
}

TEST_F(ColourValues, AChangeClearsTheSubPictureAndTrackFlags) {
  TZuzSwizzler<ooTestTrack> track = ooMakeChild<ooTestTrack>(kOTrackClassId, nullptr);
  TZuzSwizzler<ooTestSubPic> subPicture = ooMakeChild<ooTestSubPic>(kOSubPicClassId, track.Get());
  TZuzSwizzler<OColor> color = ooMakeChild<OColor>(kOColorClassId, subPicture.Get());
  TZuzSwizzler<OContrast> contrast = ooMakeChild<OContrast>(kOContrastClassId, subPicture.Get());
  // Pattern is slot 1, whose default index is 3 - 1 = 2.
  EXPECT_FALSE(color->SetPattern(2));  // unchanged: nothing cleared
  EXPECT_TRUE(subPicture->encoded);
  EXPECT_TRUE(color->SetPattern(4));
  EXPECT_FALSE(subPicture->encoded);
  EXPECT_FALSE(track->multiplexed);
  // Both flags are raised again so that the contrast has to clear them itself.
  subPicture->encoded = track->multiplexed = true;
  EXPECT_TRUE(contrast->SetEmphasis2(3));
  EXPECT_FALSE(subPicture->encoded);
  EXPECT_FALSE(track->multiplexed);

  // Without either ancestor only the value and its broadcast change.
  TZuzSwizzler<ooTestThing> plain = ooMakeChild<ooTestThing>(kTestThingClassId, nullptr);
  TZuzSwizzler<OContrast> alone = ooMakeChild<OContrast>(kOContrastClassId, plain.Get());
  ooBroadcasts heard;
  alone->AddListener(&heard);
  EXPECT_TRUE(alone->SetBackground(9));
  EXPECT_EQ(heard.ids, Ids{kOContrastIds[0]});
}

TEST_F(ColourValues, ShortNamesAreReadOnImportAndNeverWritten) {
  RegisterPropertyEntryKinds();
  TZuzSwizzler<OColor> color = ooMakeChild<OColor>(kOColorClassId, nullptr);
  // The values are the choice labels "1" to "16" of the indexes 0 to 15.
  ooImportScript(color.Get(), u"Color\r\n{\r\n\tBg=6\r\n\tE2=10\r\n}\r\n");
  // Label 6 is index 5 and label 10 is index 9. Both differ from the defaults 3 and 0, so the
  // import must have set them.
  EXPECT_EQ(color->GetIndex(0), 5);
  EXPECT_EQ(color->GetIndex(3), 9);
  const std::u16string text = ooExportScript(color.Get());
  EXPECT_NE(text.find(u"\tColor 4(Bg)=6\r\n"), std::u16string::npos) << text.size();
  EXPECT_EQ(text.find(u"\tBg="), std::u16string::npos);
  EXPECT_EQ(text.find(u"\tE2="), std::u16string::npos);
}

}  // namespace
