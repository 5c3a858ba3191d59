// Conversion rules: the default rule, operators and the encoded flag of
// the owning sub-picture, silent copies, the reference colour reached as a
// child, the short names of import, and a rule stored and read back.
#include "ooTestClasses.h"

#include "OConversion.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ids = std::vector<uint32_t>;

class ConversionRows : public CPropertyEntry {
 public:
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({object, id, kind});
    return nullptr;
  }
  void AddEnum(int32_t value, const char16_t* text) override { choices.push_back({value, text}); }
  struct Row {
    CPropertyObject* object;
    uint32_t id;
    uint32_t kind;
  };
  std::vector<Row> rows;
  struct Choice {
    int32_t value;
    std::u16string text;
    bool operator==(const Choice&) const = default;
  };
  std::vector<Choice> choices;
};

class Conversions : public ooDatabaseTest {
 protected:
  TZuzSwizzler<OConversionRule> MakeRule(ooObj* parent = nullptr) {
    return ooMakeChild<OConversionRule>(kOConversionRuleClassId, parent);
  }
};

void ExpectColour(ORGBColor* color, int16_t r, int16_t g, int16_t b) {
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->GetRed(), r);
  EXPECT_EQ(color->GetGreen(), g);
  EXPECT_EQ(color->GetBlue(), b);
}

TEST_F(Conversions, ANewRuleHoldsTheDefaults) {
  TZuzSwizzler<OConversionRule> rule = MakeRule();
  const int16_t colours[4][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
  for (int32_t i = 0; i < 4; ++i) {
    OConversion* conversion = rule->GetConversion(i);
    ASSERT_NE(conversion, nullptr);
    EXPECT_TRUE(conversion->IsAllEqual());
    ExpectColour(conversion->GetRGBColor(), colours[i][0], colours[i][1], colours[i][2]);
  }
  EXPECT_EQ(rule->GetConversion(7), rule->GetEmphasis2());
  EXPECT_EQ(rule->GetConversion(-1), rule->GetEmphasis2());
  EXPECT_EQ(rule->GetConversion(0), rule->GetBackground());
}

TEST_F(Conversions, AnOperatorChangeClearsTheEncodedFlag) {
  TZuzSwizzler<ooTestSubPic> subPicture = ooMakeChild<ooTestSubPic>(kOSubPicClassId, nullptr);
  TZuzSwizzler<OConversion> conversion = ooMakeChild<OConversion>(kOConversionClassId, subPicture.Get());
  ooBroadcasts heard;
  conversion->AddListener(&heard);
  EXPECT_TRUE(conversion->SetRed(kOConversionLess));
  EXPECT_FALSE(subPicture->encoded);
  EXPECT_EQ(heard.ids, Ids{kOConversionRedId});
  subPicture->encoded = true;
  EXPECT_FALSE(conversion->SetRed(kOConversionLess));
  EXPECT_TRUE(subPicture->encoded);
  EXPECT_TRUE(conversion->SetBlue(0x7777));  // any code is kept
  EXPECT_EQ(conversion->GetBlue(), 0x7777);
  // An equal colour is still announced.
  subPicture->encoded = true;
  heard.ids.clear();
  const ORGBColor same(*conversion->GetRGBColor());
  EXPECT_TRUE(conversion->SetRGBColor(same));
  EXPECT_EQ(heard.ids, Ids{kOConversionColorId});
  EXPECT_FALSE(subPicture->encoded);

  // Without a sub-picture only the value and its broadcast change.
  TZuzSwizzler<OConversion> alone = ooMakeChild<OConversion>(kOConversionClassId, nullptr);
  EXPECT_TRUE(alone->SetGreen(kOConversionAnd));
}

TEST_F(Conversions, CopyFromIsSilent) {
  TZuzSwizzler<OConversionRule> source = MakeRule();
  source->GetPattern()->SetGreen(kOConversionGreater);
  source->GetPattern()->GetRGBColor()->SetBlue(99);
  TZuzSwizzler<ooTestSubPic> subPicture = ooMakeChild<ooTestSubPic>(kOSubPicClassId, nullptr);
  TZuzSwizzler<OConversionRule> target = MakeRule(subPicture.Get());
  ooBroadcasts heard;
  for (int32_t i = 0; i < 4; ++i) target->GetConversion(i)->AddListener(&heard);
  target->CopyFrom(*source.Get());
  EXPECT_TRUE(heard.ids.empty());
  EXPECT_TRUE(subPicture->encoded);
  for (int32_t i = 0; i < 4; ++i) {
    OConversion* a = target->GetConversion(i);
    OConversion* b = source->GetConversion(i);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetRed(), b->GetRed());
    EXPECT_EQ(a->GetGreen(), b->GetGreen());
    EXPECT_EQ(a->GetBlue(), b->GetBlue());
    EXPECT_TRUE(a->GetRGBColor()->Equals(*b->GetRGBColor()));
  }
}

TEST_F(Conversions, TheReferenceColourIsReachedAsAChild) {
  TZuzSwizzler<OConversion> conversion = ooMakeChild<OConversion>(kOConversionClassId, nullptr);
  ORGBColor* colour = conversion->GetRGBColor();
  EXPECT_EQ(conversion->CreateChild(kORGBColorClassId), colour);
  EXPECT_EQ(conversion->CreateChild(kOConversionClassId), nullptr);
  conversion->SetPasted(true);  // paste and import reach children through AddChild
  EXPECT_EQ(conversion->AddChild(kORGBColorClassId), colour);
}

