// A title set's navigation uploaded from a scripted scenario: the chain
// tables by domain, the menu language units, the title units with their
// parts of title, and the time maps of the titles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LanguageUnit.h"
#include "LayoutLog.h"
#include "MenuPgciUnitTab.h"
#include "PGCBox.h"
#include "PgcInfoTab.h"
#include "PttTabInfo.h"
#include "TMap.h"
#include "TMapTabInfo.h"
#include "VobSet.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;
using View = ScenarioView;

// A disc of title set "VTS A" (its titles as the case sets them), one
// track "tr" playing the scenes s1 to s4, two VOB units (15 frames each)
// per scene in the VOB set, and the languages the case adds.
struct Disc {
  filetest::TempFolder folder;
  CGenFilesRun run;
  FakeScenario scenario;
  // Made by Ready and owned here. The run holds only a plain pointer to it, so the view must live
  // as long as anything that uses the run.
  std::shared_ptr<FakeScenarioView> view;
  C_VobSet set{"vts01_title"};

  Disc() {
    // The starting title has one chain "P" of two programs with one cell each. The inner braces
    // list the scenes of a program's cells.
    scenario.titleSets = {{"VTS A", {{"T1", {{"P", {{"s1"}, {"s2"}}}}}}}};
    FakeScenario::Track track;
    track.name = "tr";
    track.scenes = {"s1", "s2", "s3", "s4"};
    scenario.tracks = {track};
  }
  // Call this after the case has changed the scenario, because the view is built from it here.
  // Vts, Title and Language go through the view and can't be used earlier.
  void Ready() {
    std::string rows;
    int number = 0;
    for (int scene = 1; scene <= 4; ++scene) {
      for (int unit = 0; unit < 2; ++unit, ++number) {
        // The running number counts across scenes, so the eight units lie without gaps. The second
        // unit of scene 2 has number 3 and becomes unit 4 with the range 30 to 39.
        rows += gentest::Row("VOBU", number + 1, 10 * number, 10 * number + 9, "CEL", 1, scene,
                             "s" + std::to_string(scene));
      }
    }
    const std::string list = folder.File("out.lst");
    filetest::WriteAll(list, std::string(gentest::kHeader) + rows);
    ASSERT_EQ(set.ReadOutList(list, nullptr, nullptr), 0);
    view = std::make_shared<FakeScenarioView>(scenario);
    run.view = view.get();
  }
  // Title sets and titles are numbered from 1 in the cases, while the view's lists start at 0.
  VideoSpaceHandle Vts(int number = 1) { return view->GetTitleSets().at(number - 1); }
  TitleHandle Title(int vts, int title) { return view->GetTitles(Vts(vts)).at(title - 1); }
  LanguageHandle Language(VideoSpaceHandle space) { return view->GetLanguages(space).at(0); }
  // Space 0 is the video manager and 1 the first title set. The entries map a menu kind to the
  // name of its chain. Use the returned reference before adding another language, since a growing
  // list may move its elements.
  FakeScenario::Language& AddLanguage(int space, std::map<int, std::string> entries) {
    FakeScenario::Language language;
    language.info = {"French", "Lang_fr", "fr"};
    language.space = space;
    // Adds one chain per entry, in order of menu kind, each playing s1. This has to happen before
    // the entries are moved into the language below.
    for (const auto& [kind, name] : entries) language.pgcs.push_back({name, {{"s1"}}});
    // Without entries the language still gets a chain, but one that is not the entry of any menu.
    if (language.pgcs.empty()) language.pgcs.push_back({"M", {{"s1"}}});
    language.entryPgcs = std::move(entries);
    scenario.languages.push_back(language);
    return scenario.languages.back();
  }
};

// Collects the indexes by following the links from the first chain until null, so it checks both
// the numbering and the linking.
std::vector<int> Indexes(const C_PgcInfoTab& table) {
  std::vector<int> indexes;
  for (C_PGCBox* box = table.GetFirstPgc(); box; box = box->Next()) indexes.push_back(box->GetIndex());
  return indexes;
}

// One upload over a scripted disc: its result, every message in order,
// then the case's own checks.
struct Case {
  const char* what;
  // Runs on a fresh disc before Ready, so it can still change titles, tracks and languages.
  std::function<void(Disc&)> script;
  std::function<int(Disc&)> upload;
  int result;
  std::vector<std::string> messages;
  std::function<void(Disc&)> check;
};

