// The current position and its node graph: the nodes made once, in their
// order, linked as the graph says and deleted in their order; PlayTo by
// the target's domain (uploads only when the domain or the title set
// changes, a failed upload, domains that play nothing); the play, pause,
// stop and condition-change requests passed down by the domain to the
// track node; a failed condition change stopping the simulation; and a
// start of the simulator played through the position.
#include "SimBroadcastRecorder.h"
#include "SimProjectTest.h"

#include "dmListReads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the graph -----------------------------------------------------------------------------

TEST(NavigationPlayInfoGraph, TheNodesAreLinkedAsTheGraphSays) {
  CNavigationPlayInfoDB record;
  EXPECT_EQ(record.GetVMGNode(), nullptr);
  EXPECT_EQ(record.GetVTSNode(), nullptr);
  EXPECT_EQ(record.GetLangNode(), nullptr);
  EXPECT_EQ(record.GetTitleNode(), nullptr);
  EXPECT_EQ(record.GetCurrentPGC(), nullptr);
  EXPECT_EQ(record.GetProgramNode(), nullptr);
  EXPECT_EQ(record.GetCellNode(), nullptr);
  EXPECT_EQ(record.GetCurrentTrack(), nullptr);
  // Without nodes there is nothing to play or to take the video manager.
  record.SetVideoManager(nullptr);
  CNavigationPlayNumberInfo target;
  target.SetDomain(NV_DOMAIN_VMG);
  EXPECT_EQ(record.PlayTo(&target), -1);

  record.BuildNodes();
  CNavigationVMGDB* vmg = record.GetVMGNode();
  CNavigationVTSDB* vts = record.GetVTSNode();
  CNavigationLangDB* lang = record.GetLangNode();
  CNavigationTitleDB* title = record.GetTitleNode();
  CNavigationPGCDB* pgc = record.GetCurrentPGC();
  CNavigationProgramDB* program = record.GetProgramNode();
  CNavigationCellDB* cell = record.GetCellNode();
  CNavigationTrackDB* track = record.GetCurrentTrack();
  for (const CNavigationAbstract* node :
       std::vector<const CNavigationAbstract*>{vmg, vts, lang, title, pgc, program, cell, track}) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParentPlayInfo(), &record);
  }
  // Line 1.
  EXPECT_EQ(track->GetCellNode(), cell);
  EXPECT_EQ(cell->GetTrackNode(), track);
  EXPECT_EQ(cell->GetProgramNode(), program);
  EXPECT_EQ(program->GetCellNode(), cell);
  // Line 2.
  EXPECT_EQ(program->GetPGCNode(), pgc);
  EXPECT_EQ(pgc->GetProgramNode(), program);
  EXPECT_EQ(pgc->GetTitleNode(), title);
  EXPECT_EQ(pgc->GetLangNode(), lang);
  EXPECT_EQ(pgc->GetVMGNode(), vmg);
  // Line 3.
  EXPECT_EQ(title->GetPGCNode(), pgc);
  EXPECT_EQ(title->GetVTSNode(), vts);
  EXPECT_EQ(lang->GetPGCNode(), pgc);
  EXPECT_EQ(lang->GetVTSNode(), vts);
  EXPECT_EQ(lang->GetVMGNode(), vmg);
  // Line 4.
  EXPECT_EQ(vts->GetLangNode(), lang);
  EXPECT_EQ(vts->GetTitleNode(), title);
  EXPECT_EQ(vts->GetVMGNode(), vmg);
  EXPECT_EQ(vmg->GetLangNode(), lang);
  EXPECT_EQ(vmg->GetPGCNode(), pgc);

  // The nodes as made: nothing held, the fields' first values.
  EXPECT_EQ(vmg->GetDomain(), NV_DOMAIN_VTS_MENU);
  EXPECT_EQ(vts->GetDomain(), NV_DOMAIN_VTS_MENU);
  EXPECT_EQ(vmg->GetVideoManager(), nullptr);
  EXPECT_EQ(vts->GetHeldVTS(), nullptr);
  EXPECT_EQ(lang->GetHeldLanguage(), nullptr);
  EXPECT_EQ(title->GetHeldTitle(), nullptr);
  EXPECT_EQ(pgc->GetHeldPGC(), nullptr);
  EXPECT_EQ(pgc->GetCommandIndex(), 0);
  EXPECT_EQ(pgc->GetStillTime(), 0);
  EXPECT_EQ(pgc->GetDebugStopMarker(), 0);
  EXPECT_EQ(pgc->GetLoopLimit(), 1000);
  EXPECT_EQ(pgc->GetCommandList().GetCount(), 0);
  EXPECT_EQ(program->GetHeldProgram(), nullptr);
  EXPECT_EQ(program->IsLastProgram(), 0);
  EXPECT_EQ(cell->GetHeldCell(), nullptr);
  EXPECT_EQ(cell->GetCellRunCount(), 1);
  EXPECT_EQ(cell->IsLastCell(), 0);
  EXPECT_EQ(track->GetHeldScene(), nullptr);
  EXPECT_EQ(track->GetPlayObject(), nullptr);

  // A second build makes no node and clears the position (its menu
  // language stays).
  record.SetDomain(NV_DOMAIN_VTS_TITLE);
  record.SetVTSNumber(3);
  record.SetTitleNumber(4);
  record.SetPGCNumber(5);
  record.SetPGNumber(2);
  record.SetCellNumber(6);
  record.SetMenuLanguageSymbol(u"fr");
  record.BuildNodes();
  EXPECT_EQ(record.GetVMGNode(), vmg);
  EXPECT_EQ(record.GetVTSNode(), vts);
  EXPECT_EQ(record.GetLangNode(), lang);
  EXPECT_EQ(record.GetTitleNode(), title);
  EXPECT_EQ(record.GetCurrentPGC(), pgc);
  EXPECT_EQ(record.GetProgramNode(), program);
  EXPECT_EQ(record.GetCellNode(), cell);
  EXPECT_EQ(record.GetCurrentTrack(), track);
  EXPECT_EQ(record.GetDomain(), NV_DOMAIN_HALT);
  EXPECT_EQ(record.GetVTSNumber(), 0);
  EXPECT_EQ(record.GetTitleNumber(), 0);
  EXPECT_EQ(record.GetPGCNumber(), 0);
  EXPECT_EQ(record.GetPGNumber(), 0);
  EXPECT_EQ(record.GetCellNumber(), 0);
  EXPECT_EQ(std::u16string(record.GetMenuLanguageSymbol()), u"fr");
}

