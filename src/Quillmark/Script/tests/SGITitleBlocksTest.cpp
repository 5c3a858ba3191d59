// Tests of the older script's "Title", "Language", "PGC" and "FirstPGC"
// blocks: what they read and refuse, and their three conversion passes
// into a project from the data model's builder, judged on the project's
// titles, program chains, links and commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MVolManager.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OColorPalette.h"
#include "ODVD.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "TestPaths.h"
#include "dmEngineThreadTest.h"
#include "dmListReads.h"
#include "ooEngineThread.h"

namespace {

using Lines = std::vector<std::string>;

// The first line of each error: the reports show the script's line below.
Lines ErrorHeads(const std::vector<std::string>& messages) {
  Lines heads;
  for (const std::string& message : messages)
    if (message.starts_with("E:")) heads.push_back(message.substr(0, message.find('\n')));
  return heads;
}

Lines Reports(const std::vector<std::string>& messages, const std::vector<std::string>& prefixes) {
  Lines reports;
  for (const std::string& message : messages)
    for (const std::string& prefix : prefixes)
      if (message.starts_with(prefix)) reports.push_back(message);
  return reports;
}

std::string NameOf(ooObj* object) { return dmNameOf(dynamic_cast<OElement*>(object)).ToUtf8(); }

// A command list printed back one text a command, its destinations by
// number as the script writes them.
Lines Texts(C_NVCommandList& commands) {
  commands.ClearObjectName();
  MStringList lines;
  commands.ConvertToStr(&lines);
  Lines texts;
  for (MString* line = lines.GetHead(); line; line = lines.GetNext()) texts.push_back(line->ToUtf8());
  return texts;
}

struct ChainCommands {
  Lines pre;
  Lines post;
  Lines cell;
};

ChainCommands CommandsOf(OPGCAbstract& pgc) {
  C_NVCommandList commands;
  ChainCommands texts;
  pgc.GetPreCommands(commands);
  texts.pre = Texts(commands);
  pgc.GetPostCommands(commands);
  texts.post = Texts(commands);
  pgc.GetCellCommands(commands);
  texts.cell = Texts(commands);
  return texts;
}

std::vector<std::string> gEngineFaults;
void RecordEngineFault(const char* operation) { gEngineFaults.push_back(operation); }

// Reading alone: the refusals of the four blocks, each with the reports of
// the blocks around it.
TEST(SGITitleBlockRefusals, ReportedWithTheirKeywords) {
  struct Case {
    const char* body;
    Lines errors;
  };
  const Case cases[] = {
      {"Title T : v.title {\n    UOP2 = Permitted\n}\n",
       {"E:syntax error: illegal keyword(UOP2) near line 2"}},
      {"Language L : VM {\n    AudioAvailable1 = False\n}\n",
       {"E:syntax error: illegal keyword(AudioAvailable1) near line 2"}},
      {"Title T : v.title {\n    AudioAvailablePolicy = Most\n}\n",
       {"E:syntax error: syntax error at keyword(AudioAvailablePolicy) near line 2"}},
      {"Title T : v.title {\n    PGC P {\n        UOP4 = Prohibited\n    }\n}\n",
       {"E:syntax error: illegal keyword(UOP4) near line 3",
        "E:syntax error: syntax error at keyword(PGC) near line 3"}},
      {"Title T : v.title {\n    PGC P {\n        MenuMode = Bogus\n    }\n}\n",
       {"E:syntax error: syntax error at keyword(MenuMode) near line 3",
        "E:syntax error: syntax error at keyword(PGC) near line 3"}},
      {"Title T : v.title {\n    PGC P {\n        PreCommand = (\"Mov GPRM0, 5\", \"Bogus 1\")\n    }\n}\n",
       {"E:syntax error: Pre command syntax error near line 3",
        "E:syntax error: syntax error at keyword(PreCommand) near line 3",
        "E:syntax error: syntax error at keyword(PGC) near line 3"}},
      {"Language L : VM {\n    PGC P {\n        PostCommand = (\"JumpTT 500\")\n    }\n}\n",
       {"E:syntax error: Post command syntax error near line 3",
        "E:syntax error: syntax error at keyword(PostCommand) near line 3",
        "E:syntax error: syntax error at keyword(PGC) near line 3"}},
      {"Title T : v.title {\n    PGC P {\n        CellCommand = (\"LinkPGCN MyPGC\")\n    }\n}\n",
       {"E:syntax error: Cell command syntax error near line 3",
        "E:syntax error: syntax error at keyword(CellCommand) near line 3",
        "E:syntax error: syntax error at keyword(PGC) near line 3"}},
      {"VideoManager Disc {\n    FirstPGC F : VM {\n        CellCommand = (\"Exit\")\n    }\n}\n",
       {"E:syntax error: illegal keyword(CellCommand) near line 3",
        "E:syntax error: syntax error at keyword(FirstPGC) near line 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, c.body);
    EXPECT_FALSE(imported.result);
    EXPECT_EQ(ErrorHeads(imported.messages), c.errors);
  }
}

// What a block keeps: the last "PTTList", the chains in file order with
// their programs, the scope the chains pass on.
TEST(SGITitleBlockReading, KeepsItsListsAndChains) {
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadPath(importer, qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/titles.scp").result);
  MVolManager& root = importer.GetRoot();
  ASSERT_EQ(root.GetTitles().GetCount(), 1);
  auto* title = dynamic_cast<MVideoTitle*>(root.GetTitles().GetObjects()[0]);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetPTTNames().GetSize(), 2);
  EXPECT_EQ(title->GetPTTNames().GetHead()->ToUtf8(), "p2");
  EXPECT_EQ(title->GetAttributes().GetUOP1(), 1);
  CSGIProgramChains& chains = title->GetChains();
  ASSERT_EQ(chains.GetPGCCount(), 2);
  MPGC* first = chains.GetPGC(0);
  EXPECT_EQ(first->GetName().ToUtf8(), "P1");
  EXPECT_EQ(first->GetScopeCode(), 4);
  EXPECT_EQ(first->GetParentName().ToUtf8(), "v");
  ASSERT_EQ(first->GetProgramCount(), 2);
  EXPECT_EQ(first->GetProgram(1)->GetScopeCode(), 4);
  EXPECT_EQ(first->GetProgram(1)->GetParentName().ToUtf8(), "v");
  // No "MenuMode": menu kind 0, "None".
  EXPECT_EQ(chains.GetPGC(1)->GetMenuKind(), 0);
  EXPECT_EQ(root.GetFirstPGC()->GetPreCommands().GetCommandNum(), 1);
}

// The passes into the builder's first title set (and, for a title set of
// another name, its second).
class SGITitlePasses : public dmEngineThreadTest {
 protected:
  void SetUp() override {
    dmEngineThreadTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 2, 1);
    for (const TZuzSwizzler<ooObj>& set : built.titleSets)
      titleSets.push_back(dynamic_cast<OVTS*>(set.Get()));
    dvd = ODVD::GetDVD(database.Get());
    scenario = dvd->GetScenario(false);
  }
  void TearDown() override {
    context.reset();
    built = dmBuiltProject();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmEngineThreadTest::TearDown();
  }
  void ReadPath(const std::string& path) {
    const sgiimport::Imported imported = sgiimport::ReadPath(importer, path);
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    context = std::make_unique<CSGIConversionContext>(importer.GetRoot());
  }
  void Read(const std::string& body) {
    filetest::TempFolder folder;
    filetest::WriteAll(folder.File("test.scp"), "QuillmarkDVD.Script.3\n" + body);
    ReadPath(folder.File("test.scp"));
  }
  // The check and pass 1 of the script's title set into project set `into`.
  bool Convert(const char16_t* name, size_t into = 0) {
    MVTS* set = importer.GetRoot().FindTitleSet(name);
    return set && set->CheckContainers() && set->Convert(titleSets[into], scenario);
  }
  // Passes 2 and 3.
  bool Link(const char16_t* name, size_t into = 0) {
    MVTS* set = importer.GetRoot().FindTitleSet(name);
    return set && set->Link(titleSets[into]) && set->LinkSecondPass(titleSets[into]);
  }
  const MString& NameOfKey(const char16_t* key) { return context->GetElementNames().at(key); }
  OTitle* Title(const char16_t* key, size_t set = 0) { return titleSets[set]->FindTitle(NameOfKey(key)); }
  OPGC* Chain(ODomain* domain, const char16_t* key) {
    return domain ? dynamic_cast<OPGC*>(domain->FindPGC(NameOfKey(key))) : nullptr;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  std::vector<OVTS*> titleSets;
  ODVD* dvd = nullptr;
  OScenario* scenario = nullptr;
  CSGIScriptImporter importer;
  std::unique_ptr<CSGIConversionContext> context;
};

// The whole script through the title set's passes, each commit on the
// engine thread; the commands printed back are the script's own texts.
TEST_F(SGITitlePasses, ConvertsTitleLanguageAndChains) {
  ReadPath(qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/titles.scp");
  gEngineFaults.clear();
  // The fault recorder goes back on every way out, a failed assertion's
  // too.
  struct StFaultRecorder {
    ooEngineThreadFault previous = ooSetEngineThreadFault(RecordEngineFault);
    ~StFaultRecorder() { ooSetEngineThreadFault(previous); }
  } recorder;
  filetest::MessageLog messages;
  ASSERT_TRUE(Convert(u"v"));
  // P1 and P2 name no palette: they keep the one they have.
  ASSERT_TRUE(Link(u"v"));
  EXPECT_EQ(gEngineFaults, Lines{});
  EXPECT_EQ(ErrorHeads(messages.messages), Lines{});
  EXPECT_EQ(Reports(messages.messages, {"I:Converting", "I:Linking"}),
            (Lines{"I:Converting PGC M", "I:Converting PGC P1", "I:Converting Program p1",
                   "I:Converting Program p2", "I:Converting PGC P2", "I:Linking PGC M", "I:Linking PGC P1",
                   "I:Linking Program p1", "I:Linking Program p2", "I:Linking PGC P2", "I:Linking PGC M",
                   "I:Linking PGC P1", "I:Linking PGC P2"}));

  OTitle* title = Title(u"v 4 T");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetUOP0(), 0);
  EXPECT_EQ(title->GetUOP1(), 1);
  for (int32_t n = 0; n < 8; ++n) EXPECT_EQ(title->IsAudioStreamAvailable(n), n != 2) << n;
  for (int32_t n = 0; n < 32; ++n) EXPECT_TRUE(title->IsSubPicStreamAvailable(n)) << n;
  EXPECT_EQ(title->GetAudioPolicy(), 0);
  EXPECT_EQ(title->GetSubPicPolicy(), 1);
  ASSERT_EQ(title->GetPTTCount(), 2);
  EXPECT_EQ(NameOf(title->GetPTT(1)), NameOfKey(u"v 4 p2").ToUtf8());
  EXPECT_EQ(NameOf(title->GetPTT(2)), NameOfKey(u"v 4 p1").ToUtf8());

  OPGC* p1 = Chain(title, u"v 4 P1");
  OPGC* p2 = Chain(title, u"v 4 P2");
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->GetProgramCount(), 2);
  EXPECT_EQ(p1->GetPGPlaybackMode(), 1);
  EXPECT_EQ(p1->GetRepeatTimes(), 4);
  EXPECT_EQ(p1->GetUOP(24), 1);
  EXPECT_EQ(p1->GetUOP(23), 0);
  EXPECT_EQ(p1->GetAudioDecodingStreamNumber(0), 1);  // 9 keeps its low three bits
  EXPECT_EQ(p1->GetAudioDecodingStreamNumber(5), 5);
  const int32_t entry1[] = {p1->GetSubpictureStreamNumber4By3(1), p1->GetSubpictureStreamNumberWide(1),
                            p1->GetSubpictureStreamNumberLetterBox(1),
                            p1->GetSubpictureStreamNumberPanScan(1)};
  EXPECT_EQ(std::vector<int32_t>(std::begin(entry1), std::end(entry1)), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(p1->GetSubpictureStreamNumberPanScan(2), 2);
  EXPECT_EQ(p1->GetNextPGC(), p2);
  EXPECT_EQ(p2->GetPrevPGC(), p1);
  EXPECT_EQ(p2->GetPGCStillTime(), 300 & 0xFF);
  EXPECT_EQ(p2->GetPGPlaybackMode(), 0);
  EXPECT_EQ(p2->GetRepeatTimes(), 1);
  EXPECT_EQ(p2->GetMenuID(), 0);

  OLanguage* language = titleSets[0]->FindLanguage(NameOfKey(u"v 6 L"));
  OPGC* menu = Chain(language, u"v 6 M");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetMenuID(), 3);
  ASSERT_NE(scenario->GetResumePGC(), nullptr);
  EXPECT_EQ(menu->GetGoUpPGC(), scenario->GetResumePGC());
  EXPECT_NE(dvd->FindColorPalette(u"DefaultPalette"), nullptr);

  const ChainCommands commands = CommandsOf(*p1);
  EXPECT_EQ(commands.pre, (Lines{"Mov GPRM0, 5", "LinkPGCN 2"}));
  EXPECT_EQ(commands.post, Lines{"JumpTT 1"});
  EXPECT_EQ(commands.cell, (Lines{"LinkPGCN 1", "Exit"}));
  EXPECT_EQ(CommandsOf(*menu).post, Lines{"LinkPGCN 1"});
  EXPECT_EQ(CommandsOf(*p2).pre, Lines{});
  // The destinations were found by their numbers.
  C_NVCommandList named;
  p1->GetPreCommands(named);
  EXPECT_EQ(named.GetAt(1)->ConvertToStr().ToUtf8(), "LinkPGCN " + NameOf(p2));

  // The first-play chain: registered, then given its commands.
  auto* first = dynamic_cast<OFirstPGC*>(scenario->CreateFirstPGC());
  MFirstPGC* scriptFirst = importer.GetRoot().GetFirstPGC();
  ASSERT_TRUE(first && scriptFirst);
  EXPECT_TRUE(scriptFirst->Register(first));
  EXPECT_EQ(context->GetElementNames().count(u" 2 Start"), 1u);
  EXPECT_TRUE(scriptFirst->LinkCommands(first));
  const ChainCommands firstCommands = CommandsOf(*first);
  EXPECT_EQ(firstCommands.pre, Lines{"Mov GPRM3, 7"});
  EXPECT_EQ(firstCommands.post, Lines{"JumpTT 1"});
  EXPECT_EQ(firstCommands.cell, Lines{});
}

// The playback word decides the mode; the count counts for random and
// shuffle playback only.
TEST_F(SGITitlePasses, PlaybackModeAndRepeatTimes) {
  struct Case {
    const char* members;
    int32_t mode;
    int32_t repeatTimes;
  };
  const Case cases[] = {
      {"PlaybackMode = Random", 1, 1},
      {"PlaybackMode = Random\n Repeat = 3", 1, 4},
      {"PlaybackMode = Sequential\n Repeat = 5", 0, 1},
      {"PlaybackMode = shuffle\n Repeat = 2", 2, 3},
      {"Repeat = 127\n PlaybackMode = Random", 1, 128},
      {"PlaybackMode = Random\n Repeat = 200", 1, 1},
      {"", 0, 1},
  };
  std::string script = "VTS v {\n    TitleList = (T)\n}\nTitle T : v.title {\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    script += "PGC C" + std::to_string(i) + " {\n " + cases[i].members + "\n}\n";
  Read(script + "}\n");
  ASSERT_TRUE(Convert(u"v"));
  ASSERT_TRUE(Link(u"v"));
  OTitle* title = Title(u"v 4 T");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].members);
    const MString key = MString::FromUtf8("v 4 C" + std::to_string(i));
    OPGC* chain = Chain(title, key.c_str());
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetPGPlaybackMode(), cases[i].mode);
    EXPECT_EQ(chain->GetRepeatTimes(), cases[i].repeatTimes);
  }
}

