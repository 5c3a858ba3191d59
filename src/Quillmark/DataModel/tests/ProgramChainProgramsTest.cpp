// A program chain's programs and a program's cells: added, made, found,
// moved and removed into the trash; the stream counts, streams, aspect
// ratio and length they answer from the tracks their cells play; the still
// time rule; parts of title; a program's rows and "Add Cell...".
#include "PgcBuilders.h"
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVTS.h"

#include "OTrashCan.h"
#include "ObjectCommands.h"
#include "ooList.h"

#include "MStringList.h"
#include "ScriptedAnswerer.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class ProgramChainPrograms : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }
  void TearDown() override {
    kept.clear();
    dmProgramChainTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  // A track with audio streams 1..audio and sub-picture streams 1..subPictures
  // and one scene at 00:00:00:00 (NTSC).
  OScene* SceneOn(const std::u16string& name, int16_t audio, int16_t subPictures) {
    OTrack* track = Keep(dmAddTrack(folder, kOTrackClassId, name));
    for (int16_t n = 1; n <= audio; ++n) Keep(dmAddAudioStream(track, n));
    for (int16_t n = 1; n <= subPictures; ++n) Keep(dmAddSubPicStream(track, n));
    return Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), name + u"-scene"));
  }
  // A program of the chain whose cells play the scenes.
  OProgram* ProgramOf(OPGC* chain, std::initializer_list<OScene*> scenes) {
    OProgram* program = dmAppendProgram(chain, u"P");
    for (OScene* scene : scenes) dmAppendCell(program->GetCellList(), u"C", scene);
    return program;
  }
  bool IsTrashed(ooObj* object) {
    OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
    return trash && trash->IndexOf(object) >= 0;
  }

  OTrackGroup* folder = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

// Counts come from the program richest in the kind asked, ties going to
// the earlier program and cell; a stream is looked up in that cell's track
// by the control entry's decoding number plus one.
TEST_F(ProgramChainPrograms, StreamsComeFromTheRichestProgramOfTheKind) {
  OPGC* empty = dmBuildPGC(title, u"Empty", {});
  EXPECT_EQ(empty->GetAspectRatio(), kNoAspectRatio);
  EXPECT_EQ(empty->GetAudioStreamCount(), 0);
  EXPECT_EQ(empty->GetSubPicStreamCount(), 0);
  EXPECT_EQ(empty->GetCellWithMostAudioStreams(), nullptr);

  OScene* talky = SceneOn(u"Talky", 2, 1);
  OScene* wordy = SceneOn(u"Wordy", 1, 3);
  OScene* talkyToo = SceneOn(u"TalkyToo", 2, 0);
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Main");
  OProgram* first = ProgramOf(chain, {talky, talkyToo});
  OProgram* second = ProgramOf(chain, {wordy});
  ProgramOf(chain, {talkyToo});
  EXPECT_EQ(chain->GetAudioStreamCount(), 2);
  EXPECT_EQ(chain->GetSubPicStreamCount(), 3);
  EXPECT_EQ(chain->GetProgramWithMostAudioStreams(), first);
  EXPECT_EQ(chain->GetCellWithMostAudioStreams(), first->GetCellByNumber(1));
  EXPECT_EQ(chain->GetCellWithMostSubPicStreams(), second->GetCellByNumber(1));
  EXPECT_EQ(chain->GetProgramWithMostStreams(5), nullptr);
  EXPECT_EQ(chain->GetCellWithMostStreams(5), nullptr);
  EXPECT_EQ(chain->GetAspectRatio(), 0);
  EXPECT_EQ(empty->GetProgramByNumber(1), nullptr);

  OTrack* talkyTrack = dynamic_cast<OTrack*>(talky->GetTrack());
  OTrack* wordyTrack = dynamic_cast<OTrack*>(wordy->GetTrack());
  EXPECT_EQ(chain->GetAudioStream(0), talkyTrack->GetAudioStream(1));
  dmPokeMember(chain->GetAudioAttr(0), kOPGCAudioAttrDecodingStreamNumberId, int16_t(1));
  EXPECT_EQ(chain->GetAudioStream(0), talkyTrack->GetAudioStream(2));
  EXPECT_EQ(chain->GetAudioDecodingStreamNumber(8), 0);
  dmPokeMember(chain->GetSubpictureAttr(0), kOPGCSPAttrDecoding4By3Id, int16_t(2));
  EXPECT_EQ(chain->GetSubPicStream(0, 1), wordyTrack->GetSubPicStream(3));
  EXPECT_EQ(chain->GetSubPicStream(0, 5), wordyTrack->GetSubPicStream(1));
  EXPECT_EQ(chain->GetSubPicStreamOfKind(11, 0, 1), wordyTrack->GetSubPicStream(3));
  EXPECT_EQ(chain->GetSubPicStreamOfKind(7, 0, 1), nullptr);

  // A block counts the most of its cells and plays its first cell's track.
  OProgram* angles = dmAppendProgram(chain, u"Angles");
  OCellBlock* block = dmAppendCellBlock(angles, u"B", 0);
  for (OScene* scene : {talkyToo, wordy, talky}) dmAppendCell(block->GetCellList(), u"A", scene);
  EXPECT_EQ(block->GetAudioStreamCount(), 2);
  EXPECT_EQ(block->GetSubPicStreamCount(), 3);
  EXPECT_EQ(block->GetStreamCount(5), 0);
  EXPECT_EQ(block->GetTrack(), talkyToo->GetTrack());
  EXPECT_EQ(angles->GetSubPicStreamCount(), 3);
}