// Every node the position makes and deletes, by level, in order.
std::vector<std::string>& GraphLifeLog() {
  static std::vector<std::string> log;
  return log;
}

template <class Node>
class GraphCountedNode : public Node {
 public:
  GraphCountedNode(CNavigationPlayInfoDB* position, const char* level) : Node(position), mLevel(level) {
    GraphLifeLog().push_back(std::string("made ") + level);
  }
  ~GraphCountedNode() override { GraphLifeLog().push_back(std::string("deleted ") + mLevel); }

 private:
  const char* mLevel;
};

class GraphCountingPosition : public CNavigationPlayInfoDB {
 protected:
  std::unique_ptr<CNavigationTrackDB> NewTrackNode() override { return Made<CNavigationTrackDB>("track"); }
  std::unique_ptr<CNavigationCellDB> NewCellNode() override { return Made<CNavigationCellDB>("cell"); }
  std::unique_ptr<CNavigationProgramDB> NewProgramNode() override {
    return Made<CNavigationProgramDB>("program");
  }
  std::unique_ptr<CNavigationPGCDB> NewPGCNode() override { return Made<CNavigationPGCDB>("PGC"); }
  std::unique_ptr<CNavigationTitleDB> NewTitleNode() override { return Made<CNavigationTitleDB>("title"); }
  std::unique_ptr<CNavigationLangDB> NewLangNode() override { return Made<CNavigationLangDB>("language"); }
  std::unique_ptr<CNavigationVTSDB> NewVTSNode() override { return Made<CNavigationVTSDB>("VTS"); }
  std::unique_ptr<CNavigationVMGDB> NewVMGNode() override { return Made<CNavigationVMGDB>("VMG"); }

 private:
  template <class Node>
  std::unique_ptr<Node> Made(const char* level) {
    return std::make_unique<GraphCountedNode<Node>>(this, level);
  }
};