// Links by name: an empty name leaves the link, a name of no chain clears
// it; palettes by name, "Default_Palette" only as written.
TEST_F(SGITitlePasses, LinksAndPalettes) {
  dvd->CreateColorPalette(u"Warm");
  Read(
      "VTS v {\n    TitleList = (T)\n}\nTitle T : v.title {\n"
      "    PGC A {\n        NextPGC = \"\"\n        Palette = \"Warm\"\n    }\n"
      "    PGC B {\n        NextPGC = \"Nowhere\"\n        Palette = \"Default_Palette\"\n    }\n"
      "    PGC C {\n        Palette = \"default_palette\"\n    }\n}\n");
  ASSERT_TRUE(Convert(u"v"));
  OTitle* title = Title(u"v 4 T");
  OPGC* a = Chain(title, u"v 4 A");
  OPGC* b = Chain(title, u"v 4 B");
  OPGC* c = Chain(title, u"v 4 C");
  ASSERT_TRUE(a && b && c);
  a->SetNextPGC(c);
  b->SetNextPGC(c);
  filetest::MessageLog messages;
  EXPECT_FALSE(Link(u"v"));
  EXPECT_EQ(ErrorHeads(messages.messages), Lines{"E:Palette (default_palette) does not exist"});
  EXPECT_EQ(a->GetNextPGC(), c);
  EXPECT_EQ(b->GetNextPGC(), nullptr);
  EXPECT_EQ(dvd->FindColorPalette(u"default_palette"), nullptr);
}

