// Tests of the "VTS" block of an older script: the attribute members and
// stream sub-blocks read into the title set's record, its parental
// records and levels, its replaced name lists, its refusals, and its
// conversion and link into a project title set made by the data model's
// builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioAppInfo.h"
#include "MVolManager.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OVTS.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIListTesting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "TestPaths.h"
#include "dmTestProject.h"

namespace {

using Lines = std::vector<std::string>;

// The 24 bytes the script gives audio stream 1.
std::vector<uint8_t> ScriptMultiChannelBytes() {
  // Byte i holds i + 1, so the values run from 1 to 24 with no zero and no repeat, and a shifted,
  // swapped or dropped byte shows up in a comparison.
  std::vector<uint8_t> bytes(24);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

// Reads the same script afresh for each test and looks up its title set, so a test can work on the
// record without affecting the next one.
class SGITitleSetBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    const sgiimport::Imported imported =
        sgiimport::ReadPath(importer, qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/title-set.scp");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use v without
    // checking it for null.
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    v = importer.GetRoot().FindTitleSet(u"v");
    ASSERT_NE(v, nullptr);
  }

  // A member rather than a local of SetUp, because v is found through this importer's root and is
  // still used in the test bodies.
  CSGIScriptImporter importer;
  MVTS* v = nullptr;
};

TEST_F(SGITitleSetBlock, AttributesAndStreams) {
  CVTSAttr& a = v->GetAttributes();
  EXPECT_EQ(a.GetApplicationType(), 1);
  EXPECT_EQ(a.GetMenuLetterBoxed(), 1);
  EXPECT_EQ(a.GetTitleLetterBoxed(), 1);
  EXPECT_EQ(a.GetTitleFilmCameraMode(), 1);
  // "NotSpecified" is a display-mode word the record does not take.
  EXPECT_EQ(a.GetTitleDisplayMode(), CVTSAttr().GetTitleDisplayMode());
  EXPECT_EQ(a.GetTitleLine21Switch2(), 1);
  EXPECT_EQ(a.GetCmi().GetCGMS(), 0);  // CGMS counts only with CPM set
  // Both "AudioStream 0" blocks count.
  EXPECT_EQ(a.GetAudioApplicationMode(0), 1);
  EXPECT_EQ(a.GetApplicationInfoAudio(0), 93);
  EXPECT_EQ(a.GetAudioLangCodeExt(0), 3);
  // Room for a two-letter code and its terminator. The zero fill ends the string even if only the
  // two letters are written.
  char16_t code[3] = {};
  a.GetLangCode_Audio(0, code);
  EXPECT_EQ(MString(code).ToUtf8(), "ja");
  // Both spellings of the multichannel extension.
  EXPECT_EQ(a.GetMultiChannelExtension(2), 1);
  EXPECT_EQ(a.GetMultiChannelExtension(3), 1);
  // The buffer has the same 24 bytes as the expected vector, so the comparison covers the whole
  // attribute and not just its start.
  uint8_t bytes[24] = {};
  a.GetMU_AST_ATR(1, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 24), ScriptMultiChannelBytes());
  EXPECT_EQ(a.GetSubpictType(4), 2);
  EXPECT_EQ(a.GetSubpictLangCodeExt(4), 9);
}

TEST_F(SGITitleSetBlock, ParentalRecordsLevelsAndLists) {
  // Fatal, because records 0 and 1 are read right after it.
  ASSERT_EQ(v->GetParentalRecordCount(), 2);
  EXPECT_EQ(v->GetParentalRecord(0)->GetCountrySymbol().ToUtf8(), "US");
  EXPECT_EQ(v->GetParentalRecord(0)->GetLevel(0), 1);
  EXPECT_EQ(v->GetParentalRecord(1)->GetLevel(0), 8);
  // The parental records above keep the country symbol, "US", while this list holds the full
  // country name with its level, in list order.
  EXPECT_EQ(sgilists::PairsOf(v->GetVTSParental()), (Lines{"United States=3", "Canada=5"}));
  EXPECT_EQ(sgilists::NamesOf(v->GetTitleAction()->GetTitleNames()), Lines{"t3"});
}