TEST(NavigationPlayInfoGraph, TheNodesAreMadeOnceAndDeletedInTheirOrder) {
  GraphLifeLog().clear();
  {
    GraphCountingPosition record;
    record.BuildNodes();
    record.BuildNodes();
    EXPECT_EQ(GraphLifeLog(),
              (std::vector<std::string>{"made track", "made cell", "made program", "made PGC", "made title",
                                        "made language", "made VTS", "made VMG"}));
    GraphLifeLog().clear();
  }
  EXPECT_EQ(GraphLifeLog(),
            (std::vector<std::string>{"deleted track", "deleted cell", "deleted program", "deleted PGC",
                                      "deleted title", "deleted language", "deleted VTS", "deleted VMG"}));
  GraphLifeLog().clear();
}

// ---- playing and forwarding over a project ------------------------------------------------

// What reached each node: its calls ("PlayPGC", "PlayPGC changed" for a
// play flagged as a change), then how often play, pause, stop and
// condition changes were forwarded through it.
struct NodeTraffic {
  std::vector<std::string> calls;
  int32_t play, pause, stop, condition;
  bool operator==(const NodeTraffic&) const = default;
};

void PrintTo(const NodeTraffic& t, std::ostream* out) {
  *out << ::testing::PrintToString(t.calls) << " play " << t.play << " pause " << t.pause << " stop "
       << t.stop << " condition " << t.condition;
}

NodeTraffic TrafficOf(const CNavigationNodeLog* node) {
  NodeTraffic traffic{{}, 0, 0, 0, 0};
  for (const CNavigationNodeLog::SCall& call : node->GetCalls())
    traffic.calls.push_back(std::string(call.operation) + (call.changed ? " changed" : ""));
  const CNavigationNodeLog::SForwarded& f = node->GetForwarded();
  traffic.play = f.play;
  traffic.pause = f.pause;
  traffic.stop = f.stop;
  traffic.condition = f.condition;
  return traffic;
}

// The nodes, from the VMG node down.
enum NodeLevel : size_t { kVMG, kVTS, kLang, kTitle, kPGC, kProgram, kCell, kTrack, kLevels };

const NodeTraffic kUntouched = {{}, 0, 0, 0, 0};

class NavigationPlayInfo : public CSimProjectTest {
 protected:
  // The project of two title sets of one title each.
  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(2, 1);
    FreshPosition();
  }

  // A new simulator whose nodes were made and given the video manager as
  // at a first play, its position playing what it is given.
  void FreshPosition() {
    NewSimulator();
    simulator->SetStartObject(firstPlay, 0);
    simulator->GetFirstPlayInfo();
    position->answer.reset();
    simulator->Clear();
  }

  // A target of the domain, title set, title and menu language given.
  CNavigationPlayNumberInfo Target(nvinfo_domain_t domain, int32_t vts = 0, int32_t title = 0,
                                   const char16_t* language = u"en") {
    CNavigationPlayNumberInfo target(simulator.get());
    target = *position;
    target.SetDomain(domain);
    target.SetVTSNumber(vts);
    target.SetTitleNumber(title);
    target.SetVTSTTNumber(title > 0 ? 1 : 0);
    target.SetPGCNumber(1);
    target.SetMenuLanguageSymbol(language);
    return target;
  }

  std::vector<NodeTraffic> Traffic() {
    return {TrafficOf(position->GetVMGNode()),    TrafficOf(position->GetVTSNode()),
            TrafficOf(position->GetLangNode()),   TrafficOf(position->GetTitleNode()),
            TrafficOf(position->GetCurrentPGC()), TrafficOf(position->GetProgramNode()),
            TrafficOf(position->GetCellNode()),   TrafficOf(position->GetCurrentTrack())};
  }

  // "I:VMG-VTS(name)" of the video manager (0) or title set n.
  std::string NameReport(int32_t n) {
    ooObj* space = n == 0 ? static_cast<ooObj*>(scenario->GetVideoManager()) : scenario->GetVTS(n);
    return "I:VMG-VTS(" + dmNameOrEmpty(space).ToUtf8() + ")";
  }
};