// Each row sets the still time on a new title program chain (with the
// check) and reads what was stored and what was reported.
TEST_F(ProgramChainPrograms, AStillTimeExcludesOneOnALastCell) {
  OScene* scene = SceneOn(u"Feature", 1, 0);
  const struct {
    const char* what;
    bool content;
    bool trailingBlock;
    uint16_t lastCellStill;
    uint16_t value;
    uint16_t stored;
    bool reported;
  } cases[] = {
      {"256 kept silently", true, false, 0, 256, 7, false},
      {"255 with no still cell", true, false, 0, 255, 255, false},
      {"10 without content", false, false, 0, 10, 0, false},
      {"0 always", true, false, 5, 0, 0, false},
      {"a still last cell", true, false, 5, 10, 7, true},
      {"a still first cell of a trailing block", true, true, 5, 10, 7, true},
  };
  for (const auto& c : cases) {
    OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Still");
    OProgram* program = dmAppendProgram(chain, u"P");
    dmAppendCell(program->GetCellList(), u"C", c.content ? scene : nullptr);
    OCellAbstract* last = dmAppendCell(program->GetCellList(), u"C");
    if (c.trailingBlock) last = dmAppendCellBlock(program, u"B", 2)->GetFirstCell();
    dmPokeMember(last, kOCellStillTimeId, c.lastCellStill);
    chain->SetPGCStillTime(7, false);
    dmMessageCapture messages;
    chain->SetPGCStillTime(c.value, true);
    EXPECT_EQ(chain->GetPGCStillTime(), c.stored) << c.what;
    ASSERT_EQ(messages.messages.size(), c.reported ? 1u : 0u) << c.what;
    if (c.reported) {
      EXPECT_EQ(messages.messages[0].text,
                "Cell still time in the last Cell in all the Programs in this PGC shall be set to 0.");
      EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(chain));
    }
  }
}

