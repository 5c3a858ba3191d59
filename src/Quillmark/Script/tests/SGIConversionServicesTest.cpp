// Tests of the older script's conversion services: finding the project
// object a converted element became (in a project from the data model's
// builder), the progress marks on the Import page, and the colour,
// contrast, area and colour-conversion values copied into a subtitle's
// own objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ConversionRules.h"
#include "Broadcaster.h"
#include "MElement.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OSubPicDcs.h"
#include "OSubTitle.h"
#include "OTitle.h"
#include "OVTS.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"

namespace {

// What the Import page shows: simple output as it comes, a line end as
// "\n"; anything sent to another page or of another kind is kept apart.
class ImportPage : public LListener {
 public:
  ImportPage() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~ImportPage() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    const int32_t offset = message - kMessageUserBase;
    if (!info || offset < 0 || offset >= 50) return false;
    const int32_t page = offset / 10 + 1;
    const int32_t kind = offset % 10;
    if (page == kMessageTargetImport && kind == kMessageKindSimpleOutput && info->text)
      shown += MString(info->text).ToUtf8();
    else if (page == kMessageTargetImport && kind == kMessageKindReturn)
      shown += "\n";
    else
      ++others;
    return true;
  }
  std::string shown;
  int others = 0;
};

TEST(SGIProgress, DotsEveryTenthStarsEveryHundredth) {
  struct Case {
    uint32_t steps;
    std::string shown;
  };
  const Case cases[] = {
      {9, ""}, {10, ".\n"}, {25, "..\n"}, {100, ".........*\n"}, {210, ".........*.........*.\n"},
  };
  for (const Case& c : cases) {
    ImportPage page;
    uint32_t counter = 0;
    for (uint32_t i = 0; i < c.steps; ++i) StepProgress(counter);
    EXPECT_EQ(counter, c.steps);
    EndProgress(counter);
    EXPECT_EQ(page.shown, c.shown) << c.steps;
    EXPECT_EQ(page.others, 0);
  }
}

class SGIServices : public dmAssetTest {
 protected:
  OSubTitle* SubTitle() {
    OSubTitle* made = Keep(OSubTitle::Create());
    root->AddData(made);
    return made;
  }
};

// The builder's title set has a title named "Title"; a script title of
// that name finds it only once converted, and then finds its own object.
TEST_F(SGIServices, ConvertedElementsAreFoundUnderTheirProjectNames) {
  OVTS* titleSet = OVTS::GetVTSByNumber(database.Get(), 1);
  ASSERT_NE(titleSet, nullptr);
  ASSERT_NE(titleSet->FindTitle(u"Title"), nullptr);
  CSGIScriptImporter importer;
  MElement title(30);
  title.SetName(u"Title");
  const MString parent(u"v");
  title.SetScope(4, &parent);

  // No conversion running: nothing.
  EXPECT_EQ(FindConvertedObject(database.Get(), title, kOTitleClassId), nullptr);
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(context.IsPublished());
  EXPECT_EQ(FindConvertedObject(database.Get(), title, kOTitleClassId), nullptr);
  EXPECT_EQ(FindConvertedObjectByKey(database.Get(), u"v 4 Title", kOTitleClassId), nullptr);

  OTitle* made = titleSet->AddTitle(u"Title");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(title.EnterNameMap(made));
  const MString& projectName = context.GetElementNames().at(u"v 4 Title");
  EXPECT_NE(projectName.ToUtf8(), "Title");
  EXPECT_EQ(FindConvertedObject(database.Get(), title, kOTitleClassId), made);
  EXPECT_EQ(FindConvertedObjectByKey(database.Get(), u"v 4 Title", kOTitleClassId), made);
  // Found among the subclasses of a base class too, and not as another class.
  EXPECT_EQ(FindConvertedObject(database.Get(), title, kOElementClassId), made);
  EXPECT_EQ(FindConvertedObject(database.Get(), title, kOVTSClassId), nullptr);
  // Another scope is another key.
  EXPECT_EQ(FindConvertedObjectByKey(database.Get(), u"v 3 Title", kOTitleClassId), nullptr);
  EXPECT_EQ(FindConvertedObject(nullptr, title, kOTitleClassId), nullptr);
}