TEST_F(NavigationPlayInfo, ATargetOutsideTheFourDomainsTakesOnlyItsSeamlessFlag) {
  for (const nvinfo_domain_t domain : {NV_DOMAIN_HALT, NV_DOMAIN_VTS_TDATA, NV_DOMAIN_DUMMY, NV_DOMAIN_MGR}) {
    SCOPED_TRACE(domain);
    position->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
    CNavigationPlayNumberInfo before(simulator.get());
    before = *position;
    CNavigationPlayNumberInfo target = Target(domain, 2, 1, u"fr");
    target.SetCellSeamlessFlag(NV_SEAMLESS_ON);
    target.SetPGNumber(7);
    EXPECT_EQ(position->PlayTo(&target), 0);
    EXPECT_EQ(position->GetCellSeamlessFlag(), NV_SEAMLESS_ON);
    position->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
    char16_t was[CNavigationPlayNumberInfo::kInfoTextSize], is[CNavigationPlayNumberInfo::kInfoTextSize];
    before.GetInfoByString(was);
    position->GetInfoByString(is);
    EXPECT_EQ(std::u16string(is), std::u16string(was));
    EXPECT_EQ(position->GetVTSNumber(), 0);
    EXPECT_EQ(std::u16string(position->GetMenuLanguageSymbol()), u"en");
  }
  EXPECT_EQ(Traffic(), std::vector<NodeTraffic>(kLevels, kUntouched));
  EXPECT_TRUE(simulator->texts.empty());
}