// A program chain holds at most 99 programs and 255 cells: the data model
// refuses the 100th program and the 256th cell on every road in, with the
// texts the generator would stop on; a chain that already holds more (a
// project written elsewhere) fails its check with the same texts.
TEST_F(ProgramChainPrograms, ProgramAndCellLimitsAreKeptAtEntryAndChecked) {
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Long");
  for (int32_t n = 1; n <= 99; ++n) ASSERT_NE(Keep(chain->CreateProgram("P", true)), nullptr) << n;
  const char* tooManyPrograms = "The number of program<100> exceeds the max number<99>, PGC<Long> \n";
  struct Road {
    const char* what;
    std::function<bool()> add;
  };
  OScene* scene = SceneOn(u"Feature", 1, 0);
  const Road programRoads[] = {
      {"by name", [&] { return chain->CreateProgram("P", true) != nullptr; }},
      {"by class", [&] { return chain->CreateChild(kOProgramClassId) != nullptr; }},
      {"for a scene", [&] { return chain->CreateProgramForScene(scene, 0) != nullptr; }}};
  for (const Road& road : programRoads) {
    SCOPED_TRACE(road.what);
    const dmHeardChange refused = dmHearChange(chain, road.add);
    EXPECT_FALSE(refused.answer);
    ASSERT_FALSE(refused.texts.empty());
    EXPECT_EQ(refused.texts[0], tooManyPrograms);
    EXPECT_EQ(refused.senders[0], static_cast<const void*>(chain));
    EXPECT_EQ(chain->GetChildCount(), 99);
  }

  // 255 cells over three programs; the next cell is refused whichever
  // program or block it would join, an empty block is not.
  OPGC* cells = dmAppendPGC(title->GetPGCList(), u"Cells");
  std::vector<OProgram*> programs;
  for (int32_t n = 0; n < 3; ++n) programs.push_back(Keep(cells->CreateProgram("C", false)));
  for (int32_t n = 0; n < 255; ++n)
    ASSERT_NE(Keep(programs[size_t(n % 3)]->CreateCellNamed("c")), nullptr) << n;
  OCellBlock* block = Keep(programs[1]->CreateCellBlockNamed("b"));
  ASSERT_NE(block, nullptr);
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOCellClassId));
  const char* tooManyCells = "The number of cell<256> exceeds the max number<255>, PGC<Cells> \n";
  const Road cellRoads[] = {
      {"by name", [&] { return programs[0]->CreateCellNamed("c") != nullptr; }},
      {"by class", [&] { return programs[2]->CreateChild(kOCellClassId) != nullptr; }},
      {"for a scene", [&] { return programs[2]->CreateCell(scene, false, 0) != nullptr; }},
      {"into a block", [&] { return block->AddCell(dynamic_cast<OCell*>(loose.Get())); }},
      {"a program of one cell", [&] {
         OProgram* more = Keep(dynamic_cast<OProgram*>(ooObj::CreateHeld(kOProgramClassId)));
         dmAppendCell(more->GetCellList(), u"c");
         return cells->AddProgram(more, false);
       }}};
  for (const Road& road : cellRoads) {
    SCOPED_TRACE(road.what);
    const dmHeardChange refused = dmHearChange(cells, road.add);
    EXPECT_FALSE(refused.answer);
    ASSERT_FALSE(refused.texts.empty());
    EXPECT_EQ(refused.texts[0], tooManyCells);
    EXPECT_EQ(refused.senders[0], static_cast<const void*>(cells));
    EXPECT_EQ(cells->GetCellCount(), 255);
  }

  // Chains that hold more fail the check with the same texts; one at the
  // limits passes it.
  struct Held {
    const char16_t* name;
    int32_t programs, cellsEach;
    std::vector<std::string> reported;
  };
  const Held held[] = {
      {u"AtLimits", 99, 2, {}},
      {u"Programs", 100, 1, {"The number of program<100> exceeds the max number<99>, PGC<Programs> \n"}},
      {u"Cells256", 2, 128, {"The number of cell<256> exceeds the max number<255>, PGC<Cells256> \n"}},
      {u"Both",
       100,
       3,
       {"The number of program<100> exceeds the max number<99>, PGC<Both> \n",
        "The number of cell<300> exceeds the max number<255>, PGC<Both> \n"}}};
  for (const Held& h : held) {
    SCOPED_TRACE(::testing::Message() << h.programs << " programs of " << h.cellsEach << " cells");
    OPGC* stored = dmAppendPGC(title->GetPGCList(), h.name);
    for (int32_t p = 0; p < h.programs; ++p) {
      OProgram* program = dmAppendProgram(stored, u"P");
      for (int32_t c = 0; c < h.cellsEach; ++c) dmAppendCell(program->GetCellList(), u"C", scene);
    }
    dmMessageCapture messages;
    EXPECT_EQ(stored->CheckProgramAndCellCounts(kMessageTargetGeneral), h.reported.empty());
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, h.reported);
    if (!h.reported.empty()) {
      EXPECT_FALSE(stored->Validate(kMessageTargetGeneral));
    }
  }
}

