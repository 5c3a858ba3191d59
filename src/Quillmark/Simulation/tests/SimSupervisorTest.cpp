// The simulation supervisor over a small project: a video track of three
// scenes with a highlight play and a button, a menu chain whose cell plays
// the second scene, and the track's colour palette. What the window is
// handed for each selected object, the lock, ClearObject, the selection's
// first object against TakeSelection, and the track editor's play-change
// hook relayed to the window.
#include <gtest/gtest.h>

#include "DesignerTestRig.h"
#include "SimSupervisor.h"
#include "SimTrackTest.h"

#include "OCell.h"
#include "OColorPalette.h"
#include "OHighlightPlay.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"
#include "OPlayReference.h"
#include "OPGC.h"
#include "OScenario.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "PgcBuilders.h"
#include "PlayChangeHook.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"
#include "ooDataModelFaces.h"
#include "ooObjectSelect.h"

#include <string>
#include <vector>

namespace {

// The window's side: what it was asked to show and which row changes it
// heard, in order.
class SvWindow : public CSimInterface {
 public:
  // Null is recorded too, so being told to show nothing can be told apart from not being called.
  void SetObject(ooObj* object) override { shown.push_back(object); }
  CNewObjectDesigner* GetDesigner() override { return &designer; }
  void OnAngleChanged(ooObj* object) override { rows.push_back({"angle", object}); }
  void OnAudioChanged(ooObj* object) override { rows.push_back({"audio", object}); }
  void OnSubPicChanged(ooObj* object) override { rows.push_back({"sub-picture", object}); }
  void OnHighlightChanged(ooObj* object) override { rows.push_back({"highlight", object}); }
  void OnSceneChanged(ooObj* object) override { rows.push_back({"scene", object}); }

  simtest::CRecordingDesigner designer;
  std::vector<ooObj*> shown;
  // One list for the five kinds of row change, so their order relative to each other is kept and
  // not just the count per kind.
  std::vector<std::pair<std::string, ooObj*>> rows;
};

// Counts the supervisor's 44658.
class SvChangeCounter : public LListener {
 public:
  // Registers at once, so the counter has to be created before the selection changes that it
  // should count.
  explicit SvChangeCounter(LBroadcaster& supervisor) { supervisor.AddListener(this); }
  // Leaves the supervisor before the counter is gone, so no message can reach a destroyed
  // listener.
  ~SvChangeCounter() override { LeaveAllBroadcasters(); }
  SvChangeCounter(const SvChangeCounter&) = delete;
  SvChangeCounter& operator=(const SvChangeCounter&) = delete;
  bool ListenToMessage(int32_t message, void*) override {
    // Other messages from the supervisor are let through uncounted, so the number stands for
    // object changes alone.
    if (message == kMessageSimSupervisorObjectChanged) ++changes;
    return true;
  }
  int changes = 0;
};

// Builds the project for the tests below and shares one selection with the supervisors they
// create. The tests never pass that selection to a supervisor; a live one reacts when objects are
// added to it.
class SimSupervisor : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    selection = ooObjectSelect::Get();
    ASSERT_NE(selection, nullptr);
    // The selection is reached through a global getter and can outlast a test, so it is emptied
    // before anything here relies on its contents.
    selection->DeselectAll();
    // A length of 90 cut every 30 gives the three scenes checked next; the time 30 then picks the
    // second one.
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    scene = track->GetSceneAt(At(30));
    stream = dmReachHighlightStream(track);
    highlight =
        dynamic_cast<OHighlightPlay*>(Play(stream, kOHighlightPlayClassId, At(40), nullptr, At(0), At(10)));
    ASSERT_NE(highlight, nullptr);
    button = Keep(highlight->CreateButton(u"B1"));
    ASSERT_NE(button, nullptr);
    palette = track->GetColorPalette();
    ASSERT_NE(palette, nullptr);
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    auto* managerMenus = dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0));
    ASSERT_NE(managerMenus, nullptr);
    chain = dmBuildPGC(managerMenus, u"Top", {{1}});
    ASSERT_NE(chain, nullptr);
    mainPlay = track->GetMainVideoStream()->GetPlayAt(At(10));
    ASSERT_NE(mainPlay, nullptr);
    // Makes sure the object is a track play, since the table below expects it to be shown as its
    // track.
    ASSERT_TRUE(mainPlay->IsInstanceOf(kOTrackPlayClassId));
  }
  void TearDown() override {
    // Done before the base class tears down, so the selection does not hold on to this test's
    // objects past their project.
    selection->DeselectAll();
    CSimTrackTest::TearDown();
  }

  // A fresh selection of the objects, in order.
  void SelectOnly(std::initializer_list<ooObj*> objects) {
    selection->DeselectAll();
    // Objects are added one at a time, and the first one decides what a listening supervisor does.
    // The order of the arguments therefore matters: a button in front keeps a chain behind it from
    // being taken.
    for (ooObj* object : objects) selection->Add(object);
  }

  ooObjectSelect* selection = nullptr;
  OVideoTrack* track = nullptr;
  OScene* scene = nullptr;
  OHighlightStream* stream = nullptr;
  OHighlightPlay* highlight = nullptr;
  OButton* button = nullptr;
  OColorPalette* palette = nullptr;
  OPGC* chain = nullptr;
  ooObj* mainPlay = nullptr;
};

