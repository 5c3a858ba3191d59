// The track module's right-hand pane offscreen: which child a folder, a
// track, a scene or anything else shows (with the editor's current time
// for a scene), the open request of the list passed on, and the routed
// commands reaching only the shown child. The children record what they
// are asked (the editor carries nothing out). With QM_GRAB_DIR the pane showing a folder is saved as
// track_edit_view_list.png.
#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ObjectControls.h"
#include "TimeWrapper.h"
#include "TrackEditView.h"
#include "TrackListRules.h"
#include "TrackListView.h"
#include "TrackView.h"
#include "dmTrackTest.h"

#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

namespace {

std::string TevTime(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// What a child was asked: the ids whose state it updated and the ids it
// carried out.
struct STevAsked {
  std::vector<uint32_t> updated;
  std::vector<uint32_t> done;
};

class TevList : public CTrackListView {
 public:
  using CTrackListView::CTrackListView;
  // The window made at once, as the list's own Create makes it.
  void MakeWindow() { create(); }
  void DoCommand(uint32_t id) override {
    asked.done.push_back(id);
    CTrackListView::DoCommand(id);
  }
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override {
    asked.updated.push_back(id);
    CTrackListView::UpdateCommandState(id, state);
  }
  STevAsked asked;
};

// Carries nothing out: some of the editor's commands open dialogs.
class TevEditor : public CTrackView {
 public:
  void DoCommand(uint32_t id) override { asked.done.push_back(id); }
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override {
    asked.updated.push_back(id);
    CTrackView::UpdateCommandState(id, state);
  }
  STevAsked asked;
};

class TevView : public CTrackEditView {
 public:
  TevList* list = nullptr;
  TevEditor* editor = nullptr;

 protected:
  CTrackListView* NewTrackList() override {
    list = new TevList(this);
    list->hide();
    list->MakeWindow();
    return list;
  }
  CTrackView* NewTrackEditor() override {
    editor = new TevEditor();
    editor->Create(QRect(0, 0, 320, 240), this, 0);
    return editor;
  }
};

class TevHeard : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    heard.emplace_back(message, parameter);
    return true;
  }
  std::vector<std::pair<int32_t, void*>> heard;
};

class TrackEditView : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    wrappers = std::make_unique<CTimeWrapperList>();
    host = std::make_unique<QWidget>();
    host->resize(480, 300);
    view = new TevView();
    ASSERT_TRUE(view->Create(QRect(0, 0, 320, 240), host.get(), 0));
    ASSERT_EQ(view->OnCreate(), 0);
    view->setGeometry(0, 0, 480, 300);
    view->show();
    host->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    host.reset();
    wrappers.reset();
    dmTrackTest::TearDown();
  }
  // A video track whose main play shows a one-minute place holder.
  OVideoTrack* TevTrack(const std::u16string& name) {
    OVideoTrack* made = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, name));
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length(0, 1, 0, 0, kFrameType30);
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    video->SetPlaceHolder(true, false);
    Play(made->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    return made;
  }

  std::unique_ptr<CTimeWrapperList> wrappers;
  std::unique_ptr<QWidget> host;
  TevView* view = nullptr;
};

TEST_F(TrackEditView, ShowsOneChildForAFolderATrackOrAScene) {
  OVideoTrack* feature = TevTrack(u"Feature");
  OScene* opening = Keep(dmAddScene(feature, CTimecode(0, 0, 10, 0, kFrameType30), u"Opening"));
  OScene* chase = Keep(dmAddScene(feature, CTimecode(0, 0, 20, 0, kFrameType30), u"Chase"));
  OVideo* asset = Video(kResolutionNTSC, kNonDrop, 0, CTimecode(0, 0, 0, 0, kFrameType30),
                        CTimecode(0, 1, 0, 0, kFrameType30));
  enum EShow { kTrackObject, kObject };
  const struct {
    const char* what;
    EShow how;
    ooObj* object;
    bool list;
    bool editor;
    CPropertyObject* root;
    OTrack* track;
    const char* time;  // the editor's current time; null: none asked
  } steps[] = {
      {"nothing", kTrackObject, nullptr, false, false, nullptr, nullptr, nullptr},
      {"a track", kTrackObject, feature, false, true, nullptr, feature, nullptr},
      {"a folder after a track", kObject, tracks, true, false, tracks, nullptr, nullptr},
      {"a track after a folder", kObject, feature, false, true, nullptr, feature, nullptr},
      {"a scene", kObject, opening, false, true, nullptr, feature, "00:00:10:00"},
      {"another scene of the shown track", kObject, chase, false, true, nullptr, feature, "00:00:20:00"},
      {"an asset, as an object", kObject, asset, false, true, nullptr, feature, "00:00:20:00"},
      {"a folder", kTrackObject, tracks, true, false, tracks, nullptr, nullptr},
      {"an asset, as a track object", kTrackObject, asset, false, false, nullptr, nullptr, nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.how == kTrackObject) {
      view->ShowTrackObject(step.object);
    } else {
      view->ShowObject(step.object);
    }
    EXPECT_EQ(!view->list->isHidden(), step.list);
    EXPECT_EQ(!view->editor->isHidden(), step.editor);
    EXPECT_EQ(view->list->GetRootObject(), step.root);
    EXPECT_EQ(view->editor->GetTrack(), step.track);
    if (step.time) {
      CTimecode now;
      ASSERT_TRUE(view->editor->GetTime(feature, now, false));
      EXPECT_EQ(TevTime(now), step.time);
    }
    const QRect full(0, 0, 480, 300);
    EXPECT_EQ(view->list->geometry(), full);
    EXPECT_EQ(view->editor->geometry(), full);
  }
}