// The program chain answers the generator with what its cells play; a
// program's length adds its cells', a block counting its first cell.
TEST_F(ProgramChainPrograms, CellsTellTheirScenesDurationsAndLengths) {
  OTrack* track = Keep(dmAddTrack(folder, kOTrackClassId, u"Feature"));
  OScene* opening = Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening"));
  OScene* closing = Keep(dmAddScene(track, CTimecode(0, 0, 2, 0, kFrameType30), u"Closing"));
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Main");
  OProgram* program = ProgramOf(chain, {opening, closing});
  dmAppendCell(program->GetCellList(), u"Dummy");
  OCellBlock* block = dmAppendCellBlock(program, u"B", 2);
  block->GetFirstCell()->LinkObject(opening, kOCellLinkedSceneId, 0);
  EXPECT_EQ(chain->GetCellSceneName(1), MString(u"Opening"));
  EXPECT_EQ(chain->GetCellScene(2), closing);
  EXPECT_EQ(chain->GetCellScene(3), nullptr);
  EXPECT_EQ(chain->GetCellSceneName(9), MString());
  // A timecode counts its frames from 1: two seconds are 61.
  EXPECT_EQ(chain->GetCellDuration(1).GetTotalFrame(), 61);
  EXPECT_TRUE(chain->GetCellDuration(9) == CTimecode());
  // The last scene runs to the end of a track without data: the shortest
  // cell; a cell without scene plays nothing.
  const int32_t shortest = dynamic_cast<OCell*>(chain->GetCellByNumber(2))->GetLengthInFrames();
  EXPECT_EQ(shortest, 15);
  EXPECT_EQ(chain->GetCellByNumber(3)->GetLengthInFrames(), 0);
  // Lengths count the frames a scene lasts: two seconds are 60.
  EXPECT_EQ(program->GetLengthInFrames(), 60 + 15 + 0 + 60);
  EXPECT_EQ(chain->GetLengthInFrames(), program->GetLengthInFrames());
  // The icons are the scenes': a program shows its first entry's.
  EXPECT_EQ(program->GetIcon(), opening->GetIcon());
  EXPECT_EQ(block->GetIcon(), opening->GetIcon());
  EXPECT_EQ(chain->GetCellByNumber(3)->GetIcon(), nullptr);
  EXPECT_EQ(dmAppendProgram(chain, u"Empty")->GetIcon(), nullptr);
}

// Removed programs and cells go to the trash with what they hold; the PGC
// answers whether it removed; the last cell removed with the flag takes
// its program along.
TEST_F(ProgramChainPrograms, RemovedProgramsAndCellsGoToTheTrash) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1, 2}, {1}, {1, 1}});
  OProgram* first = chain->GetProgramByNumber(1);
  OProgram* single = chain->GetProgramByNumber(2);
  OProgram* pair = chain->GetProgramByNumber(3);
  TZuzSwizzler<ooObj> keep[] = {first, single, pair};
  OCellAbstract* block = dmAt<OCellAbstract>(first->GetCellList(), 1);
  TZuzSwizzler<ooObj> keepBlock(block);
  EXPECT_TRUE(chain->RemoveChild(first, false));
  EXPECT_FALSE(chain->RemoveChild(first, false));
  EXPECT_TRUE(IsTrashed(first));
  EXPECT_TRUE(IsTrashed(block));
  EXPECT_EQ(first->GetChildCount(), 0);
  EXPECT_EQ(chain->GetChildCount(), 2);

  OCellAbstract* one = dmAt<OCellAbstract>(pair->GetCellList(), 0);
  EXPECT_FALSE(pair->RemoveChild(one, true));
  EXPECT_EQ(pair->GetChildCount(), 1);
  EXPECT_TRUE(IsTrashed(one));
  EXPECT_TRUE(single->RemoveChild(single->GetChildAt(0), true));
  EXPECT_EQ(chain->IndexOfChild(single), -1);
  EXPECT_TRUE(IsTrashed(single));
  EXPECT_FALSE(pair->RemoveChild(pair->GetChildAt(0), false));
  EXPECT_EQ(chain->IndexOfChild(pair), 0);
}