// Two chains of one name: both made, the name map keeps the later one, so
// passes 2 and 3 both find it.
TEST_F(SGITitlePasses, TwoChainsOfOneName) {
  Read(
      "VTS v {\n    TitleList = (T)\n}\nTitle T : v.title {\n"
      "    PGC P {\n        StillTime = 5\n        PreCommand = (\"Mov GPRM1, 1\")\n    }\n"
      "    PGC P {\n        StillTime = 9\n    }\n}\n");
  ASSERT_TRUE(Convert(u"v"));
  ASSERT_TRUE(Link(u"v"));
  OTitle* title = Title(u"v 4 T");
  ASSERT_EQ(title->GetChildCount(), 2);
  auto* first = dynamic_cast<OPGC*>(title->GetPGC(1));
  auto* later = dynamic_cast<OPGC*>(title->GetPGC(2));
  ASSERT_TRUE(first && later);
  EXPECT_NE(NameOf(first), NameOf(later));
  EXPECT_EQ(NameOfKey(u"v 4 P").ToUtf8(), NameOf(later));
  EXPECT_EQ(first->GetPGCStillTime(), 0);
  EXPECT_EQ(later->GetPGCStillTime(), 9);
  // The first block's commands went to the later chain, then the later
  // block's empty lists replaced them.
  EXPECT_EQ(first->GetPreCommandCount(), 0);
  EXPECT_EQ(later->GetPreCommandCount(), 0);
}

