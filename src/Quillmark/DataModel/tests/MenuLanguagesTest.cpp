// Menu languages: the Language Name chosen, pasted and imported, and the
// element Name that follows it; the menu ids a program chain may take and
// the order of the menus; the checks of a language; its rows and choices.
#include "dmMenuSpaceTest.h"
#include "dmRowRecorder.h"

#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "OVideoTrack.h"

#include "DvdTables.h"
#include "OTrashCan.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class MenuLanguages : public dmMenuSpaceTest {
 protected:
  // Sets the Language Name by its index in the DVD language list, through
  // the entry (null: an edit in the property sheet).
  static void Choose(OLanguage* language, const char16_t* name, CPropertyEntry* entry = nullptr) {
    int32_t index = UDvdLanguage::GetLanguageIndex(name);
    ASSERT_GE(index, 0);
    language->SetPropertyValue(entry, kOLanguageNameId, &index);
  }
  static std::string Order(ODomain* domain) {
    std::string order;
    for (int32_t i = 0; i < domain->GetChildCount(); ++i) {
      auto* chain = dynamic_cast<OPGCAbstract*>(domain->GetChildAt(i));
      order += (i ? " " : "") + dmNameOf(chain).ToUtf8() + ":" + std::to_string(chain->GetMenuID());
    }
    return order;
  }
  static OPGCAbstract* Chain(ODomain* domain, const char16_t* name) {
    return dynamic_cast<OPGCAbstract*>(domain->FindPGC(MString(name)));
  }
};