// Each row plays from the position it sets up. A level's upload reports
// its name; the PGC node plays the chain found, whose programs (none in
// the first play, the menus' and titles' are empty) leave the nodes
// below untouched. The fresh position's VTS node holds no title set
// until a play uploads one, so a title of the same set is not found.
TEST_F(NavigationPlayInfo, PlayToUploadsTheLevelOnlyWhenTheDomainOrTitleSetChanges) {
  struct Row {
    const char* what;
    nvinfo_domain_t fromDomain;
    int32_t fromVTS, fromTitle;
    CNavigationPlayNumberInfo target;
    nvinfo_domain_t domain;  // the position's afterwards
    int32_t vts;
    std::vector<std::string> texts;
    // The calls reaching the language, title and PGC nodes.
    std::vector<std::string> lang, title, pgc;
    int32_t result = -1;
  };
  const Row rows[] = {
      {"the first play from no domain",
       NV_DOMAIN_HALT,
       0,
       0,
       Target(NV_DOMAIN_FIRST_PGC),
       NV_DOMAIN_FIRST_PGC,
       0,
       {NameReport(0), "I:PGC(First PGC)"},
       {},
       {},
       {"UploadPGC", "DoPlay changed"},
       0},
      {"the first play again",
       NV_DOMAIN_FIRST_PGC,
       0,
       0,
       Target(NV_DOMAIN_FIRST_PGC),
       NV_DOMAIN_FIRST_PGC,
       0,
       {},
       {},
       {},
       {"DoPlay"},
       0},
      {"the video manager's menus from the first play",
       NV_DOMAIN_FIRST_PGC,
       0,
       0,
       Target(NV_DOMAIN_VMG),
       NV_DOMAIN_VMG,
       0,
       {NameReport(0), "I:Language-Title(Menu)", "I:PGC(Top)"},
       {"UploadLanguage", "PlayPGC changed", "GetPGC"},
       {},
       {"UploadPGC", "DoPlay changed"},
       0},
      {"the video manager's menus in the same language",
       NV_DOMAIN_VMG,
       0,
       0,
       Target(NV_DOMAIN_VMG),
       NV_DOMAIN_VMG,
       0,
       {},
       {"PlayPGC"},
       {},
       {"DoPlay"},
       0},
      {"the video manager's menus in another language",
       NV_DOMAIN_VMG,
       0,
       0,
       Target(NV_DOMAIN_VMG, 0, 0, u"fr"),
       NV_DOMAIN_VMG,
       0,
       {"I:Can't find language French in VMG. Use first one", "I:Language-Title(Menu)", "I:PGC(Top)"},
       {"UploadLanguage", "PlayPGC changed", "GetPGC"},
       {},
       {"UploadPGC", "DoPlay changed"},
       0},
      {"a title set's menus from the video manager's",
       NV_DOMAIN_VMG,
       0,
       0,
       Target(NV_DOMAIN_VTS_MENU, 2),
       NV_DOMAIN_VTS_MENU,
       2,
       {NameReport(2), "I:Language-Title(Menu_2)", "I:PGC(Root2)"},
       {"UploadLanguage", "PlayPGC changed", "GetPGC"},
       {},
       {"UploadPGC", "DoPlay changed"},
       0},
      {"the same title set's menus",
       NV_DOMAIN_VTS_MENU,
       2,
       0,
       Target(NV_DOMAIN_VTS_MENU, 2),
       NV_DOMAIN_VTS_MENU,
       2,
       {},
       {"PlayPGC"},
       {},
       {"DoPlay"},
       0},
      {"the same title set's menus in another language",
       NV_DOMAIN_VTS_MENU,
       2,
       0,
       Target(NV_DOMAIN_VTS_MENU, 2, 0, u"fr"),
       NV_DOMAIN_VTS_MENU,
       2,
       {"I:Can't find language French in VTS (  ).", "E:No Language. (Step: Upload_Lang)"},
       {"UploadLanguage"},
       {},
       {},
       -1},
      {"a title of the title set",
       NV_DOMAIN_VTS_MENU,
       2,
       0,
       Target(NV_DOMAIN_VTS_TITLE, 2, 2),
       NV_DOMAIN_VTS_TITLE,
       2,
       {NameReport(2), "I:Language-Title(Title_1)", "I:PGC(Movie2)"},
       {},
       {"UploadTitle", "PlayPGC changed", "GetPGC"},
       {"UploadPGC", "SelectStreams", "SelectAudioStream", "SelectSubPicStream", "DoPlay changed"},
       0},
      {"the title playing",
       NV_DOMAIN_VTS_TITLE,
       2,
       2,
       Target(NV_DOMAIN_VTS_TITLE, 2, 2),
       NV_DOMAIN_VTS_TITLE,
       2,
       {},
       {},
       {"PlayPGC"},
       {"DoPlay"},
       0},
      {"another title of the same title set",
       NV_DOMAIN_VTS_TITLE,
       2,
       3,
       Target(NV_DOMAIN_VTS_TITLE, 2, 2),
       NV_DOMAIN_VTS_TITLE,
       2,
       {"E:No Title in . (Step: Get Title2)", "E:No Title. (VTS=2, TITLE=2, VTS_TT=1)"},
       {},
       {"UploadTitle"},
       {},
       -1},
      // A jump from a title of one set to a title of another keeps the
      // domain but loads the new set.
      {"a title of another title set",
       NV_DOMAIN_VTS_TITLE,
       1,
       1,
       Target(NV_DOMAIN_VTS_TITLE, 2, 2),
       NV_DOMAIN_VTS_TITLE,
       2,
       {NameReport(2), "I:Language-Title(Title_1)", "I:PGC(Movie2)"},
       {},
       {"UploadTitle", "PlayPGC changed", "GetPGC"},
       {"UploadPGC", "SelectStreams", "SelectAudioStream", "SelectSubPicStream", "DoPlay changed"},
       0},
      {"a title set the disc lacks",
       NV_DOMAIN_VMG,
       0,
       0,
       Target(NV_DOMAIN_VTS_MENU, 7),
       NV_DOMAIN_VMG,
       0,
       {"E:No Video Title Set. (VTS:7)", "E:VTS not found. (vtsnum=7)"},
       {},
       {},
       {},
       -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FreshPosition();
    position->SetDomain(row.fromDomain);
    position->SetVTSNumber(row.fromVTS);
    position->SetTitleNumber(row.fromTitle);
    CNavigationPlayNumberInfo target = row.target;
    EXPECT_EQ(position->PlayTo(&target), row.result);
    EXPECT_EQ(position->GetDomain(), row.domain);
    EXPECT_EQ(position->GetVTSNumber(), row.vts);
    EXPECT_EQ(simulator->texts, row.texts);
    const std::vector<NodeTraffic> traffic = Traffic();
    EXPECT_EQ(traffic[kLang].calls, row.lang);
    EXPECT_EQ(traffic[kTitle].calls, row.title);
    EXPECT_EQ(traffic[kPGC].calls, row.pgc);
    for (const size_t level : {kProgram, kCell, kTrack}) EXPECT_EQ(traffic[level], kUntouched) << level;
    // The entry node's domain is the target's once it was reached.
    if (!row.texts.empty() && row.texts[0][0] == 'E') continue;
    const bool manager = row.domain == NV_DOMAIN_VMG || row.domain == NV_DOMAIN_FIRST_PGC;
    EXPECT_EQ(manager ? position->GetVMGNode()->GetDomain() : position->GetVTSNode()->GetDomain(),
              row.domain);
  }
  // Nothing wrote a register.
  EXPECT_TRUE(simulator->sprmWrites.empty());
}

TEST_F(NavigationPlayInfo, ATitleSetUploadSetsItsNumberLanguageAndDomain) {
  position->SetMenuLanguageSymbol(u"en");
  CNavigationPlayNumberInfo target = Target(NV_DOMAIN_VTS_MENU, 2, 0, u"fr");
  EXPECT_EQ(position->GetVTSNode()->UploadVTS(position, &target), 0);
  EXPECT_EQ(position->GetVTSNumber(), 2);
  EXPECT_EQ(std::u16string(position->GetMenuLanguageSymbol()), u"fr");
  EXPECT_EQ(position->GetDomain(), NV_DOMAIN_VTS_MENU);
  EXPECT_EQ(position->GetVTSNode()->GetHeldVTS(), scenario->GetVTS(2));
  EXPECT_EQ(position->GetVTSNode()->GetDomain(), NV_DOMAIN_VTS_MENU);
  EXPECT_EQ(position->GetParentalID(), 0xFFFF);
  EXPECT_EQ(simulator->texts, std::vector<std::string>{NameReport(2)});
}

TEST_F(NavigationPlayInfo, RequestsGoDownByTheDomainToTheTrackNode) {
  // In no domain nothing is touched.
  ASSERT_EQ(position->GetDomain(), NV_DOMAIN_HALT);
  EXPECT_EQ(position->PlayCurrent(), 0);
  EXPECT_EQ(position->PauseCurrent(), 0);
  EXPECT_EQ(position->StopCurrent(), 0);
  position->ConditionChanged();
  EXPECT_EQ(Traffic(), std::vector<NodeTraffic>(kLevels, kUntouched));
  EXPECT_TRUE(simulator->texts.empty());

  // Each entry domain, reached by a play into it (which sets the entry
  // node's domain), then a pause, a play and a stop.
  struct Row {
    const char* what;
    CNavigationPlayNumberInfo target;
    // Which of VMG, VTS, language and title lie on the way.
    bool onTheWay[4];
  };
  const Row rows[] = {
      {"the first play", Target(NV_DOMAIN_FIRST_PGC), {true, false, false, false}},
      {"the video manager's menus", Target(NV_DOMAIN_VMG), {true, false, true, false}},
      {"a title set's menus", Target(NV_DOMAIN_VTS_MENU, 1), {false, true, true, false}},
      {"a title", Target(NV_DOMAIN_VTS_TITLE, 1, 1), {false, true, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FreshPosition();
    CNavigationPlayNumberInfo target = row.target;
    position->PlayTo(&target);
    ASSERT_EQ(position->GetDomain(), target.GetDomain());
    const std::vector<NodeTraffic> before = Traffic();
    EXPECT_EQ(position->PauseCurrent(), 0);
    EXPECT_EQ(position->PlayCurrent(), 0);
    EXPECT_EQ(position->StopCurrent(), 0);
    const std::vector<NodeTraffic> after = Traffic();
    for (size_t level = kVMG; level < kLevels; ++level) {
      SCOPED_TRACE(level);
      const int32_t times = level >= kPGC || row.onTheWay[level] ? 1 : 0;
      EXPECT_EQ(after[level].pause - before[level].pause, times);
      EXPECT_EQ(after[level].play - before[level].play, times);
      EXPECT_EQ(after[level].stop - before[level].stop, times);
      EXPECT_EQ(after[level].condition, before[level].condition);
    }
    // Only the pause asks the player for anything.
    EXPECT_EQ(after[kTrack].calls, std::vector<std::string>{"Pause"});
  }
}

TEST_F(NavigationPlayInfo, AnEntryNodeForwardsByTheDomainOfItsLastPlay) {
  // The position in the video manager's menus, the VMG node never having
  // played (its domain is 6): the request ends there.
  position->SetDomain(NV_DOMAIN_VMG);
  EXPECT_EQ(position->PauseCurrent(), 0);
  // The position in a title set's titles while the VTS node stands in its
  // menus (domain 6): the language node is asked, not the title node.
  position->SetDomain(NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(position->PauseCurrent(), 0);
  const std::vector<NodeTraffic> traffic = Traffic();
  const NodeTraffic paused = {{}, 0, 1, 0, 0};
  EXPECT_EQ(traffic[kVMG], paused);
  EXPECT_EQ(traffic[kVTS], paused);
  EXPECT_EQ(traffic[kLang], paused);
  EXPECT_EQ(traffic[kTitle], kUntouched);
  EXPECT_EQ(traffic[kPGC], paused);
  EXPECT_EQ(traffic[kTrack], (NodeTraffic{{"Pause"}, 0, 1, 0, 0}));
}

TEST_F(NavigationPlayInfo, AFailedConditionChangeStopsTheSimulation) {
  struct Row {
    const char* what;
    CNavigationPlayNumberInfo target;
    size_t via;  // the node between the entry node and the PGC node
  };
  const Row rows[] = {
      {"the first play", Target(NV_DOMAIN_FIRST_PGC), kPGC},
      {"the video manager's menus", Target(NV_DOMAIN_VMG), kLang},
      {"a title", Target(NV_DOMAIN_VTS_TITLE, 2, 2), kTitle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FreshPosition();
    position->answer = 0;
    ASSERT_TRUE(simulator->Start());
    position->answer.reset();
    CNavigationPlayNumberInfo target = row.target;
    position->PlayTo(&target);
    // A program plays: the condition change ends its cell, which the
    // cell node (holding no cell: none was uploaded) fails.
    position->SetPGNumber(1);
    simulator->Clear();
    CSimBroadcastRecorder heard(*simulator);
    const std::vector<NodeTraffic> before = Traffic();

    // The time-out of a condition change, as the engine runs it.
    simulator->DoTimeoutCallback(NV_ACT_DONE, NV_COND_PROGRAMS_DONE, nullptr);
    const std::vector<NodeTraffic> after = Traffic();
    for (const size_t level : {kLang, kTitle})
      EXPECT_EQ(after[level].condition - before[level].condition, level == row.via ? 1 : 0) << level;
    // The PGC node's condition handling, not from a play, failed...
    EXPECT_EQ(after[kPGC].calls.back(), "ConditionChanged");
    // ...and the simulation stopped, the stop going down the nodes too.
    EXPECT_EQ(simulator->GetPlayingStatus(), NV_STOPPED);
    EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageNavStopPlayer});
    EXPECT_EQ(simulator->texts,
              (std::vector<std::string>{"E:No Cell. (Step: Cell::CellDone)", "I:Stopped.\r\n"}));
    EXPECT_EQ(after[kTrack].stop - before[kTrack].stop, 1);
  }
}

TEST_F(NavigationPlayInfo, AStartPlaysTheFirstPlayThroughTheVideoManagersNode) {
  NewSimulator();
  simulator->SetStartObject(firstPlay, 0);
  position->answer.reset();
  // The video manager is uploaded, then the first-play chain; it has no
  // programs, so its end is queued at once.
  EXPECT_TRUE(simulator->Start());
  ASSERT_EQ(position->targets.size(), 1u);
  EXPECT_EQ(position->GetDomain(), NV_DOMAIN_FIRST_PGC);
  EXPECT_EQ(position->GetVMGNode()->GetDomain(), NV_DOMAIN_FIRST_PGC);
  EXPECT_EQ(position->GetCurrentPGC()->GetCallNames(), (std::vector<std::string>{"UploadPGC", "DoPlay"}));
  EXPECT_EQ(position->GetCurrentPGC()->GetHeldPGC(), firstPlay);
  EXPECT_EQ(simulator->texts,
            (std::vector<std::string>{"I:Starting Simulation...", NameReport(0), "I:PGC(First PGC)"}));
  // The player's default: no country, so no parental restriction.
  EXPECT_EQ(position->GetParentalID(), 0xFFFF);
}

}  // namespace