// A program chain removed from its domain takes its programs along.
TEST_F(ProgramChainPrograms, ARemovedChainTrashesItsPrograms) {
  OPGC* chain = dmBuildPGC(setMenus, u"Main", {{1}, {2}});
  TZuzSwizzler<ooObj> keep[] = {chain, chain->GetProgramByNumber(1), chain->GetProgramByNumber(2)};
  ASSERT_TRUE(setMenus->GetPGCList()->Remove(chain, true));
  for (const auto& program : {keep[1], keep[2]}) EXPECT_TRUE(IsTrashed(program.Get()));
  EXPECT_EQ(chain->GetChildCount(), 0);
}

// Programs and entries made by name or by class, found and collected by
// name, moved before one another.
TEST_F(ProgramChainPrograms, ProgramsAndEntriesAreMadeFoundAndMoved) {
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Main");
  OProgram* intro = chain->CreateProgram("Intro", false);
  OProgram* again = dynamic_cast<OProgram*>(chain->CreateNamedChild("Intro"));
  auto* pasted = dynamic_cast<OProgram*>(chain->CreateChild(kOProgramClassId));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(chain->CreateChild(kOCellClassId), nullptr);
  EXPECT_EQ(dmNameOf(again), MString(u"Intro_1"));
  EXPECT_EQ(chain->FindProgramByName(MString(u"Intro_1")), again);
  EXPECT_EQ(chain->GetChildCount(), 3);

  OCell* cell = intro->CreateCellNamed("Shot");
  OCellBlock* block = intro->CreateCellBlockNamed("Angles");
  auto* byClass = dynamic_cast<OCell*>(again->CreateChild(kOCellClassId));
  EXPECT_NE(dynamic_cast<OCellBlock*>(again->CreateChild(kOCellBlockClassId)), nullptr);
  EXPECT_EQ(again->CreateChild(kOProgramClassId), nullptr);
  // An empty block counts no cell.
  EXPECT_EQ(dynamic_cast<OCell*>(again->CreateNamedChild("Shot"))->GetCellNumber(), 3);
  EXPECT_EQ(chain->FindCellByName(MString(u"Angles")), block);
  EXPECT_EQ(chain->FindCellByName(MString(u"Shot_1")), chain->GetCellByNumber(3));
  EXPECT_EQ(intro->FindCellByName(MString(u"Shot")), cell);
  EXPECT_NE(byClass, nullptr);
  MStringList programs;
  chain->CollectProgramNames(programs);
  ASSERT_EQ(programs.GetSize(), 3);
  EXPECT_EQ(*programs.GetAt(0), MString(u"Intro"));

  EXPECT_TRUE(pasted->MoveBefore(intro));
  EXPECT_EQ(chain->GetProgramByNumber(1), pasted);
  EXPECT_FALSE(pasted->MoveBefore(cell));
  OPGC* other = dmAppendPGC(title->GetPGCList(), u"Other");
  EXPECT_TRUE(other->MoveBefore(chain));
  EXPECT_EQ(title->GetChildAt(0), other);
  EXPECT_FALSE(other->MoveBefore(dmAppendPGC(setMenus->GetPGCList(), u"Menu")));
  for (const int32_t classId : {183, 185, 186, 187, 170})
    EXPECT_TRUE(intro->AcceptsClass(classId)) << classId;
  for (const int32_t classId : {184, 188, 171, 250}) EXPECT_FALSE(intro->AcceptsClass(classId)) << classId;
}