TEST_F(MenuLanguages, ANewLanguageIsNotSpecifiedAndSaysSo) {
  OVideoSpace* space = TitleSet();
  OLanguage* made = space->CreateLanguage(MString(u"Any"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(dmNameOf(made).ToUtf8(), "Not Specified");
  EXPECT_EQ(made->GetLanguageSymbol().ToUtf8(), "zz");
  dmMessageCapture capture;
  EXPECT_FALSE(made->CheckValidity(kMessageTargetBuild));
  ASSERT_EQ(TextsOf(capture), std::vector<std::string>{"Language name is not specified in VTS"});
  EXPECT_EQ(capture.messages[0].page, int32_t(kMessageTargetBuild));
  EXPECT_EQ(capture.messages[0].sender, static_cast<const void*>(made));

  TZuzSwizzler<OLanguage> alone(OLanguage::Create());
  const struct {
    const char* what;
    OLanguage* language;
    int32_t kind;
    std::string qualified;
  } rows[] = {
      {"video manager", dynamic_cast<OLanguage*>(managerMenus), kDomainVMGMenu,
       "Language:<Menu> Video Manager"},
      {"title set", made, kDomainVTSMenu, "Language:<Not Specified> VTS:<VTS>"},
      {"no parent", alone.Get(), kDomainNone, "Language:<Not Specified>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.language->GetDomainKind(), row.kind);
    EXPECT_EQ(row.language->GetQualifiedName().ToUtf8(), row.qualified);
    EXPECT_EQ(row.language->GetQualifiedName(false).ToUtf8(),
              row.qualified.substr(0, row.qualified.find('>') + 1));
  }
}

// Chosen in the property sheet: a name another language of the space
// bears is refused and the Language Name kept; a free one renames the
// element ("%s_%d" when another element bears it); "Not Specified" is
// always accepted.
TEST_F(MenuLanguages, ChoosingALanguageRenamesTheElement) {
  OVideoSpace* space = TitleSet();
  ASSERT_TRUE(AddLanguage(space, u"English"));
  OLanguage* english = LanguageAt(space, 1);
  OLanguage* other = space->CreateLanguage(MString());
  dynamic_cast<OElement*>(built.titles[0].Get())->SetName(u"French", false, false);
  const struct Row {
    const char* what;
    OLanguage* language;
    const char16_t* chosen;
    std::string languageName;
    std::string name;
    std::vector<std::string> errors;
  } rows[] = {
      {"used by another language",
       other,
       u"English",
       "Not Specified",
       "Not Specified",
       {"Language(English) already exists in this domain."}},
      {"a name another element bears", other, u"French", "French", "French_1", {}},
      {"a free name", other, u"German", "German", "German", {}},
      {"not specified", other, u"Not Specified", "Not Specified", "Not Specified", {}},
      {"not specified twice", english, u"Not Specified", "Not Specified", "Not Specified_1", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dmMessageCapture capture;
    Choose(row.language, row.chosen);
    EXPECT_EQ(row.language->GetLanguageName().ToUtf8(), row.languageName);
    EXPECT_EQ(dmNameOf(row.language).ToUtf8(), row.name);
    EXPECT_EQ(TextsOf(capture), row.errors);
    for (const auto& message : capture.messages) {
      EXPECT_EQ(message.page, CMessageAction::GetWindowType(kMessageTargetDefault));
      EXPECT_EQ(message.sender, static_cast<const void*>(row.language));
    }
  }
}

// A pasted language starts as "Not Specified", whatever Name was copied,
// and its Language Name is validated; an imported one keeps both as the
// script writes them.
TEST_F(MenuLanguages, PastedAndImportedLanguagesTakeTheirNames) {
  auto* space = Keep(dynamic_cast<OVideoSpace*>(ooObj::CreateHeld(kOVideoSpaceClassId)));
  ooObj::InsertIntoDatabase(database.Get(), space);
  ASSERT_TRUE(AddLanguage(space, u"English"));
  const struct Row {
    const char* what;
    bool importing;
    const char16_t* language;
    std::string languageName;
    std::string name;
    size_t errors;
  } rows[] = {
      {"pasted, a language in use", false, u"English", "Not Specified", "Not Specified", 1},
      {"pasted, a free language", false, u"Danish", "Danish", "Danish", 0},
      {"imported, a language in use", true, u"English", "English", "Deutsch_9", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OLanguage* language = space->CreateLanguage(MString());
    ASSERT_NE(language, nullptr);
    dmMessageCapture capture;
    CObjectPropertyEntry entry;
    entry.SetPasting(!row.importing);
    entry.SetImporting(row.importing);
    MString copied(u"Deutsch_9");
    EXPECT_TRUE(language->SetPropertyValue(&entry, kOElementNameId, &copied));
    Choose(language, row.language, &entry);
    EXPECT_EQ(language->GetLanguageName().ToUtf8(), row.languageName);
    EXPECT_EQ(dmNameOf(language).ToUtf8(), row.name);
    EXPECT_EQ(capture.messages.size(), row.errors);
    // Deleted, the language goes to the trash.
    ASSERT_TRUE(space->RemoveChild(language, true));
    EXPECT_EQ(space->GetLanguageCount(), 1);
    EXPECT_GE(OTrashCan::GetTrashCan(database.Get())->IndexOf(language), 0);
  }
}

// The Name with the hook gives the Language Name its first run of
// characters other than "_"; a Name of "_" only leaves it.
TEST_F(MenuLanguages, TheLanguageNameFollowsARenamedElement) {
  OVideoSpace* space = TitleSet();
  ASSERT_TRUE(AddLanguage(space, u"English"));
  OLanguage* language = LanguageAt(space, 1);
  language->SetName(u"_German_2", false, true);
  EXPECT_EQ(language->GetLanguageName().ToUtf8(), "German");
  EXPECT_EQ(dmNameOf(language).ToUtf8(), "German");
  language->SetName(u"___", false, true);
  EXPECT_EQ(language->GetLanguageName().ToUtf8(), "German");
  EXPECT_EQ(dmNameOf(language).ToUtf8(), "___");
}

// Steps on one language each: the answer, the order of its program chains
// with their menu ids, and the errors on the default page.
TEST_F(MenuLanguages, MenuIdsFollowTheRulesOfTheDomain) {
  struct Step {
    const char16_t* chain;
    int32_t id;
    bool answer;
    std::string order;
    std::string error;
  };
  const struct Row {
    const char* what;
    ODomain* language;
    std::vector<std::pair<const char16_t*, int32_t>> chains;
    std::vector<Step> steps;
  } rows[] = {
      {"video manager",
       managerMenus,
       {{u"A", 2}, {u"B", 0}},
       {{u"B", 3, false, "A:2 B:0", "Cannot set to Root, Audio, Angle and Ptt Menu in Video Manager Domain"},
        {u"B", 2, true, "B:2 A:0", ""},
        {u"B", 0, false, "B:2 A:0", "Cannot set to No Menu"}}},
      {"title set",
       setMenus,
       {{u"R", 3}, {u"S", 0}, {u"T", 0}, {u"U", 0}},
       {{u"U", 4, true, "R:3 U:4 S:0 T:0", ""},
        {u"T", 5, true, "R:3 U:4 T:5 S:0", ""},
        {u"S", 5, false, "R:3 U:4 T:5 S:0", "The menu ID already exists in this domain."},
        {u"S", 2, false, "R:3 U:4 T:5 S:0", "Cannot set to Title Menu and Title Entry in VTS Domain"},
        {u"S", 3, true, "S:3 R:0 U:4 T:5", ""},
        {u"U", 0, true, "S:3 R:0 T:5 U:0", ""},
        {u"S", 0, false, "S:3 R:0 T:5 U:0", "Cannot set to No Menu"},
        {u"U", 4, true, "S:3 U:4 R:0 T:5", ""},
        {u"R", 6, true, "S:3 U:4 R:6 T:5", ""},
        // With two menus behind it, "no menu" moves it behind both.
        {u"U", 0, true, "S:3 R:6 T:5 U:0", ""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& [name, id] : row.chains)
      dmAppendPGC(row.language->GetPGCList(), name)->SetMenuID(id, false);
    for (const Step& step : row.steps) {
      SCOPED_TRACE(MString(step.chain).ToUtf8() + " " + std::to_string(step.id));
      dmMessageCapture capture;
      EXPECT_EQ(Chain(row.language, step.chain)->SetMenuID(step.id, true), step.answer);
      EXPECT_EQ(Order(row.language), step.order);
      EXPECT_EQ(TextsOf(capture),
                step.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.error});
      for (const auto& message : capture.messages) {
        EXPECT_EQ(message.page, CMessageAction::GetWindowType(kMessageTargetDefault));
        EXPECT_EQ(message.sender, static_cast<const void*>(row.language));
      }
    }
  }
  EXPECT_EQ(setMenus->FindPGCByMenuID(5), Chain(setMenus, u"T"));
  EXPECT_EQ(setMenus->FindPGCByMenuID(2), nullptr);
  EXPECT_EQ(managerMenus->FindPGCByMenuID(2), Chain(managerMenus, u"B"));
  EXPECT_EQ(managerMenus->FindPGCByMenuID(0), nullptr);
}

// More than 128 program chains in a language is a player limitation.
TEST_F(MenuLanguages, ALanguageHoldsAtMost128ProgramChains) {
  auto* language = dynamic_cast<OLanguage*>(setMenus);
  for (int32_t i = 0; i < 128; ++i) dmAppendPGC(language->GetPGCList(), u"M");
  dmMessageCapture capture;
  EXPECT_TRUE(language->CheckSelf(kMessageTargetBuild));
  EXPECT_TRUE(capture.messages.empty());
  dmAppendPGC(language->GetPGCList(), u"M");
  EXPECT_FALSE(language->CheckSelf(kMessageTargetBuild));
  EXPECT_EQ(TextsOf(capture),
            (std::vector<std::string>{"The Pgc count<129> (Language<Menu> in VTS) is more than 128.",
                                      "    Some DVD players have problems with this limitation."}));
  for (const auto& message : capture.messages) {
    EXPECT_EQ(message.kind, kMessageKindWarning);
    EXPECT_EQ(message.page, int32_t(kMessageTargetBuild));
  }
}

// The Language Name row offers the 137 names of the DVD language list and
// shows the index of the name (-1 outside the list); the Name is not
// edited; tracks and scenes may be dropped on a language.
TEST_F(MenuLanguages, RowsChoicesAndDrops) {
  auto* language = dynamic_cast<OLanguage*>(setMenus);
  dmRowRecorder rows;
  language->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back(), (dmRowRecorder::Row{language, kOLanguageNameId, PropertyKind("enum")}));
  dmRowRecorder choices;
  choices.SetTag(kOLanguageNameId);
  language->AddEnum(&choices);
  ASSERT_EQ(choices.texts.size(), 137u);
  EXPECT_EQ(choices.texts.front(), "Not Specified");
  EXPECT_EQ(choices.choices.back(), 136);
  int32_t index = 0;
  ASSERT_TRUE(language->GetPropertyValue(nullptr, kOLanguageNameId, &index));
  EXPECT_EQ(index, -1);
  Choose(language, u"Japanese");
  ASSERT_TRUE(language->GetPropertyValue(nullptr, kOLanguageNameId, &index));
  EXPECT_EQ(index, UDvdLanguage::GetLanguageIndex(u"Japanese"));
  int32_t outside = 137;
  EXPECT_FALSE(language->SetPropertyValue(nullptr, kOLanguageNameId, &outside));
  EXPECT_EQ(language->GetLanguageName().ToUtf8(), "Japanese");
  EXPECT_FALSE(language->CanModify(nullptr, kOElementNameId));
  EXPECT_TRUE(language->CanModify(nullptr, kOLanguageNameId));
  for (const int32_t accepted : {kOVideoTrackClassId, 185, 186, 187, kOSceneClassId})
    EXPECT_TRUE(language->AcceptsClass(accepted)) << accepted;
  EXPECT_FALSE(language->AcceptsClass(kOTrackClassId));
}

}  // namespace