TEST(SGITitleSetRefusals, ReportedWithTheirKeyword) {
  struct Case {
    const char* member;
    const char* error;
  };
  // A known keyword with a bad value gives "syntax error at keyword", and one the block does not
  // take gives "illegal keyword": AudioType is known in an audio stream but illegal in a
  // subpicture stream. In VTSParental the country code is itself the keyword, so an unknown code
  // such as ZZ is a syntax error.
  const Case cases[] = {
      {"    Parental us {\n        ParentalList = (1, 2, 3, 4, 5, 6, 7, 8)\n    }\n",
       "syntax error at keyword(ParentalList) near line 3"},
      {"    Parental US {\n        ParentalList = (1, 2, 3)\n    }\n", "Illegal list structure"},
      {"    AudioStream 0 {\n        AudioType = Stereo\n    }\n",
       "syntax error at keyword(AudioType) near line 3"},
      {"    AudioStream 0 {\n        Bitrate = 3\n    }\n", "illegal keyword(Bitrate) near line 3"},
      {"    SubpictureStream 0 {\n        AudioType = LanguageIncluded\n    }\n",
       "illegal keyword(AudioType) near line 3"},
      {"    TitleDisplayMode = Wide\n", "syntax error at keyword(TitleDisplayMode) near line 2"},
      {"    TitleLine21Switch1 = true\n", "syntax error at keyword(TitleLine21Switch1) near line 2"},
      {"    VTSParental {\n        ZZ = 1\n    }\n", "syntax error at keyword(ZZ) near line 3"},
      {"    Region1 = Play\n", "illegal keyword(Region1) near line 2"},
  };
  for (const Case& c : cases) {
    // A new importer for each case, so nothing read before a refusal carries over into the next
    // case.
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        sgiimport::ReadBody(importer, std::string("VTS v {\n") + c.member + "}\n");
    EXPECT_FALSE(imported.result) << c.member;
    const Lines errors = sgiimport::Errors(imported);
    const std::string expected = std::string("E:syntax error: ") + c.error;
    // Looks through all errors, since a fault in a nested block may be reported again by the
    // blocks around it, and compares only the start, so text after the line number does not
    // matter.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.starts_with(expected); }))
        << testing::PrintToString(errors) << "\nwanted " << expected;
  }
}

// Both values have twelve characters, but the second has an x in sixth place. The read still
// succeeds without an error, and the first value stays instead of being cleared or overwritten.
TEST(SGITitleSetKeys, ARefusedTitleKeyIsKeptQuiet) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadBody(
      importer, "VTS v {\n    TitleKey = \"123456789012\"\n    TitleKey = \"12345x789012\"\n}\n");
  ASSERT_TRUE(imported.result);
  EXPECT_TRUE(sgiimport::Errors(imported).empty());
  EXPECT_EQ(MString(importer.GetRoot().FindTitleSet(u"v")->GetAttributes().GetTitleKey()).ToUtf8(),
            "123456789012");
}

// A key written without quotes is refused, unlike the quoted one with a bad character, and the
// report may name the keyword but not repeat the value.
TEST(SGITitleSetKeys, AFaultyKeyLineIsNeverShown) {
  struct Case {
    const char* block;
    const char* key;
  };
  const Case cases[] = {
      {"VTS v {\n    TitleKey = 918273645546\n}\n", "TitleKey"},
      {"VTS v {\n    EncryptedTitleKey = 918273645546\n}\n", "EncryptedTitleKey"},
      {"VideoManager D {\n    DiscKey = 918273645546\n}\n", "DiscKey"},
  };
  for (const Case& c : cases) {
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, c.block);
    EXPECT_FALSE(imported.result) << c.block;
    // Compares the whole list, so a second error or any text after the line number fails the test.
    EXPECT_EQ(sgiimport::Errors(imported),
              Lines{std::string("E:syntax error: syntax error at keyword(") + c.key + ") near line 2"});
    // Searches every message, not only errors, and for the first six digits only, so that a
    // shortened copy of the value is found too.
    for (const std::string& message : imported.messages)
      EXPECT_EQ(message.find("918273"), std::string::npos) << message;
    EXPECT_EQ(imported.output.find("918273"), std::string::npos);
  }
}