// Runs each case on a disc of its own; release drops what the case made
// before its disc goes.
void RunCases(const std::vector<Case>& cases, const std::function<void()>& release) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new disc per case keeps one case's changes to the scenario away from the next.
    Disc d;
    c.script(d);
    d.Ready();
    // Opened after Ready and compared before the check, so the list holds only what the upload
    // itself reported.
    filetest::MessageLog messages;
    EXPECT_EQ(c.upload(d), c.result);
    EXPECT_EQ(messages.messages, c.messages);
    c.check(d);
    // The uploaded objects were given the address of this disc's run, which is gone once the loop
    // body ends.
    release();
  }
}

TEST(TitleNavigationUploadTest, ChainTablesAndLanguageUnits) {
  // These live outside the cases because the upload step makes an object and the later check step
  // looks at it. The lambdas share them by reference.
  std::unique_ptr<C_PgcInfoTab> titles;
  std::unique_ptr<C_LanguageUnit> unit;
  std::unique_ptr<C_MenuPgciUnitTab> menus;
  std::unique_ptr<C_PttTabInfo> ptts;
  const std::vector<Case> cases = {
      {"two titles of 1 and 3 chains",
       [](Disc& d) {
         // The second title has three chains. With the one of T1 the table holds four, numbered on
         // from title to title.
         d.scenario.titleSets[0].titles.push_back(
             {"T2", {{"P2a", {{"s3"}}}, {"P2b", {{"s3"}, {"s4"}}}, {"P2c", {{"s4"}}}}});
       },
       [&](Disc& d) {
         titles = std::make_unique<C_PgcInfoTab>();
         titles->SetRun(&d.run);
         // Domain 3 collects the chains of titles and gets an empty language; domain 2, in the
         // next case, takes those of one menu language. The result is the number of chains.
         return titles->UploadFromDB(3, d.Vts(), {}, &d.set, nullptr, 0, 0);
       },
       4,
       {},
       [&](Disc&) {
         EXPECT_EQ(Indexes(*titles), (std::vector<int>{0, 1, 2, 3}));
       }},
      {"a menu language without chains",
       [](Disc& d) {
         d.AddLanguage(1, {{3, "Root"}});
         // Only the chains are removed; the entry for the root menu stays. The upload gives 0
         // chains, which is not a failure.
         d.scenario.languages[0].pgcs.clear();
       },
       [&](Disc& d) {
         titles = std::make_unique<C_PgcInfoTab>();
         titles->SetRun(&d.run);
         return titles->UploadFromDB(2, d.Vts(), d.Language(d.Vts()), &d.set, nullptr, 0, 0);
       },
       0,
       {},
       [&](Disc&) { EXPECT_EQ(titles->GetCount(), 0); }},
      {"a failing chain of a video manager menu language",
       [](Disc& d) {
         d.AddLanguage(0, {{2, "TitleMenu"}});
         // A playback mode of 3 is refused. The chain's own message comes first, then that of the
         // table, and the table is left empty.
         d.scenario.pgcInfo["TitleMenu"].attributes.playbackMode = 3;
       },
       [&](Disc& d) {
         unit = std::make_unique<C_LanguageUnit>();
         unit->SetRun(&d.run);
         const VideoSpaceHandle vmg = d.view->GetVideoManager();
         return unit->UploadFromDB(vmg, d.Language(vmg), &d.set, nullptr);
       },
       -1,
       {"E:Illegal PG Playback mode<3> (C_PGCBox::SetPGPlaybackMode()",
        "E:C_PgcInfoTab::UploadFromDB VTSM_DOM failed"},
       [&](Disc&) { EXPECT_EQ(unit->GetPgcTable().GetCount(), 0); }},
      {"a video manager language without a title menu",
       [](Disc& d) { d.AddLanguage(0, {}); },
       [&](Disc& d) {
         unit = std::make_unique<C_LanguageUnit>();
         unit->SetRun(&d.run);
         const VideoSpaceHandle vmg = d.view->GetVideoManager();
         return unit->UploadFromDB(vmg, d.Language(vmg), &d.set, nullptr);
       },
       1,
       {},
       [&](Disc&) {
         // The one chain is counted, hence the result 1, but no menu enters through it, so no
         // existence bit is set.
         EXPECT_EQ(unit->GetExistence(), 0x00);
         EXPECT_EQ(unit->GetPgcTable().domain, 0);
         EXPECT_EQ(unit->GetPgcTable().displayMode, 4);
       }},
      {"root, audio and part-of-title menus",
       [](Disc& d) {
         d.AddLanguage(1, {{3, "Root"}, {5, "Audio"}, {7, "Chapters"}});
         FakeScenario::Track menu = d.scenario.tracks[0];
         menu.name = "menu";
         menu.scenes = {};
         menu.domain = kDomainVtsMenu;
         d.scenario.tracks.push_back(menu);
         // The table of chains takes its display mode from the track in the menu domain; without
         // such a track the previous case found 4.
         d.scenario.trackVideo["menu"].displayMode = 2;
         d.scenario.setAttributes[1].applicationType = 1;
       },
       [&](Disc& d) {
         unit = std::make_unique<C_LanguageUnit>();
         unit->SetRun(&d.run);
         return unit->UploadFromDB(d.Vts(), d.Language(d.Vts()), &d.set, nullptr);
       },
       3,
       {},
       [&](Disc&) {
         // Kind 3 is bit 0x80 and each following kind is the next lower bit. Kinds 3, 5 and 7 give
         // 0x80 + 0x20 + 0x08 = 0xA8.
         EXPECT_EQ(unit->GetExistence(), 0xA8);
         // The search pointer begins with the two letters of the language code, "f" and "r".
         EXPECT_EQ(unit->GetSearchPointer()[0], 0x66);
         EXPECT_EQ(unit->GetSearchPointer()[1], 0x72);
         EXPECT_STREQ(unit->GetVideoSpaceName(), "VTS A");
         EXPECT_STREQ(unit->GetLanguageElementName(), "Lang_fr");
         EXPECT_EQ(unit->GetPgcTable().domain, 2);
         EXPECT_EQ(unit->GetPgcTable().displayMode, 2);
         EXPECT_EQ(unit->GetPgcTable().applicationType, 1);
       }},
      {"all five title set menus",
       [](Disc& d) {
         // With kinds 3 to 7 present, the five highest bits are set: 0xF8.
         d.AddLanguage(1, {{3, "Root"}, {4, "Sub"}, {5, "Audio"}, {6, "Angle"}, {7, "Chapters"}});
       },
       [&](Disc& d) {
         unit = std::make_unique<C_LanguageUnit>();
         unit->SetRun(&d.run);
         return unit->UploadFromDB(d.Vts(), d.Language(d.Vts()), &d.set, nullptr);
       },
       5,
       {},
       [&](Disc&) { EXPECT_EQ(unit->GetExistence(), 0xF8); }},
      {"a title set language without a root menu",
       [](Disc& d) {
         d.AddLanguage(1, {{3, "Root"}});
         // A root menu is required for each language of a title set. French has one and is kept,
         // so the table still counts one unit after German fails.
         d.AddLanguage(1, {{4, "Sub"}, {5, "Audio"}, {6, "Angle"}, {7, "Chapters"}}).info.name = "German";
       },
       [&](Disc& d) {
         menus = std::make_unique<C_MenuPgciUnitTab>();
         menus->SetRun(&d.run);
         return menus->UploadFromDB(d.Vts(), &d.set, nullptr);
       },
       -1,
       {"E: VTS \"VTS A\", Lang \"German\" has no Entry PGC with the Root Menu. Refer to VI4-67"},
       [&](Disc&) { EXPECT_EQ(menus->GetCount(), 1); }},
      {"the second title of a title set after 3 titles",
       [](Disc& d) {
         d.scenario.titleSets[0].titles = {
             {"A1", {{"PA1", {{"s1"}}}}}, {"A2", {{"PA2", {{"s1"}}}}}, {"A3", {{"PA3", {{"s1"}}}}}};
         d.scenario.titleSets.push_back(
             {"VTS B", {{"B1", {{"PB1", {{"s2"}}}}}, {"B2", {{"PB2", {{"s3"}}}}}}});
       },
       [&](Disc& d) {
         ptts = std::make_unique<C_PttTabInfo>();
         ptts->SetRun(&d.run);
         return ptts->UploadFromDB(d.Vts(2));
       },
       0,
       {},
       [&](Disc&) {
         ASSERT_EQ(ptts->GetCount(), 2);
         const C_TTU_SRP* second = ptts->GetFirstUnit()->Next();
         EXPECT_EQ(second->GetVtsTitleNumber(), 2);
         // The number on the disc goes on from the title sets before: three titles in the first,
         // then the second here, makes 5.
         EXPECT_EQ(second->GetTitleNumber(), 5);
         // An entry is two 16-bit numbers, the chain and the program. B2's chain is the second of
         // its title set and the part starts at program 1.
         EXPECT_EQ(GenHexBytes(second->GetFirstEntry()->GetImage(), 4), "00 02 00 01");
       }},
      {"a title set without titles",
       [](Disc& d) { d.scenario.titleSets[0].titles.clear(); },
       [&](Disc& d) {
         ptts = std::make_unique<C_PttTabInfo>();
         ptts->SetRun(&d.run);
         return ptts->UploadFromDB(d.Vts());
       },
       -1,
       {},
       [](Disc&) {}},
  };
  // Each case fills only some of these; resetting an empty pointer does nothing.
  RunCases(cases, [&] {
    titles.reset();
    unit.reset();
    menus.reset();
    ptts.reset();
  });
}