TEST_F(TrackEditView, AnOpenRequestOfTheListIsPassedOn) {
  OVideoTrack* feature = TevTrack(u"Feature");
  TevHeard module;
  view->AddListener(&module);
  view->ShowObject(tracks);
  QApplication::processEvents();
  facettetest::Grab(view, "track_edit_view_list");
  ASSERT_EQ(view->list->GetItemCount(), 1);
  void* fromList = static_cast<CObjectListControl*>(view->list);
  void* fromView = static_cast<CTrackEditView*>(view);

  const QModelIndex item = view->list->GetModel()->index(0, 0);
  view->list->OnDoubleClick(view->list->GetListView()->visualRect(item).center());
  EXPECT_EQ(view->GetChosenObject(), feature);
  view->list->OnDoubleClick(QPoint(470, 290));
  EXPECT_EQ(view->GetChosenObject(), nullptr) << "nothing under the double click";
  using SHeard = std::pair<int32_t, void*>;
  EXPECT_EQ(module.heard, (std::vector<SHeard>{{kMessageObjectDoubleClicked, fromView},
                                               {kMessageObjectDoubleClicked, fromView}}));

  // From another sender the message is taken but changes nothing; other
  // messages are not taken.
  view->list->OnDoubleClick(view->list->GetListView()->visualRect(item).center());
  module.heard.clear();
  int other = 0;
  EXPECT_TRUE(view->ListenToMessage(kMessageObjectDoubleClicked, &other));
  EXPECT_FALSE(view->ListenToMessage(kMessageObjectSelectionChanged, fromList));
  EXPECT_EQ(view->GetChosenObject(), feature);
  EXPECT_TRUE(module.heard.empty());
  view->RemoveListener(&module);
}

// Every routed id reaches the list while it is shown, else the editor
// while it is shown, else no one; other ids reach no one and are disabled.
TEST_F(TrackEditView, RoutedCommandsReachOnlyTheShownChild) {
  OVideoTrack* feature = TevTrack(u"Feature");
  const struct {
    const char* what;
    ooObj* shown;
    bool list;
    bool editor;
  } states[] = {
      {"a folder shown", tracks, true, false},
      {"a track shown", feature, false, true},
      {"nothing shown", nullptr, false, false},
  };
  const std::vector<uint32_t> routed(tracklist::kRoutedCommands.begin(), tracklist::kRoutedCommands.end());
  for (const auto& state : states) {
    SCOPED_TRACE(state.what);
    view->ShowTrackObject(state.shown);
    view->list->asked = {};
    view->editor->asked = {};
    for (uint32_t id : routed) {
      CDummyCmdUI ui;
      view->UpdateCommandState(id, ui);
      if (!state.list && !state.editor) {
        EXPECT_FALSE(ui.IsEnableChanged()) << id;
      }
      view->DoCommand(id);
    }
    for (uint32_t id : {33004u, kCmdMultiplexTrack, kCmdCleanVob, kCmdVerifyTrack, kCmdInfoWindow}) {
      CDummyCmdUI ui;
      view->UpdateCommandState(id, ui);
      EXPECT_FALSE(ui.Enabled()) << id;
      view->DoCommand(id);
    }
    const std::vector<uint32_t> none;
    EXPECT_EQ(view->list->asked.updated, state.list ? routed : none);
    EXPECT_EQ(view->list->asked.done, state.list ? routed : none);
    EXPECT_EQ(view->editor->asked.updated, state.editor ? routed : none);
    EXPECT_EQ(view->editor->asked.done, state.editor ? routed : none);
  }
  // The view-style commands come back checked from the list.
  view->ShowTrackObject(tracks);
  view->DoCommand(kCmdDetails);
  CDummyCmdUI details;
  view->UpdateCommandState(kCmdDetails, details);
  EXPECT_TRUE(details.Enabled());
  EXPECT_EQ(details.GetCheck(), 1);
}

// The view as the module makes it: hidden, its children hidden and, once
// shown, filling it; the list named "Tracks" with both image strips.
TEST_F(TrackEditView, MadeWithBothChildrenHidden) {
  std::unique_ptr<CTrackEditView> made(CTrackEditView::CreateTrackEditView(host.get()));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isHidden());
  ASSERT_NE(made->GetTrackList(), nullptr);
  ASSERT_NE(made->GetTrackEditor(), nullptr);
  EXPECT_TRUE(made->GetTrackList()->isHidden());
  EXPECT_TRUE(made->GetTrackEditor()->isHidden());
  EXPECT_EQ(made->GetTrackList()->objectName().toStdString(), "Tracks");
  EXPECT_EQ(made->GetTrackList()->GetImages(CSimpleObjectListControl::kImageSmall).size(), 7);
  EXPECT_EQ(made->GetTrackList()->GetImages(CSimpleObjectListControl::kImageNormal).size(), 7);
  made->resize(500, 200);
  made->show();
  EXPECT_EQ(made->GetTrackList()->geometry(), QRect(0, 0, 500, 200));
  EXPECT_EQ(made->GetTrackEditor()->geometry(), QRect(0, 0, 500, 200));
  made->RemoveChildWindows();
  EXPECT_EQ(made->GetTrackList(), nullptr);
  EXPECT_EQ(made->GetTrackEditor(), nullptr);
  EXPECT_EQ(made->GetActiveCommands(), nullptr);
}

}  // namespace
