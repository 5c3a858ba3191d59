// Tests of the older script's containers on hand-written scripts: which
// tracks, titles, languages and overlays each domain's container takes out
// of the root's lists, the reports of names without their objects, and the
// conversion passes of titles and languages into a project made by the
// data model's builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MVolManager.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmTestProject.h"

namespace {

using Lines = std::vector<std::string>;

Lines ContainerListed(const ObjectList& list) {
  Lines names;
  for (const MObj* object : list.GetObjects()) {
    const auto* element = dynamic_cast<const MElement*>(object);
    names.push_back(element->GetName().ToUtf8() + "@" + std::to_string(element->GetScopeCode()) +
                    element->GetParentName().ToUtf8());
  }
  return names;
}

void SetNames(MStringList& list, const std::vector<const char16_t*>& names) {
  list.DeleteAll();
  for (const char16_t* name : names) list.Add(name);
}

const std::string kContainerScript =
    "VTS v {\n}\nVTS w {\n}\n"
    "Track a : VM {\n    IconPosition = (1, 0)\n}\nTrack a : VM {\n    IconPosition = (2, 0)\n}\n"
    "Track b : v.title {\n}\nTrack b : v.menu {\n}\n"
    "Title t1 : w.title {\n}\nTitle t1 : v.title {\n}\n"
    "Language l : VM {\n}\nLanguage m : v.menu {\n}\n"
    "Impose o : v.menu {\n}\nImpose p : VM {\n}\nImpose q : w.menu {\n}\nImpose r : v.title {\n}\n";

class SGIContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, kContainerScript);
    ASSERT_TRUE(imported.result);
    v = root().FindTitleSet(u"v");
    w = root().FindTitleSet(u"w");
    ASSERT_TRUE(v && w);
  }
  MVolManager& root() { return importer.GetRoot(); }

  CSGIScriptImporter importer;
  MVTS* v = nullptr;
  MVTS* w = nullptr;
};

TEST_F(SGIContainers, TitlesOfTheirTitleSetOnly) {
  MTitleAction* titles = v->GetTitleAction();
  SetNames(titles->GetTitleNames(), {u"t1"});
  filetest::MessageLog messages;
  EXPECT_TRUE(titles->AdoptTitles(root()));
  ASSERT_EQ(titles->GetTitleCount(), 1);
  EXPECT_EQ(titles->GetTitle(0)->GetParentName().ToUtf8(), "v");
  EXPECT_EQ(ContainerListed(root().GetTitles()), Lines{"t1@4w"});
  // w's t1 is the only one left; v asks for it in vain.
  EXPECT_FALSE(titles->AdoptTitles(root()));
  EXPECT_EQ(messages.messages, Lines{"E:Title(t1) does not found"});
  EXPECT_EQ(titles->GetTitleCount(), 1);
  EXPECT_EQ(ContainerListed(root().GetTitles()), Lines{"t1@4w"});

  MTitleAction* others = w->GetTitleAction();
  SetNames(others->GetTitleNames(), {u"t1"});
  EXPECT_TRUE(others->AdoptTitles(root()));
  EXPECT_EQ(root().GetTitles().GetCount(), 0);
}

TEST_F(SGIContainers, LanguagesOfTheVideoManagerAndOfATitleSet) {
  struct Case {
    bool manager;  // else the title set v
    const char16_t* name;
    bool adopted;
  };
  const Case cases[] = {{true, u"m", false}, {false, u"l", false}, {true, u"l", true}, {false, u"m", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8() + (c.manager ? " VM" : " v"));
    MMenuAction* languages = c.manager ? root().GetVideoManagerAction() : v->GetMenuAction();
    SetNames(languages->GetLanguageNames(), {c.name});
    filetest::MessageLog messages;
    EXPECT_EQ(languages->AdoptLanguages(root()), c.adopted);
    EXPECT_EQ(messages.messages,
              c.adopted ? Lines{} : Lines{"E:Language(" + MString(c.name).ToUtf8() + ") does not found"});
    EXPECT_EQ(languages->GetLanguageCount(), c.adopted ? 1 : 0);
  }
  EXPECT_EQ(root().GetLanguages().GetCount(), 0);
}