// The conversion and link into the builder's first title set: the script's
// title set has no titles or languages of its own.
class SGITitleSetPasses : public dmProjectTest {
 protected:
  // Clears the builder's handles before closing the file they belong to, and runs the base class's
  // part last. The check on database covers a test that stopped before a file was made.
  void TearDown() override {
    built = dmBuiltProject();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  // Called by each test instead of SetUp, because the number of countries differs. It sets
  // titleSet and scenario, so it must come before any conversion.
  void Build(int32_t countries) {
    database = NewFile();
    built = dmBuildProject(*database, 1, 1, countries);
    titleSet = dynamic_cast<OVTS*>(built.titleSets[0].Get());
    ASSERT_NE(titleSet, nullptr);
    scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  }
  // Renames a country the builder made and gives it levels, so that a script's country can be
  // matched by name. The index must be below the count passed to Build.
  OParentalCountry* Country(int32_t index, const char16_t* name) {
    auto* country = dynamic_cast<OParentalCountry*>(built.countries[index].Get());
    country->SetCountryName(name);
    country->CreateLevels();
    return country;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  // Plain pointers into the open database, not to be used once TearDown has closed it.
  OVTS* titleSet = nullptr;
  OScenario* scenario = nullptr;
};

// Both countries exist in the project, so the null result for Canada means its pair was skipped,
// not that the country was missing. Canada is also built first, which shows that the script's
// order decides, not the project's.
TEST_F(SGITitleSetPasses, ConvertTakesTheFirstParentalPairOnly) {
  Build(2);
  Country(0, u"Canada");
  OParentalCountry* states = Country(1, u"United States");
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(importer, "VTS Main {\n    VTSParental { US = 3 CA = 5 }\n}\n").result);
  MVTS* v = importer.GetRoot().FindTitleSet(u"Main");
  ASSERT_NE(v, nullptr);
  // Made before the check and kept in scope through both link passes, although none of those calls
  // takes it as an argument.
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(v->CheckContainers());
  ASSERT_TRUE(v->Convert(titleSet, scenario));
  // Compares pointers: the title set must refer to the country's own level object for US = 3, not
  // to an equal copy.
  EXPECT_EQ(titleSet->FindParentalLevel(u"United States"), states->GetLevel(3));
  EXPECT_EQ(titleSet->FindParentalLevel(u"Canada"), nullptr);
  EXPECT_EQ(context.GetElementNames().count(u" 7 Main"), 1u);
  EXPECT_TRUE(v->Link(titleSet));
  EXPECT_TRUE(v->LinkSecondPass(titleSet));
}

// The script asks for a country the project lacks. Convert still returns true, and the title set
// gets no level, neither for the missing country nor for the one that is there.
TEST_F(SGITitleSetPasses, AMissingCountryChangesNothing) {
  Build(1);
  Country(0, u"Japan");
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(importer, "VTS Main {\n    VTSParental { US = 3 }\n}\n").result);
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(importer.GetRoot().FindTitleSet(u"Main")->Convert(titleSet, scenario));
  EXPECT_EQ(titleSet->FindParentalLevel(u"United States"), nullptr);
  EXPECT_EQ(titleSet->FindParentalLevel(u"Japan"), nullptr);
}

TEST_F(SGITitleSetPasses, LinkSetsTheTitleSetsAttributes) {
  Build(1);
  CSGIScriptImporter importer;
  ASSERT_TRUE(
      sgiimport::ReadPath(importer, qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/title-set.scp").result);
  MVTS* v = importer.GetRoot().FindTitleSet(u"v");
  // This script leaves the name t3 in the title action's list, yet its title set has no titles, so
  // the list is emptied before the check, the conversion and the link.
  v->GetTitleAction()->GetTitleNames().DeleteAll();
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(v->CheckContainers());
  ASSERT_TRUE(v->Convert(titleSet, scenario));
  ASSERT_TRUE(v->Link(titleSet));
  EXPECT_EQ(titleSet->GetApplicationType(), 1);
  EXPECT_EQ(titleSet->GetMenuSourcePictureLetterboxed(), 1);
  EXPECT_EQ(titleSet->GetTitleSourcePictureLetterboxed(), 1);
  EXPECT_EQ(titleSet->GetFilmCameraMode(), 1);
  EXPECT_EQ(titleSet->GetAudioApplicationMode(0), CAudioAppInfo::kKaraokeMode);
  EXPECT_EQ(titleSet->GetAudioApplicationMode(1), CAudioAppInfo::kSurroundMode);
  EXPECT_EQ(titleSet->GetAudioLanguageCodeExtension(0), 3);
  EXPECT_EQ(titleSet->GetSubpictureLanguageCodeExtension(4), 9);
  // The karaoke byte keeps every field; the surround byte only the channel
  // assignment and bits 3-2.
  EXPECT_EQ(static_cast<uint8_t>(titleSet->GetAudioApplicationInformation(0)), 93);
  // 0x7C is 0111 1100 in binary: bits 3-2 are both set, the channel assignment is the 111 above
  // them, and bits 1-0 are clear.
  EXPECT_EQ(static_cast<uint8_t>(titleSet->GetAudioApplicationInformation(1)), 0x7C);
  CMultiChannelAudioAttr record;
  titleSet->GetAudioMultiChannelExtension(1, record);
  // Comparing vectors also checks the length, so the record must hold exactly 24 bytes.
  EXPECT_EQ(std::vector<uint8_t>(record.GetBytes().begin(), record.GetBytes().end()),
            ScriptMultiChannelBytes());
}

}  // namespace