TEST(TitleNavigationUploadTest, TimeMapsAndPartsOfTitle) {
  std::unique_ptr<C_TMAP> map;
  std::unique_ptr<C_TTU_SRP> unit;
  std::unique_ptr<C_TMAPTabInfo> maps;
  const auto mapOf = [&](Disc& d) {
    map = std::make_unique<C_TMAP>();
    map->SetRun(&d.run);
    return map->UploadFromDB(d.Title(1, 1), &d.set, nullptr);
  };
  const auto unitOf = [&](Disc& d) {
    unit = std::make_unique<C_TTU_SRP>();
    unit->SetRun(&d.run);
    // The number within the title set is given by the caller, not found by the upload. It appears
    // later in the layout log as "#1".
    unit->SetVtsTitleNumber(1);
    return unit->UploadFromDB(d.Title(1, 1));
  };
  const auto shuffle = [](Disc& d, int program) {
    // Gives the chain P two programs, sets playback mode 2 and puts the title's only part on the
    // given program. Such a chain may have a part on its first program only.
    d.scenario.titleSets[0].titles[0].pgcs[0].programs = {{"s1"}, {"s2"}};
    d.scenario.pgcInfo["P"].attributes.playbackMode = 2;
    d.scenario.titleInfo["T1"].parts = std::vector<std::pair<std::string, int>>{{"P", program}};
  };
  const std::vector<Case> cases = {
      {"a title whose first chain lies in a block",
       [](Disc& d) {
         d.scenario.pgcInfo["P"].attributes.blockPlace = 1;
         d.scenario.pgcInfo["P"].attributes.blockName = "Block";
         d.scenario.titleSets[0].titles[0].pgcs.push_back({"Q", {{"s3"}}});
       },
       mapOf,
       -1,
       {"E:TMap is only OneSequential Title, but PGC Block<Block> exist(s), title<T1>"},
       [](Disc&) {}},
      {"a later chain block",
       [](Disc& d) {
         d.scenario.titleSets[0].titles[0].pgcs.push_back({"Q", {{"s3"}}});
         // Only the block place of the first chain matters to the time map. A block that begins
         // later is accepted, and the map covers the scenes of the first chain, without s3.
         d.scenario.pgcInfo["Q"].attributes.blockPlace = 1;
       },
       mapOf,
       0,
       {},
       [&](Disc&) {
         EXPECT_EQ(map->GetSceneNames(), (std::vector<std::string>{"s1", "s2"}));
         EXPECT_EQ(map->GetTitleName(), "T1");
       }},
      {"a cell without a scene",
       [](Disc& d) {
         // The second program's cell names no scene. The map can't be built without its units, so
         // the upload fails and names the title.
         d.scenario.titleSets[0].titles[0].pgcs[0].programs = {{"s1"}, {""}};
       },
       mapOf,
       -1,
       {"E:SceneObj is NULL, titleName<T1> (C_TMAP::UploadFromDB())"},
       [](Disc&) {}},
      {"one sequential title and a title of two chains",
       [](Disc& d) {
         // The scenes are gathered across programs and cells in playing order, so three cells and
         // one cell make a single list of four.
         d.scenario.titleSets[0].titles[0].pgcs[0].programs = {{"s1", "s2", "s3"}, {"s4"}};
         d.scenario.titleSets[0].titles.push_back({"T2", {{"Q1", {{"s1"}}}, {"Q2", {{"s2"}}}}});
       },
       [&](Disc& d) {
         maps = std::make_unique<C_TMAPTabInfo>();
         maps->SetRun(&d.run);
         return maps->UploadFromDB(d.Vts(), &d.set, nullptr);
       },
       0,
       {},
       [&](Disc&) {
         // There is a map for each chain, one for T1 and two for T2. A title of several chains has
         // no usable time map, so its two are empty, with time unit 0 and no entries.
         ASSERT_EQ(maps->GetCount(), 3);
         const C_TMAP* first = maps->GetFirstMap();
         EXPECT_EQ(first->GetSceneNames(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
         EXPECT_EQ(first->GetTimeUnit(), 1);  // 8 units of 15 frames: 4 seconds
         EXPECT_EQ(first->GetEntryCount(), 3);
         EXPECT_EQ(first->Next()->GetTimeUnit(), 0);
         EXPECT_TRUE(first->Next()->GetSceneNames().empty());
         EXPECT_EQ(first->Next()->Next()->GetEntryCount(), 0);
       }},
      {"a part of title on program 1 of a shuffle chain",
       [&](Disc& d) { shuffle(d, 1); },
       unitOf,
       0,
       {},
       [](Disc&) {}},
      {"a part of title on program 2 of a shuffle chain",
       [&](Disc& d) { shuffle(d, 2); },
       unitOf,
       -1,
       {"E:Program<P-pg2>(not first Program) must not have the PTT because PGC<P> is Random/Shuffle PGC, "
        "Title<T1> \n"},
       [](Disc&) {}},
      {"parts of title on programs 1, 3 and 4 of chain 2",
       [](Disc& d) {
         d.scenario.titleSets[0].titles[0].pgcs.push_back({"P2", {{"s1"}, {"s2"}, {"s3"}, {"s4"}}});
         // The parts needn't cover consecutive programs. They are numbered 1 to 3 within the title
         // while their entries keep the programs 1, 3 and 4.
         d.scenario.titleInfo["T1"].parts =
             std::vector<std::pair<std::string, int>>{{"P2", 1}, {"P2", 3}, {"P2", 4}};
       },
       unitOf,
       0,
       {},
       [&](Disc& d) {
         std::string images;
         for (const C_PttSRP* e = unit->GetFirstEntry(); e; e = e->Next())
           images += GenHexBytes(e->GetImage(), 4) + ",";
         EXPECT_EQ(images, "00 02 00 01,00 02 00 03,00 02 00 04,");
         const std::string log = d.folder.File("layout.log");
         // The log must be open before the unit is written, as the lines are made during Write,
         // and closed before the file is read back.
         ASSERT_EQ(OpenLayoutLog(d.run.layoutLog, log, CLayoutLog::kModeFile), 0);
         gentest::MemoryFile file;
         // Three entries of 4 bytes each.
         EXPECT_EQ(unit->Write(file), 12);
         CloseLayoutLog(d.run.layoutLog);
         const std::string text = filetest::ReadAll(log);
         // If the heading is missing, find gives a value past the end, for which substr would
         // throw. Limiting it to the size gives an empty text, and the comparison fails normally.
         EXPECT_EQ(text.substr(std::min(text.size(), text.find("  -- Title Unit"))),
                   "  -- Title Unit #1 :  num=3, size=12\n"
                   "     1 - 1       2 [P2]    1 [P2-pg1]\n"
                   "     1 - 2       2 [P2]    3 [P2-pg3]\n"
                   "     1 - 3       2 [P2]    4 [P2-pg4]\n");
       }},
      {"a title without parts of title",
       [](Disc& d) { d.scenario.titleInfo["T1"].parts = std::vector<std::pair<std::string, int>>{}; },
       unitOf,
       -1,
       {"E:Title does not have at least 1 PTT. (Title: T1)\n"},
       [](Disc&) {}},
  };
  RunCases(cases, [&] {
    map.reset();
    unit.reset();
    maps.reset();
  });
}

}  // namespace