TEST_F(Conversions, RowsOfferOperatorsAndShortNamesOnImport) {
  TZuzSwizzler<OConversionRule> rule = MakeRule();
  ConversionRows shown, imported;
  imported.SetImporting(true);
  rule->AddPropertyEntry(&shown);
  rule->AddPropertyEntry(&imported);
  ASSERT_GE(shown.rows.size(), 4u);
  const size_t first = shown.rows.size() - 4;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown.rows[first + i].id, kOConversionRuleIds[i]);
    EXPECT_EQ(shown.rows[first + i].kind, PropertyKind("conv"));
    EXPECT_EQ(shown.rows[first + i].object, rule->GetConversion(int32_t(i)));
  }
  ASSERT_EQ(imported.rows.size(), shown.rows.size() + 4);
  for (size_t i = 0; i < 4; ++i) {
    const auto& row = imported.rows[shown.rows.size() + i];
    EXPECT_EQ(row.id, kOConversionRuleShortIds[i]);
    EXPECT_EQ(row.object, rule->GetConversion(int32_t(i)));  // the same conversions
    EXPECT_TRUE(rule->CanModify(nullptr, row.id));
  }
  const char16_t* shortNames[4] = {u"Bg", u"P", u"E1", u"E2"};
  for (int32_t i = 0; i < 4; ++i) {
    MString name;
    EXPECT_TRUE(rule->GetPropertyName(kOConversionRuleShortIds[i], name));
    EXPECT_EQ(name, MString(shortNames[i]));
  }

  OConversion* conversion = rule->GetBackground();
  ConversionRows operators;
  operators.SetTag(kOConversionGreenId);
  conversion->AddEnum(&operators);
  EXPECT_EQ(operators.choices,
            (std::vector<ConversionRows::Choice>{
                {0x200, u"and"}, {0x400, u"="}, {0x1000, u"<"}, {0x2000, u">"}, {0x100, u"n/a"}}));
  ConversionRows colourRows;
  conversion->AddPropertyEntry(&colourRows);
  ASSERT_FALSE(colourRows.rows.empty());
  EXPECT_EQ(colourRows.rows.back().id, kOConversionColorId);
  EXPECT_EQ(colourRows.rows.back().kind, PropertyKind("obj "));
  EXPECT_EQ(colourRows.rows.back().object, conversion->GetRGBColor());
}

// A rule's script blocks may be named by their short names on import; both
// spellings read into the same conversions, and writing uses the long
// names only.
TEST_F(Conversions, ScriptBlocksReadByShortOrLongNames) {
  ooRegisterPropertyKind("conv", "obj ", &CObjectPropertyEntry::New);
  TZuzSwizzler<OConversionRule> source = MakeRule();
  source->GetBackground()->SetRed(0x1000);
  source->GetPattern()->SetBlue(0x2000);
  source->GetEmphasis1()->GetRGBColor()->SetGreen(77);
  source->GetEmphasis2()->SetGreen(0x100);
  const std::u16string longText = ooExportScript(source.Get());
  const char16_t* longNames[4] = {u"Color 4(Bg)", u"Color 3(P)", u"Color 2(E1)", u"Color 1(E2)"};
  const char16_t* shortNames[4] = {u"Bg", u"P", u"E1", u"E2"};
  std::u16string shortText = longText;
  for (int32_t i = 0; i < 4; ++i) {
    const std::u16string block = std::u16string(u"\t") + longNames[i] + u"=";
    const size_t at = shortText.find(block);
    ASSERT_NE(at, std::u16string::npos) << i;
    shortText.replace(at, block.size(), std::u16string(u"\t") + shortNames[i] + u"=");
  }
  // An import reads the object block after "Object=".
  const size_t body = longText.find(u'=') + 1;

  TZuzSwizzler<OConversionRule> byShort = MakeRule();
  TZuzSwizzler<OConversionRule> byLong = MakeRule();
  ooImportScript(byShort.Get(), shortText.substr(body));
  ooImportScript(byLong.Get(), longText.substr(body));
  EXPECT_EQ(byShort->GetBackground()->GetRed(), 0x1000);
  EXPECT_EQ(byShort->GetPattern()->GetBlue(), 0x2000);
  EXPECT_EQ(byShort->GetEmphasis1()->GetRGBColor()->GetGreen(), 77);
  EXPECT_EQ(byShort->GetEmphasis2()->GetGreen(), 0x100);
  const std::u16string written = ooExportScript(byShort.Get());
  EXPECT_EQ(written, longText);
  EXPECT_EQ(ooExportScript(byLong.Get()), longText);
  for (const char16_t* name : shortNames)
    EXPECT_EQ(written.find(std::u16string(u"\t") + name + u"="), std::u16string::npos);
}

TEST_F(Conversions, ARuleIsStoredWithItsConversions) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  int32_t ruleId = 0;
  {
    TZuzSwizzler<OConversionRule> rule = MakeRule();
    rule->GetEmphasis1()->SetRed(kOConversionGreater);
    ooObj::InsertIntoDatabase(database.Get(), rule.Get());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    ruleId = rule->GetObjectID();
  }
  ooObjectHolder::Clear();
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  auto* rule = dynamic_cast<OConversionRule*>(
      ooObj::FindObjectDeep(database.Get(), kOConversionRuleClassId, ruleId, false));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->GetEmphasis1()->GetRed(), kOConversionGreater);
  EXPECT_EQ(rule->GetEmphasis1()->GetParent(), rule);
  ExpectColour(rule->GetEmphasis1()->GetRGBColor(), 255, 0, 0);
  ExpectColour(rule->GetBackground()->GetRGBColor(), 255, 255, 255);
  EXPECT_EQ(rule->GetBackground()->GetRGBColor()->GetParent(), rule->GetBackground());
  ooObjectHolder::Clear();
  CloseFile(database);
}

}  // namespace