// A program's number among the parts of title, its chapter description and
// its name in messages; a title chain that plays something may shuffle.
TEST_F(ProgramChainPrograms, ProgramsKnowTheirPartOfTitle) {
  OPGC* menu = dmBuildPGC(setMenus, u"Menu", {{1}});
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}, {1}});
  OProgram* menuProgram = menu->GetProgramByNumber(1);
  OProgram* second = chain->GetProgramByNumber(2);
  EXPECT_EQ(menuProgram->GetPTTNumber(), -1);
  EXPECT_EQ(menuProgram->GetQuickDescription(1), MString());
  dynamic_cast<OTitle*>(title)->GetPTTList()->AddReference(chain->GetProgramByNumber(1));
  dynamic_cast<OTitle*>(title)->GetPTTList()->AddReference(second);
  EXPECT_EQ(second->GetPTTNumber(), 2);
  EXPECT_EQ(second->GetQuickDescription(1), MString(u"Chapter 2"));
  EXPECT_EQ(second->GetQualifiedName(false), MString(u"Program:<Main-pg_1>"));

  EXPECT_FALSE(chain->HasContent());
  chain->GetCellByNumber(1)->LinkObject(SceneOn(u"Feature", 1, 0), kOCellLinkedSceneId, 0);
  EXPECT_TRUE(chain->HasContent());
  EXPECT_TRUE(chain->SetPGPlaybackMode(1, true));
  EXPECT_EQ(chain->GetPGPlaybackMode(), 1);
  EXPECT_EQ(chain->GetRepeatTimes(), 2);
}

// "Add Cell..." asks for a name, made unique, and places the visible cell
// right of the program's subtree, a row below the program.
TEST_F(ProgramChainPrograms, AddCellNamesAndPlacesAVisibleCell) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}});
  OProgram* program = chain->GetProgramByNumber(1);
  program->SetPosition(300, 160);
  auto* existing = dynamic_cast<OCell*>(program->GetChildAt(0));
  existing->SetPosition(420, 240);
  existing->SetVisible(false);
  ooObjectCommands commands;
  program->AddCommands(&commands);
  EXPECT_NE(commands.FindCommandByString(u"Add Cell..."), nullptr);
  ScriptedAnswerer answers;
  answers.Push({true, MString(u"Main-cell"), true});
  answers.Push({false});
  MString command(u"Add Cell...");
  EXPECT_TRUE(program->DoCommand(command, 0));
  auto* added = dynamic_cast<OCell*>(program->GetChildAt(1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(dmNameOf(added), MString(u"Main-cell_1"));
  EXPECT_TRUE(added->GetIsVisible());
  EXPECT_EQ(added->GetLeftPoint(), 420 + kDiagramColumnWidth);
  EXPECT_EQ(added->GetTopPoint(), 160 + kDiagramRowHeight);
  EXPECT_FALSE(program->DoCommand(command, 0));
  EXPECT_EQ(program->GetChildCount(), 2);
}

// "Add Program..." (the graph's "Program..." command) names the program as
// asked, makes it a chapter of a title chain and places it right of the
// chain's subtree, a row below the chain; a cancelled question adds nothing.
TEST_F(ProgramChainPrograms, AddProgramNamesPlacesAndRegistersAVisibleProgram) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}});
  chain->SetPosition(100, 80);
  auto* first = chain->GetProgramByNumber(1);
  first->SetPosition(200, 160);
  ScriptedAnswerer answers;
  answers.Push({true, MString(u"Intro"), true});
  answers.Push({false});
  MString command(u"Add Program...");
  EXPECT_TRUE(chain->DoCommand(command, 0));
  ASSERT_EQ(chain->GetProgramCount(), 2);
  OProgram* added = chain->GetProgramByNumber(2);
  EXPECT_EQ(dmNameOf(added), MString(u"Intro"));
  EXPECT_TRUE(added->GetIsVisible());
  EXPECT_EQ(added->GetTopPoint(), 80 + kDiagramRowHeight);
  EXPECT_GT(added->GetLeftPoint(), 200);
  EXPECT_GE(added->GetPTTNumber(), 1);
  EXPECT_FALSE(chain->DoCommand(command, 0));
  EXPECT_EQ(chain->GetProgramCount(), 2);
}