TEST_F(SimSupervisor, ASelectedObjectReachesTheWindowAsWhatTheSimulatorShows) {
  const struct {
    const char* name;
    ooObj* selected;
    ooObj* shown;  // null: nothing new
  } kCases[] = {
      {"a scene shows its track", scene, track},
      {"a play on the track's main video shows its track", mainPlay, track},
      {"a track stream shows its track", stream, track},
      {"a highlight play shows its track", highlight, track},
      {"the track itself", track, track},
      {"a program chain shows itself", chain, chain},
      {"a button shows nothing new", button, nullptr},
      {"a colour palette shows nothing new", palette, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Emptied before the supervisor exists, so the single Add below is the only selection change
    // it sees.
    selection->DeselectAll();
    CNewQuillmarkSimSupervisor supervisor;
    SvWindow window;
    supervisor.SetSimInterface(&window);
    SvChangeCounter counter(supervisor);
    selection->Add(c.selected);
    EXPECT_EQ(window.shown, c.shown ? std::vector<ooObj*>{c.shown} : std::vector<ooObj*>{});
    // One broadcast goes with an object that can be shown. A button or a palette causes none, and
    // the current object stays null.
    EXPECT_EQ(counter.changes, c.shown ? 1 : 0);
    EXPECT_EQ(supervisor.GetCurrentObject(), c.shown);
  }
}

TEST_F(SimSupervisor, TheCurrentObjectSelectedAgainIsShownAgainWithoutABroadcast) {
  CNewQuillmarkSimSupervisor supervisor;
  SvWindow window;
  supervisor.SetSimInterface(&window);
  SvChangeCounter counter(supervisor);
  SelectOnly({track});
  // Deselecting in between does not clear the current object; otherwise this would count as a
  // change and broadcast again. The window is shown the track a second time, the counter stays at
  // 1.
  SelectOnly({track});
  EXPECT_EQ(window.shown, (std::vector<ooObj*>{track, track}));
  EXPECT_EQ(counter.changes, 1);
  // A scene of the shown track maps to the same object: nothing changes.
  SelectOnly({scene});
  // Unlike the track selected directly, a scene that maps to the track already shown does not even
  // refresh the window.
  EXPECT_EQ(window.shown.size(), 2u);
  EXPECT_EQ(counter.changes, 1);
}

TEST_F(SimSupervisor, TheLockKeepsTheWindowsObjectAndUnlockingTakesUpTheSelection) {
  CNewQuillmarkSimSupervisor supervisor;
  SvWindow window;
  supervisor.SetSimInterface(&window);
  SvChangeCounter counter(supervisor);
  SelectOnly({track});
  supervisor.SetLocked(true);
  SelectOnly({button, chain});  // the button first: 5801 keeps the chain out
  // Now the chain comes first, so it becomes the current object, but the lock holds back both the
  // window and the broadcast.
  SelectOnly({chain});
  EXPECT_EQ(window.shown, std::vector<ooObj*>{track});
  EXPECT_EQ(supervisor.GetCurrentObject(), chain) << "the current object follows silently";
  EXPECT_EQ(counter.changes, 1);
  // The button in front means that this selection changes nothing yet, and the chain stays current
  // until the lock is released.
  SelectOnly({button, scene});
  // Releasing the lock takes up the selection: the button is passed over, the scene maps to the
  // track, and the window is shown the track again.
  supervisor.SetLocked(false);
  EXPECT_FALSE(supervisor.IsLocked());
  EXPECT_EQ(window.shown, (std::vector<ooObj*>{track, track})) << "the first showable selected object";
  EXPECT_EQ(supervisor.GetCurrentObject(), track);
  EXPECT_EQ(counter.changes, 1) << "TakeSelection broadcasts nothing";
}

TEST_F(SimSupervisor, ClearObjectWhileLockedEmptiesOnlyTheSupervisor) {
  CNewQuillmarkSimSupervisor supervisor;
  SvWindow window;
  supervisor.SetSimInterface(&window);
  SvChangeCounter counter(supervisor);
  SelectOnly({chain});
  supervisor.SetLocked(true);
  // While locked this resets the current object but neither calls the window nor broadcasts, so
  // the chain stays on show.
  supervisor.ClearObject();
  EXPECT_EQ(supervisor.GetCurrentObject(), nullptr);
  EXPECT_EQ(window.shown, std::vector<ooObj*>{chain});
  EXPECT_EQ(counter.changes, 1);
  // Unlocked, clearing tells the window to show nothing.
  selection->DeselectAll();
  // With the selection empty, unlocking finds nothing to take up, so it adds no entry to the shown
  // list.
  supervisor.SetLocked(false);
  SelectOnly({chain});
  supervisor.ClearObject();
  EXPECT_EQ(window.shown, (std::vector<ooObj*>{chain, chain, nullptr}));
  // One for the first chain, one for selecting it again after the current object was cleared, and
  // one for the unlocked ClearObject. The clearing done under the lock adds nothing.
  EXPECT_EQ(counter.changes, 3);
}

TEST_F(SimSupervisor, TheSelectionsFirstObjectDecidesWhileTakeSelectionLooksFurther) {
  CNewQuillmarkSimSupervisor supervisor;
  SvWindow window;
  supervisor.SetSimInterface(&window);
  SelectOnly({palette, button, scene});
  EXPECT_TRUE(window.shown.empty());
  EXPECT_EQ(supervisor.GetCurrentObject(), nullptr);
  // Walks past the palette and the button to the scene, which gives the track. The plain selection
  // change above stopped at the palette and showed nothing.
  supervisor.TakeSelection();
  EXPECT_EQ(window.shown, std::vector<ooObj*>{track});
  // Without a window the supervisor still tracks; a new window takes it up.
  supervisor.SetSimInterface(nullptr);
  SelectOnly({chain});
  EXPECT_EQ(supervisor.GetCurrentObject(), chain);
  SvWindow later;
  // Setting the window does not hand it the current object by itself; the explicit TakeSelection
  // does, which is why exactly one chain is expected.
  supervisor.SetSimInterface(&later);
  supervisor.TakeSelection();
  EXPECT_EQ(later.shown, std::vector<ooObj*>{chain});
}

TEST_F(SimSupervisor, OneLiveSupervisorAndItsTable) {
  EXPECT_EQ(CNewSimSupervisor::GetSupervisor(), nullptr);
  {
    CNewSimSupervisor base;
    EXPECT_EQ(CNewSimSupervisor::GetSupervisor(), &base);
    EXPECT_FALSE(base.ReservedQuery());
    // GetLive answers for the derived class alone, so it is still null while a plain supervisor is
    // the registered one.
    EXPECT_EQ(CNewQuillmarkSimSupervisor::GetLive(), nullptr);
    CNewQuillmarkSimSupervisor application;
    EXPECT_TRUE(application.ReservedQuery());
    EXPECT_EQ(CNewQuillmarkSimSupervisor::GetLive(), &application);
  }
  // Both supervisors have left their scope, and the global pointer must have been reset and not
  // left pointing at either of them.
  EXPECT_EQ(CNewSimSupervisor::GetSupervisor(), nullptr);
  // The interface's defaults: no designer, so never busy and nothing shown.
  CSimInterface plain;
  EXPECT_FALSE(plain.IsBusy());
  // Has nothing to check afterwards; the call only has to come through without a designer.
  plain.ShowSupervisorObject();
}

TEST_F(SimSupervisor, TheTrackRowsPlayChangesReachTheWindowThroughTheHook) {
  CNewQuillmarkSimSupervisor supervisor;
  SvWindow window;
  supervisor.SetSimInterface(&window);
  // The hook is not given a supervisor. It reaches the live one created above, and through it the
  // window.
  IPlayChangeHook& hook = SupervisorPlayChangeHook();
  auto* play = dynamic_cast<OPlayReference*>(highlight);
  ASSERT_NE(play, nullptr);
  // The same highlight play goes through four of the calls: the row name depends on which method
  // is called, not on the kind of play.
  hook.VideoPlayChanged(play);
  hook.AudioPlayChanged(play);
  hook.SubPicturePlayChanged(play);
  hook.HighlightPlayChanged(play);
  hook.NotifyDesigner(scene);
  const std::vector<std::pair<std::string, ooObj*>> expected = {{"angle", highlight},
                                                                {"audio", highlight},
                                                                {"sub-picture", highlight},
                                                                {"highlight", highlight},
                                                                {"scene", scene}};
  EXPECT_EQ(window.rows, expected);
  // Without a window the relays do nothing.
  supervisor.SetSimInterface(nullptr);
  // Called on the supervisor directly with no window set. It must return without recording
  // anything, so the old window's list keeps its five entries.
  supervisor.SceneChanged(scene);
  EXPECT_EQ(window.rows.size(), expected.size());
}

}  // namespace
