// Programs, cells and cell blocks made from scenes and tracks: names after
// the scene made unique, angle blocks in titles only, the title set's
// aspect ratio, the joins with the cells around, story scenes in their
// scene's place, nothing left behind by a refused creation, a cell wrapped
// into a block in its place, and the blocks a new angle scene makes.
#include "PgcBuilders.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OVTS.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class ProgramCreation : public dmTrackTest {
 protected:
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  static std::u16string Numbered(const std::u16string& name, int32_t n) { return name + char16_t(u'0' + n); }
  void SetUp() override {
    dmTrackTest::SetUp();
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    set = dmAt<OVTS>(scenario->GetVTSList(), 0);
    title = dmAt<ODomain>(set->GetTitleList(), 0);
    menus = dmAt<ODomain>(set->GetLanguageList(), 0);
  }
  OPGC* Chain(ODomain* domain) { return Keep(dmAppendPGC(domain->GetPGCList(), u"Chain")); }
  OProgram* ProgramIn(ODomain* domain) { return Keep(dmAppendProgram(Chain(domain), u"Program")); }
  OScene* SceneOf(OTrack* track, int32_t frame, const std::u16string& name) {
    return Keep(dmAddScene(track, At(frame), name));
  }
  OVideoTrack* VideoTrack(const std::u16string& name) {
    return dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
  }
  // A scene named `name` on a video track of its own with the angle scenes
  // "<name>-a1" ... on angle streams 1 ...; the track's main video plays
  // the video when one is given.
  OScene* MultiAngle(const std::u16string& name, int16_t angles, OVideo* video = nullptr) {
    OVideoTrack* track = VideoTrack(name + u"-track");
    if (video) Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, At(0), video));
    OScene* scene = SceneOf(track, 0, name);
    for (int16_t n = 1; n <= angles; ++n)
      Keep(dmAddAngleScene(scene, Keep(dmAddAngle(track, n)), Numbered(name + u"-a", n)));
    return scene;
  }
  // The title set's title tracks: only the track, or none.
  void ListTitleTrack(OTrack* track) {
    set->GetTitleTrackList()->RemoveAll();
    if (track) set->GetTitleTrackList()->AddReference(track);
  }
  // The names and played scenes of the cells of a program or block.
  static std::vector<std::string> NamesOf(OAction* holder) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < holder->GetChildCount(); ++i)
      names.push_back(dmNameOf(holder->GetChildAt(i)).ToUtf8());
    return names;
  }
  static std::vector<OSceneAbstract*> ScenesOf(OAction* holder) {
    std::vector<OSceneAbstract*> played;
    for (int32_t i = 0; i < holder->GetChildCount(); ++i)
      played.push_back(dynamic_cast<OCellAbstract*>(holder->GetChildAt(i))->GetLinkedScene());
    return played;
  }

  OVTS* set = nullptr;
  ODomain* title = nullptr;
  ODomain* menus = nullptr;
};

