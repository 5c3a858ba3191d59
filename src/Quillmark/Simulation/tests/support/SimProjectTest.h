// Test support of the simulation front end: a fixture with a small project
// made by the data model's builders and a navigation simulator whose start
// object is its first-play chain. The project: the first-play chain, the
// video manager's English title menu (one program, one cell), then title
// sets of one title each whose program chain holds a program per part of
// title (one cell each), and an English root menu per title set. Every
// cell plays a scene of its own on one video track. The program profile
// is kept in memory for the test.
//
// The simulator records its texts and register writes (CSimOutputRecorder)
// over a position that records its targets (CSimPositionRecorder, which
// answers 0 without playing until its answer is emptied). The test's
// thread is the object database's engine thread, and the fixture fails a
// test in which a change ran off it.
#pragma once

#include "SimOutputRecorder.h"
#include "SimPositionRecorder.h"

#include "NavigationSimDB.h"

#include "MuxProfileGuard.h"
#include "PgcBuilders.h"
#include "dmEngineThreadTest.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"

#include "ooEngineThread.h"

#include "MString.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSimProjectTest : public dmEngineThreadTest {
 protected:
  // Menu ids of the program chains.
  static constexpr int32_t kTitleMenuId = 2;
  static constexpr int32_t kRootMenuId = 3;
  static constexpr int32_t kAudioMenuId = 5;

  void SetUp() override {
    dmEngineThreadTest::SetUp();
    OffEngineThread() = 0;
    previousFault = ooSetEngineThreadFault(&CountOffEngineThread);
    database = NewFile();
  }
  void TearDown() override {
    simulator.reset();
    kept.clear();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    ooSetEngineThreadFault(previousFault);
    EXPECT_EQ(OffEngineThread(), 0) << "changes made off the engine thread";
    dmEngineThreadTest::TearDown();
  }

  template <class T>
  T* Keep(T* object) {
    if (object) kept.emplace_back(object);
    return object;
  }

  // The project of `sets` title sets whose titles have `parts` parts, and
  // the simulator starting at the first play.
  void Build(int32_t sets = 2, int32_t parts = 2) {
    built = dmBuildProject(*database, sets, 1);
    scenario = Keep(OScenario::GetScenario(database.Get(), false));
    ASSERT_NE(scenario, nullptr);
    track = dmNewVideoTrack(database.Get(), u"clips", [this](auto* made) { return Keep(made); });
    ASSERT_NE(track, nullptr);
    for (const TZuzSwizzler<ooObj>& made : built.languages)
      if (auto* language = dynamic_cast<OLanguage*>(made.Get()))
        language->SetLanguageName(MString(u"English"), false, false);
    firstPlay = Keep(dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC()));
    ASSERT_NE(firstPlay, nullptr);
    titleMenu = MenuPGC(Language(0), u"Top", kTitleMenuId);
    for (int32_t s = 1; s <= sets; ++s) {
      auto* title = dynamic_cast<OTitle*>(built.titles[size_t(s - 1)].Get());
      ASSERT_NE(title, nullptr);
      OPGC* chain = TitleChain(title, u"Movie" + Number(s), parts);
      ASSERT_NE(chain, nullptr);
      for (int32_t p = 1; p <= parts; ++p) ASSERT_TRUE(title->AddPTT(chain->GetProgramByNumber(p), false));
      titlePGCs.push_back(chain);
      rootMenus.push_back(MenuPGC(Language(s), u"Root" + Number(s), kRootMenuId));
    }
    ooObj::CommitDatabase(database.Get());
    NewSimulator();
    simulator->SetStartObject(firstPlay, 0);
  }

  // A new simulator over a new position, in place of the one there was.
  void NewSimulator() {
    simulator.reset();
    auto made = std::make_unique<CSimPositionRecorder>();
    position = made.get();
    simulator = std::make_unique<CSimOutputRecorder>(std::move(made));
  }

  // Menu language n: 0 the video manager's, n the one of title set n.
  OLanguage* Language(int32_t n) { return dynamic_cast<OLanguage*>(built.languages[size_t(n)].Get()); }

  // A program chain in the language with the menu id and one program of
  // one cell playing a new scene.
  OPGC* MenuPGC(OLanguage* language, const std::u16string& name, int32_t menuId) {
    if (!language) return nullptr;
    OPGC* chain = dmAppendPGC(language->GetPGCList(), name);
    FillChain(chain, name, 1);
    chain->SetMenuID(menuId, true);
    EXPECT_EQ(chain->GetMenuID(), menuId) << std::string(MString(name).ToUtf8());
    return chain;
  }

  // A program chain added to the title (the first becomes its entry) with
  // `parts` programs of one cell each playing a new scene.
  OPGC* TitleChain(OTitle* title, const std::u16string& name, int32_t parts) {
    TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOPGCClassId));
    auto* chain = dynamic_cast<OPGC*>(made.Get());
    if (!chain) return nullptr;
    chain->SetName(name, true, false);
    if (!title->AddPGC(chain)) return nullptr;
    FillChain(chain, name, parts);
    return chain;
  }

  void FillChain(OPGC* chain, const std::u16string& name, int32_t parts) {
    for (int32_t p = 1; p <= parts; ++p) {
      OProgram* program = dmAppendProgram(chain, name + u"-pg");
      dmAppendCell(program->GetCellList(), name + u"-cell", NewScene(name));
    }
  }

  // A new scene of the track, a second after the last.
  OScene* NewScene(const std::u16string& name) {
    const int32_t seconds = scenes++;
    return dmAddScene(track, CTimecode(0, 0, seconds, 0, kFrameType30), name + u"-scene");
  }

  static std::u16string Number(int32_t n) {
    return std::u16string(MString::FromUtf8(std::to_string(n)).view());
  }

  static std::atomic<int32_t>& OffEngineThread() {
    static std::atomic<int32_t> count{0};
    return count;
  }
  static void CountOffEngineThread(const char*) { ++OffEngineThread(); }

  ProfileGuard profile;
  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  std::vector<TZuzSwizzler<ooObj>> kept;
  OScenario* scenario = nullptr;
  OVideoTrack* track = nullptr;
  int32_t scenes = 0;
  OPGCAbstract* firstPlay = nullptr;
  OPGC* titleMenu = nullptr;
  std::vector<OPGC*> titlePGCs;
  std::vector<OPGC*> rootMenus;
  std::unique_ptr<CSimOutputRecorder> simulator;
  // The simulator's position.
  CSimPositionRecorder* position = nullptr;
  ooEngineThreadFault previousFault = nullptr;
};