// The Cell List is scripted but hidden; a pasted program becomes a part of
// title by its chain's rule.
TEST_F(ProgramChainPrograms, TheCellListIsAHiddenRow) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}});
  OProgram* program = chain->GetProgramByNumber(1);
  dmRowRecorder rows;
  program->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back().id, kOProgramCellListId);
  EXPECT_EQ(rows.rows.back().kind, PropertyKind("list"));
  EXPECT_FALSE(program->CanShow(&rows, kOProgramCellListId));
  EXPECT_TRUE(program->CanShow(&rows, kOElementNameId));
}

// A block answers through its first program chain; a program chain in it
// has no parental mask of its own and knows its place.
TEST_F(ProgramChainPrograms, ABlockAnswersThroughItsFirstChain) {
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  EXPECT_FALSE(block->GetInterleave());
  EXPECT_EQ(block->GetVOBUInterleave(), 2);
  EXPECT_EQ(block->GetPGC(), nullptr);
  EXPECT_EQ(block->GetProgram(), nullptr);
  EXPECT_EQ(block->GetCellAbstract(), nullptr);
  OPGC* only = dmBuildPGC(title, u"Only", {{2}});
  ASSERT_TRUE(title->GetPGCList()->Remove(only, false));
  block->GetPGCList()->Add(only, true);
  EXPECT_EQ(block->GetPGC(), only);
  EXPECT_EQ(block->GetProgram(), only->GetProgramByNumber(1));
  EXPECT_EQ(block->GetCellAbstract(), only->GetProgramByNumber(1)->GetChildAt(0));
  EXPECT_EQ(only->GetParentalMask(), 0);
  EXPECT_TRUE(only->IsFirstInBlock());
  EXPECT_TRUE(only->IsLastInBlock());
  for (const int32_t value : {0, -3}) {
    EXPECT_TRUE(block->SetPropertyValue(nullptr, kOPGCBlockVOBUInterleaveId, const_cast<int32_t*>(&value)));
    EXPECT_EQ(block->GetVOBUInterleave(), value);
  }
  EXPECT_TRUE(block->CanModify(nullptr, kOPGCBlockInterleaveId));
  EXPECT_FALSE(block->CanShow(nullptr, kOPGCBlockPGCListId));
  dmRowRecorder rows;
  block->AddPropertyEntry(&rows);
  ASSERT_GE(rows.rows.size(), 3u);
  const std::vector<dmRowRecorder::Row> last(rows.rows.end() - 3, rows.rows.end());
  EXPECT_EQ(last,
            (std::vector<dmRowRecorder::Row>{{block->GetPGCList(), kOPGCBlockPGCListId, PropertyKind("list")},
                                             {block, kOPGCBlockInterleaveId, PropertyKind("bool")},
                                             {block, kOPGCBlockVOBUInterleaveId, PropertyKind("slng")}}));

  TZuzSwizzler<ooObj> keep(only);
  EXPECT_FALSE(block->RemoveChild(dmBuildPGC(title, u"Outside", {}), true));
  EXPECT_TRUE(block->RemoveChild(only, true));
  EXPECT_TRUE(IsTrashed(only));
  EXPECT_EQ(block->GetChildCount(), 0);
}

// An Interleave edit in the property window is told and saved.
TEST_F(ProgramChainPrograms, AnInterleaveEditIsToldAndSaved) {
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  uint8_t on = 1;
  const dmHeardChange heard =
      dmHearChange(block, [&] { return block->SetPropertyValue(nullptr, kOPGCBlockInterleaveId, &on); });
  EXPECT_TRUE(heard.answer);
  EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(kOPGCBlockInterleaveId)});
  const dmHeardChange again =
      dmHearChange(block, [&] { return block->SetPropertyValue(nullptr, kOPGCBlockInterleaveId, &on); });
  EXPECT_TRUE(again.sent.empty());
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  OVTS* titleSet = ODVD::GetDVD(database.Get())->GetScenario(false)->GetVTS(1);
  ASSERT_NE(titleSet, nullptr);
  auto* reread = dynamic_cast<OPGCBlock*>(titleSet->GetTitle(1)->GetChildAt(0));
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(reread->GetInterleave());
  uint8_t read = 0;
  EXPECT_TRUE(reread->GetPropertyValue(nullptr, kOPGCBlockInterleaveId, &read));
  EXPECT_EQ(read, 1);
}

}  // namespace