TEST_F(SGIContainers, TracksOfOneNameAreTakenInOrder) {
  MData* tracks = root().GetVideoManagerData();
  SetNames(tracks->GetTrackNames(), {u"a", u"a"});
  EXPECT_TRUE(tracks->AdoptTracks(root()));
  ASSERT_EQ(tracks->GetTrackCount(), 2);
  EXPECT_EQ(tracks->GetTrack(0)->GetIconX(), 1);
  EXPECT_EQ(tracks->GetTrack(1)->GetIconX(), 2);
  EXPECT_EQ(tracks->GetTrack(2), nullptr);

  // b of v's menu domain, not the one of its title domain.
  MData* menu = v->GetMenuData();
  SetNames(menu->GetTrackNames(), {u"b", u"a"});
  filetest::MessageLog messages;
  EXPECT_FALSE(menu->AdoptTracks(root()));
  EXPECT_EQ(messages.messages, Lines{"E:Track(a) does not found"});
  ASSERT_EQ(menu->GetTrackCount(), 1);
  EXPECT_EQ(menu->GetTrack(0)->GetScopeCode(), 5);
  EXPECT_EQ(ContainerListed(root().GetTracks()), Lines{"b@3v"});
  EXPECT_EQ(menu->FindScene(u"s"), nullptr);
}

TEST_F(SGIContainers, OverlaysEndInTheirDomainsActionContainer) {
  MMenuAction* menu = v->GetMenuAction();
  EXPECT_TRUE(menu->AdoptLanguages(root()));  // no language named: the overlays still come
  ASSERT_EQ(menu->GetOverlayCount(), 1);
  EXPECT_EQ(menu->GetOverlay(0)->GetName().ToUtf8(), "o");
  EXPECT_EQ(ContainerListed(root().GetOverlays()), (Lines{"p@2", "q@6w", "r@4v"}));
  EXPECT_TRUE(v->GetTitleAction()->AdoptTitles(root()));
  EXPECT_TRUE(root().GetVideoManagerAction()->AdoptLanguages(root()));
  EXPECT_EQ(v->GetTitleAction()->GetOverlay(0)->GetName().ToUtf8(), "r");
  EXPECT_EQ(root().GetVideoManagerAction()->GetOverlay(0)->GetName().ToUtf8(), "p");
  EXPECT_EQ(ContainerListed(root().GetOverlays()), Lines{"q@6w"});
}

TEST_F(SGIContainers, EachActionContainerKnowsItsTrackContainer) {
  EXPECT_EQ(root().GetVideoManagerAction()->GetDataContainer(), root().GetVideoManagerData());
  EXPECT_EQ(v->GetTitleAction()->GetDataContainer(), v->GetTitleData());
  EXPECT_EQ(v->GetMenuAction()->GetDataContainer(), v->GetMenuData());
  EXPECT_EQ(v->GetTitleAction()->GetOwnerName().ToUtf8(), "v");
  EXPECT_EQ(root().GetVideoManagerAction()->GetOwnerName().ToUtf8(), "");
  MActionCont odd(&root(), v, 3);
  EXPECT_EQ(odd.GetDataContainer(), nullptr);
}