// A part of title names a program of the title's own scope: one of another
// title set fails pass 2, without a report of its own.
TEST_F(SGITitlePasses, APartOfTitleOfAnotherTitleSetFails) {
  Read(
      "VTS v {\n    TitleList = (T)\n}\nVTS w {\n    TitleList = (U)\n}\n"
      "Title T : v.title {\n    PTTList = (p, q)\n    PGC P {\n        Program p {\n        }\n    }\n}\n"
      "Title U : w.title {\n    PGC Q {\n        Program q {\n        }\n    }\n}\n");
  ASSERT_TRUE(Convert(u"w", 1));
  ASSERT_TRUE(Convert(u"v", 0));
  ASSERT_TRUE(Link(u"w", 1));
  filetest::MessageLog messages;
  EXPECT_FALSE(Link(u"v", 0));
  EXPECT_EQ(ErrorHeads(messages.messages), Lines{});
  EXPECT_EQ(Title(u"v 4 T")->GetPTTCount(), 1);
}

// A video-manager language's chain whose key the first-play chain took
// since pass 1 is only registered in pass 2: its attributes stay unlinked.
TEST_F(SGITitlePasses, AFirstPlayChainUnderAChainsKeyIsOnlyRegistered) {
  Read(
      "VideoManager Disc {\n    LanguageList = (L)\n    FirstPGC Start : VM {\n    }\n}\n"
      "Language L : VM {\n    PGC Start {\n        MenuMode = Root_Menu\n    }\n    PGC Other {\n"
      "        MenuMode = Root_Menu\n    }\n}\n");
  MMenuAction* languages = importer.GetRoot().GetVideoManagerAction();
  ASSERT_TRUE(languages->AdoptLanguages(importer.GetRoot()));
  OVideoMgr* manager = scenario->GetVideoMgr();
  ASSERT_TRUE(languages->ConvertLanguages(manager));
  OLanguage* language = manager->FindLanguage(NameOfKey(u" 2 L"));
  OPGC* start = Chain(language, u" 2 Start");
  ASSERT_NE(start, nullptr);
  const int32_t startMenu = start->GetMenuID();  // what the video manager gave it
  ASSERT_NE(startMenu, 3);
  auto* first = dynamic_cast<OFirstPGC*>(scenario->CreateFirstPGC());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(importer.GetRoot().GetFirstPGC()->Register(first));
  EXPECT_EQ(NameOfKey(u" 2 Start").ToUtf8(), NameOf(first));
  EXPECT_TRUE(languages->LinkLanguages(manager));
  EXPECT_EQ(start->GetMenuID(), startMenu);
  EXPECT_EQ(Chain(language, u" 2 Other")->GetMenuID(), 3);
  EXPECT_EQ(first->GetMenuID(), 0);
}

}  // namespace