// "%s-pg" and "%s-cell" after the scene, made unique against every element
// of the project.
TEST_F(ProgramCreation, AProgramAndItsCellAreNamedAfterTheScene) {
  OScene* intro = SceneOf(PictureTrack(u"Main", 0), 0, u"Intro");
  OPGC* chain = Chain(menus);
  Keep(dmAppendProgram(chain, u"Intro-pg"));
  const struct {
    const char* program;
    const char* cell;
  } rows[] = {{"Intro-pg_1", "Intro-cell"}, {"Intro-pg_2", "Intro-cell_1"}};
  for (const auto& row : rows) {
    OProgram* made = Keep(chain->CreateProgramForScene(intro, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dmNameOf(made).ToUtf8(), row.program);
    EXPECT_EQ(chain->GetProgramByNumber(chain->GetChildCount()), made);
    EXPECT_EQ(NamesOf(made), std::vector<std::string>{row.cell});
    EXPECT_EQ(ScenesOf(made), std::vector<OSceneAbstract*>{intro});
  }
}

// A multi-angle scene makes a block of the scene's cell and one cell per
// angle scene, in titles only; in a menu nothing is made.
TEST_F(ProgramCreation, AMultiAngleSceneMakesABlockInTitlesOnly) {
  const char kTitleOnly[] = "Multi angle can create Title Domain only.";
  const struct {
    const char* what;
    bool inTitle;
    std::vector<std::string> texts;
  } rows[] = {{"title", true, {}}, {"menu", false, {kTitleOnly}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ODomain* domain = row.inTitle ? title : menus;
    OScene* cam = MultiAngle(u"Cam", 2);
    OPGC* chain = Chain(domain);
    dmAppendCell(Keep(dmAppendProgram(chain, u"Lead"))->GetCellList(), u"Lead-cell");
    dmMessageCapture messages;
    OProgram* made = Keep(chain->CreateProgramForScene(cam, 0));
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(made != nullptr, row.inTitle);
    EXPECT_EQ(chain->GetChildCount(), row.inTitle ? 2 : 1);
    if (!made) continue;
    auto* block = dynamic_cast<OCellBlock*>(made->GetChildAt(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(made->GetChildCount(), 1);
    EXPECT_EQ(dmNameOf(block).ToUtf8(), "Cam_cellB");
    EXPECT_EQ(NamesOf(block), (std::vector<std::string>{"Cam-cell", "Cam-a1-cell", "Cam-a2-cell"}));
    EXPECT_EQ(ScenesOf(block),
              (std::vector<OSceneAbstract*>{cam, cam->GetAngleScene(1), cam->GetAngleScene(2)}));
    EXPECT_EQ(block->GetCellNumber(), 2);
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_EQ(dynamic_cast<OCell*>(block->GetChildAt(i))->GetCellNumber(), 2 + i);
  }
}

// The scene's track must match the title set's first title track in a
// title, its first menu track in a menu; without a title track any aspect
// ratio passes.
TEST_F(ProgramCreation, TheSceneMatchesTheVideoSpacesAspectRatio) {
  OTrack* narrow = PictureTrack(u"Narrow", 0);
  OScene* wide = SceneOf(PictureTrack(u"Wide", 1), 0, u"Wide-1");
  const struct {
    const char* what;
    ODomain* domain;
    OTrack* listed;
    std::vector<std::string> texts;
  } rows[] = {
      {"a 4:3 title track",
       title,
       narrow,
       {"Aspect Ratio<16:9> in this Track<Wide> is different from the one<4:3> in VTS:<VTS> Title"}},
      {"a 4:3 menu track",
       menus,
       narrow,
       {"Aspect Ratio<16:9> in this Track<Wide> is different from the one<4:3> in VTS:<VTS> Menu"}},
      {"no title track", title, nullptr, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ListTitleTrack(row.domain == title ? row.listed : nullptr);
    set->GetMenuTrackList()->RemoveAll();
    if (row.domain == menus) set->GetMenuTrackList()->AddReference(row.listed);
    OPGC* chain = Chain(row.domain);
    dmMessageCapture messages;
    OProgram* made = Keep(chain->CreateProgramForScene(wide, 0));
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.page, int32_t(kMessageTargetGeneral));
    }
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(made != nullptr, row.texts.empty());
    EXPECT_EQ(chain->GetChildCount(), row.texts.empty() ? 1 : 0);
  }
}

// A scene or a track that would join the cell before illegally (an angle
// scene after a still) makes nothing, through the program chain or the
// program.
TEST_F(ProgramCreation, AnIllegalJoinMakesNothing) {
  OTrack* stills = Keep(dmAddTrack(tracks, kOStillShowTrackClassId, u"Stills"));
  OScene* still = SceneOf(stills, 0, u"Still");
  OScene* cam = MultiAngle(u"Cam", 1);
  OPGC* chain = Chain(title);
  OProgram* program = Keep(dmAppendProgram(chain, u"Lead"));
  dmAppendCell(program->GetCellList(), u"Still-cell", still);
  dmMessageCapture messages;
  EXPECT_EQ(chain->CreateProgramForScene(cam, 0), nullptr);
  EXPECT_EQ(program->CreateChildFromScene(cam), nullptr);
  EXPECT_EQ(program->CreateChildFromTrack(cam->GetTrack(), nullptr), nullptr);
  EXPECT_EQ(chain->CreateChildFromTrack(cam->GetTrack(), nullptr), nullptr);
  EXPECT_EQ(chain->GetChildCount(), 1);
  EXPECT_EQ(program->GetChildCount(), 1);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages[0].text.rfind("Scene<Cam> and <Still>", 0), 0u) << messages.messages[0].text;
}

// A track makes one program (or cell) per scene, scene i playing story i
// of the selection when it has story scenes; a track without scenes
// makes nothing.
TEST_F(ProgramCreation, ATrackMakesOneEntryPerSceneWithTheChosenStories) {
  OVideoTrack* track = VideoTrack(u"Story");
  std::vector<OScene*> scenes;
  for (int32_t i = 0; i < 3; ++i) scenes.push_back(SceneOf(track, 30 * i, Numbered(u"S", i + 1)));
  OStory* first = Keep(dmAddStory(track, 1));
  OStory* second = Keep(dmAddStory(track, 2));
  OStoryScene* s2a = Keep(dmAddStoryScene(scenes[1], first, u"S2-s1"));
  OStoryScene* s2b = Keep(dmAddStoryScene(scenes[1], second, u"S2-s2"));
  OStoryScene* s3b = Keep(dmAddStoryScene(scenes[2], second, u"S3-s2"));
  ASSERT_NE(s2a, nullptr);
  ASSERT_NE(s2b, nullptr);
  const dmStorySelection stories = {0, 1, 2};
  const std::vector<OSceneAbstract*> played = {scenes[0], s2a, s3b};
  const std::vector<std::string> cells = {"S1-cell", "S2-s1-cell", "S3-s2-cell"};
  OVideoTrack* empty = VideoTrack(u"Empty");

  OPGC* chain = Chain(title);
  EXPECT_EQ(chain->CreateChildFromTrack(empty, &stories), nullptr);
  EXPECT_EQ(chain->GetChildCount(), 0);
  auto* madeFirst = dynamic_cast<OProgram*>(chain->CreateChildFromTrack(track, &stories));
  ASSERT_EQ(chain->GetChildCount(), 3);
  EXPECT_EQ(madeFirst, chain->GetProgramByNumber(1));
  for (int32_t i = 0; i < 3; ++i) {
    OProgram* program = chain->GetProgramByNumber(i + 1);
    EXPECT_EQ(dmNameOf(program).ToUtf8(), "S" + std::to_string(i + 1) + "-pg");
    EXPECT_EQ(ScenesOf(program), std::vector<OSceneAbstract*>{played[size_t(i)]});
    EXPECT_EQ(NamesOf(program), std::vector<std::string>{cells[size_t(i)]});
  }

  OProgram* program = ProgramIn(title);
  EXPECT_EQ(program->CreateChildFromTrack(empty, nullptr), nullptr);
  EXPECT_EQ(program->GetChildCount(), 0);
  OAction* madeCell = program->CreateChildFromTrack(track, &stories);
  EXPECT_EQ(madeCell, program->GetChildAt(0));
  EXPECT_EQ(ScenesOf(program), played);
  std::vector<std::string> unique;
  for (const std::string& name : cells) unique.push_back(name + "_1");
  EXPECT_EQ(NamesOf(program), unique);
}

// A refused scene link (a PAL track where the title set plays NTSC), for a
// cell or for a block's first cell, leaves no empty cell, block or
// program behind.
TEST_F(ProgramCreation, ARefusedCreationLeavesNothingBehind) {
  ListTitleTrack(PictureTrack(u"Ntsc", 0));
  OScene* pal = SceneOf(PictureTrack(u"Pal", 0, kResolutionPAL), 0, u"Pal-1");
  OScene* cam = MultiAngle(u"Cam", 2, Video(kResolutionPAL, kNonDrop, 0, At(0), At(3000)));
  OProgram* program = ProgramIn(title);
  OCellBlock* block = program->CreateCellBlockNamed("Block");
  const struct {
    const char* what;
    bool made;
    OAction* holder;
  } rows[] = {
      {"a program's cell", program->CreateCell(pal, true, 0) != nullptr, program},
      {"a program's angle block", program->CreateCell(cam, true, 0) != nullptr, program},
      {"a block's cell", block->CreateCell(pal, true) != nullptr, block},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(row.made);
  }
  EXPECT_EQ(NamesOf(program), std::vector<std::string>{"Block"});
  EXPECT_EQ(block->GetChildCount(), 0);
  OPGC* chain = Chain(title);
  EXPECT_EQ(chain->CreateProgramForScene(pal, 0), nullptr);
  EXPECT_EQ(chain->GetChildCount(), 0);
}

// The block takes the cell's place, holds the cell, stands right of the
// program's subtree one row below the program and lays its cell out.
TEST_F(ProgramCreation, AWrappedCellKeepsItsPlaceInsideANewBlock) {
  OProgram* program = ProgramIn(menus);
  program->SetPosition(200, 160);
  std::vector<OCell*> cells;
  for (int32_t i = 0; i < 3; ++i) {
    cells.push_back(Keep(dmAppendCell(program->GetCellList(), Numbered(u"C", i + 1))));
    cells.back()->SetPosition(200 + 120 * i, 240);
  }
  OCellBlock* block = Keep(program->WrapCellInBlock(cells[1]));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(NamesOf(program), (std::vector<std::string>{"C1", "C2_cellB", "C3"}));
  EXPECT_EQ(NamesOf(block), std::vector<std::string>{"C2"});
  EXPECT_EQ(cells[1]->GetParentAction(), block);
  EXPECT_EQ(block->GetLeftPoint(), 440 + kDiagramColumnWidth);
  EXPECT_EQ(block->GetTopPoint(), 160 + kDiagramRowHeight);
  EXPECT_EQ(cells[1]->GetLeftPoint(), block->GetLeftPoint());
  EXPECT_EQ(cells[1]->GetTopPoint(), block->GetTopPoint() + kDiagramRowHeight);
  EXPECT_EQ(program->GetCellByNumber(2), cells[1]);
  EXPECT_EQ(program->WrapCellInBlock(Keep(dmAppendCell(block->GetCellList(), u"Inner"))), nullptr);
}

// A scene's first angle scene wraps each cell playing the scene into a
// block with a cell for the angle; a cell already in a block gains one.
TEST_F(ProgramCreation, ANewAngleSceneGivesEachCellOfTheSceneItsAngle) {
  OVideoTrack* track = VideoTrack(u"Main");
  OScene* scene = SceneOf(track, 0, u"Shot");
  OProgram* lone = ProgramIn(title);
  OCell* single = Keep(dmAppendCell(lone->GetCellList(), u"Single", scene));
  OProgram* blocked = ProgramIn(title);
  auto* block =
      Keep(dynamic_cast<OCellBlock*>(dmAppendNamed(blocked->GetCellList(), kOCellBlockClassId, u"Old")));
  Keep(dmAppendCell(block->GetCellList(), u"Inside", scene));

  OAngle* angle = Keep(dmAddAngle(track, 1));
  OPlayReference* play = Keep(dmAddPlay(angle, kOAnglePlayClassId, scene->GetSceneTime()));
  auto* angleScene = Keep(dynamic_cast<OAngleScene*>(ooObj::CreateHeld(kOAngleSceneClassId)));
  angleScene->SetName(u"Shot-a1", true, false);
  ooObj::InsertIntoDatabase(database.Get(), angleScene);
  angleScene->SetVideoPlay(play);
  ASSERT_EQ(scene->AddAngleScene(angleScene), angleScene);

  auto* wrapped = dynamic_cast<OCellBlock*>(lone->GetChildAt(0));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(dmNameOf(wrapped).ToUtf8(), "Single_cellB");
  EXPECT_EQ(wrapped->GetChildAt(0), single);
  EXPECT_EQ(ScenesOf(wrapped), (std::vector<OSceneAbstract*>{scene, angleScene}));
  EXPECT_EQ(ScenesOf(block), (std::vector<OSceneAbstract*>{scene, angleScene}));
  EXPECT_EQ(NamesOf(block), (std::vector<std::string>{"Inside", "Shot-a1-cell_1"}));
}

}  // namespace