TEST_F(SGIServices, TuplesInScriptOrder) {
  OSubPicDcsDisplayStart* start = SubTitle()->GetDisplayStart();
  ASSERT_NE(start, nullptr);
  OColor* color = start->GetColor();
  OContrast* contrast = start->GetContrast();
  ASSERT_TRUE(color && contrast);
  const int32_t tuple[4] = {1, 2, 3, 4};
  EXPECT_TRUE(SetColorFromTuple(tuple, *color));
  // Background, pattern, emphasis 1, emphasis 2.
  EXPECT_EQ(
      std::vector<int32_t>({color->GetIndex(0), color->GetIndex(1), color->GetIndex(2), color->GetIndex(3)}),
      std::vector<int32_t>({3, 2, 1, 0}));
  EXPECT_TRUE(SetContrastFromTuple(tuple, *contrast));
  EXPECT_EQ(std::vector<int32_t>({contrast->GetContrast(0), contrast->GetContrast(1),
                                  contrast->GetContrast(2), contrast->GetContrast(3)}),
            std::vector<int32_t>({4, 3, 2, 1}));
  // The project objects validate what they are given.
  const int32_t wide[4] = {16, 17, 0, 1};
  EXPECT_TRUE(SetColorFromTuple(wide, *color));
  EXPECT_EQ(
      std::vector<int32_t>({color->GetIndex(0), color->GetIndex(1), color->GetIndex(2), color->GetIndex(3)}),
      std::vector<int32_t>({0, 0, 15, 15}));
}

TEST_F(SGIServices, AreasFromTheirValues) {
  OSubPicDcsDisplayStart* start = SubTitle()->GetDisplayStart();
  ASSERT_NE(start, nullptr);
  ODisplayArea* display = start->GetDisplayArea();
  OPixelArea* pixels = start->GetPixelArea();
  ASSERT_TRUE(display && pixels);
  const int32_t values[2] = {40, 20};
  EXPECT_TRUE(SetDisplayAreaFromTuple(values, *display));
  EXPECT_EQ(display->GetLeft(), 40);
  EXPECT_EQ(display->GetTop(), 20);
  // Lines stored as they are, outside the picture too.
  EXPECT_TRUE(SetPixelAreaFromPair(600, 1, *pixels));
  EXPECT_EQ(pixels->GetTop(), 600);
  EXPECT_EQ(pixels->GetBottom(), 1);
}

TEST_F(SGIServices, ConversionRuleEntries) {
  OConversionRule* project = SubTitle()->GetConversionRule();
  ASSERT_NE(project, nullptr);
  CConversionRules rule;
  for (int32_t entry = 0; entry < 4; ++entry) {
    ASSERT_TRUE(rule.SetValues(entry, 10 * entry, 10 * entry + 1, 10 * entry + 2));
    ASSERT_TRUE(rule.SetCompare(entry, CConversionRules::kEqual, CConversionRules::kLessThan,
                                CConversionRules::kGreaterThan));
  }
  // The script's flags are ORed in: Near joins Equal on the background's red.
  ASSERT_TRUE(AddConversionFlags(rule, 0, CConversionRules::kNear | 0x12, 0, CConversionRules::kRedundant));
  EXPECT_FALSE(AddConversionFlags(rule, 4, 0, 0, 0));
  EXPECT_TRUE(ConvertConversionRule(rule, *project));
  for (int32_t entry = 0; entry < 4; ++entry) {
    OConversion* conversion = project->GetConversion(entry);
    ASSERT_NE(conversion, nullptr);
    const int32_t red =
        entry == 0 ? (CConversionRules::kEqual | CConversionRules::kNear) : CConversionRules::kEqual;
    const int32_t blue = entry == 0 ? (CConversionRules::kGreaterThan | CConversionRules::kRedundant)
                                    : CConversionRules::kGreaterThan;
    EXPECT_EQ(conversion->GetRed(), red) << entry;
    EXPECT_EQ(conversion->GetGreen(), CConversionRules::kLessThan) << entry;
    EXPECT_EQ(conversion->GetBlue(), blue) << entry;
    ORGBColor* colour = conversion->GetRGBColor();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetRed(), 10 * entry) << entry;
    EXPECT_EQ(colour->GetGreen(), 10 * entry + 1) << entry;
    EXPECT_EQ(colour->GetBlue(), 10 * entry + 2) << entry;
  }
  OConversion* background = project->GetConversion(0);
  EXPECT_FALSE(ConvertConversionEntry(rule, 4, *background));
  EXPECT_FALSE(ConvertConversionEntry(rule, -1, *background));
}

}  // namespace