// The conversion passes into a project from the data model's builder: one
// title set of one title ("Title") and a menu language ("Menu") in each
// video space; the script's title set v has the titles Title and t2, the
// video manager one language.
class SGIContainerPasses : public dmProjectTest {
 protected:
  void Build(int32_t titles, const std::string& language = "English") {
    database = NewFile();
    built = dmBuildProject(*database, 1, titles);
    titleSet = dynamic_cast<OVTS*>(built.titleSets[0].Get());
    ASSERT_NE(titleSet, nullptr);
    ASSERT_TRUE(sgiimport::ReadBody(importer,
                                    "VTS v {\n}\nTitle Title : v.title {\n}\nTitle t2 : v.title {\n}\n"
                                    "Language " +
                                        language + " : VM {\n}\n")
                    .result);
    MVTS* v = importer.GetRoot().FindTitleSet(u"v");
    ASSERT_NE(v, nullptr);
    titleAction = v->GetTitleAction();
    SetNames(titleAction->GetTitleNames(), {u"Title", u"t2"});
    ASSERT_TRUE(titleAction->AdoptTitles(importer.GetRoot()));
    languageAction = importer.GetRoot().GetVideoManagerAction();
    languageAction->GetLanguageNames().Add(MString::FromUtf8(language));
    ASSERT_TRUE(languageAction->AdoptLanguages(importer.GetRoot()));
  }
  void TearDown() override {
    built = dmBuiltProject();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  OVTS* titleSet = nullptr;
  CSGIScriptImporter importer;
  MTitleAction* titleAction = nullptr;
  MMenuAction* languageAction = nullptr;
};

TEST_F(SGIContainerPasses, TitlesAndLanguagesPassByTheirConvertedNames) {
  Build(1);
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database.Get());
  ASSERT_NE(manager, nullptr);
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(context.IsPublished());
  // Nothing converted yet: nothing to link.
  EXPECT_FALSE(titleAction->LinkTitles(titleSet));
  EXPECT_FALSE(languageAction->LinkLanguages(manager));

  EXPECT_TRUE(titleAction->ConvertTitles(titleSet));
  EXPECT_TRUE(languageAction->ConvertLanguages(manager));
  EXPECT_EQ(dmCountOfClass(database.Get(), kOTitleClassId), 3);
  const SGIElementNameMap& names = context.GetElementNames();
  ASSERT_EQ(names.count(u"v 4 Title"), 1u);
  ASSERT_EQ(names.count(u"v 4 t2"), 1u);
  ASSERT_EQ(names.count(u" 2 English"), 1u);
  // The builder's title and language keep their names; the converted ones
  // took names of their own, which the map gives for the script's names.
  EXPECT_NE(names.at(u"v 4 Title").ToUtf8(), "Title");
  EXPECT_EQ(names.at(u"v 4 t2").ToUtf8(), "t2");
  EXPECT_EQ(names.at(u" 2 English").ToUtf8(), "English");
  EXPECT_NE(titleSet->FindTitle(names.at(u"v 4 Title")), nullptr);

  EXPECT_TRUE(titleAction->LinkTitles(titleSet));
  EXPECT_TRUE(titleAction->LinkTitleCommands(titleSet));
  EXPECT_TRUE(languageAction->LinkLanguages(manager));
  EXPECT_TRUE(languageAction->LinkLanguageCommands(manager));
}

TEST_F(SGIContainerPasses, ATitleTheTitleSetRefusesEndsPassOne) {
  Build(99);
  CSGIConversionContext context(importer.GetRoot());
  filetest::MessageLog messages;
  EXPECT_FALSE(titleAction->ConvertTitles(titleSet));
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages.back(), "E:Cannot create Title(Title)");
  EXPECT_TRUE(context.GetElementNames().empty());
  EXPECT_FALSE(titleAction->ConvertTitles(nullptr));
}

// The video space refuses a second language of one name: the data model
// says so, and pass 1 ends with its own report.
TEST_F(SGIContainerPasses, ALanguageTheVideoSpaceRefusesEndsPassOne) {
  Build(1, "Menu");
  CSGIConversionContext context(importer.GetRoot());
  filetest::MessageLog messages;
  EXPECT_FALSE(languageAction->ConvertLanguages(OVideoMgr::GetVideoManagerOf(database.Get())));
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages.back(), "E:Cannot create Language(Menu)");
  EXPECT_TRUE(context.GetElementNames().empty());
}

}  // namespace
