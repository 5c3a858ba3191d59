// The track designer's edit views offscreen over a small project (a video
// track of three scenes, the second with two stories; two audio and two
// sub-picture streams; highlight plays over the first two scenes): the
// play views' radio buttons after a pull, the Track tab's stream selectors
// and what the designer makes of the author's choices, and the sub-picture
// pages' aspects with the "Buttons" aspect over a stand-in button list and
// editor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <string>
#include <vector>

#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "MessageAction.h"
#include "NewButtonsDesignEditView.h"
#include "NewObjectEditPage.h"
#include "NewPlayEditView.h"
#include "NewSubPicColorEditView.h"
#include "NewSubPicEditView.h"
#include "NewTrackDesignEditView.h"
#include "NewTrackDesigner.h"
#include "PropertyListView.h"
#include "SimpleObjectEditViews.h"
#include "Scroller.h"
#include "SimTrackTest.h"
#include "SimulationUiServices.h"
#include "StreamCombos.h"

#include "OAudio.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

namespace {

// The items of a selector, in order.
std::vector<std::string> TevItems(QComboBox* combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  return texts;
}

// The errors written on the "Simulation" page.
class TevSimulationErrors : public LListener {
 public:
  // Listens to the shared message action from here on, so only errors raised after construction
  // are collected. Tests create it once their setup is done.
  TevSimulationErrors() { CMessageAction::GetMessageAction()->AddListener(this); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    // The target and the kind are joined into one message id. The parameter may be cast only after
    // this match, because other messages can carry something else.
    if (message == UserMessageId(kMessageTargetSimulation, kMessageKindError))
      texts.push_back(MString(static_cast<SMessageActionInfo*>(parameter)->text).ToUtf8());
    return false;
  }
  std::vector<std::string> texts;
};

// A button list and a button editor that record what they are given.
class TevButtonList : public QWidget, public IButtonListControl, public LBroadcaster {
 public:
  explicit TevButtonList(QWidget* parent) : QWidget(parent) {}
  QWidget* GetWindow() override { return this; }
  LBroadcaster* GetBroadcaster() override { return this; }
  void SetHighlightPlay(OHighlightPlay* play) override { shown = play; }
  OButton* GetSelectedButton() override { return selected; }
  // The author selects a button in the list.
  void Choose(OButton* button) {
    // The selection is set before the broadcast, because a listener may ask GetSelectedButton
    // while it handles the message.
    selected = button;
    // The cast matters with several base classes: the parameter travels as an untyped pointer, so
    // it must already point to the LBroadcaster part for a receiver to read it as one.
    BroadcastMessage(kMessageButtonListSelectionChanged, static_cast<LBroadcaster*>(this));
  }
  OHighlightPlay* shown = nullptr;
  OButton* selected = nullptr;
};

// Only records the calls. A group of -1 means none was given, while a null button may mean either
// that none was set or that it was cleared, so a test needs a non-null button first to prove the
// clearing.
class TevButtonEditor : public QWidget, public IButtonEditView {
 public:
  explicit TevButtonEditor(QWidget* parent) : QWidget(parent) {}
  QWidget* GetWindow() override { return this; }
  void SetButton(OButton* button) override { edited = button; }
  void SetButtonGroup(int32_t group) override { this->group = group; }
  OButton* edited = nullptr;
  int32_t group = -1;
};

// The messages a broadcaster sent, in order.
class TevHeard : public LListener {
 public:
  explicit TevHeard(LBroadcaster* broadcaster) { broadcaster->AddListener(this); }
  bool ListenToMessage(int32_t message, void*) override {
    // The notice of the broadcaster's own end is left out, so the list holds only what it
    // announced while alive.
    if (message != kMessageBroadcasterDied) messages.push_back(message);
    return false;
  }
  std::vector<int32_t> messages;
};

class TrackEditViews : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    // 90 frames in scenes of 30 give the three scenes checked next: frames 0 to 29, 30 to 59 and
    // 60 to 89. The tests pick their times by these bounds, such as 10, 45 and 75.
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    // Scenes count from 1, so both stories get their part in the middle scene only; frames 0 to 29
    // and 60 to 89 have none.
    for (int16_t n = 1; n <= 2; ++n)
      Keep(dmAddStoryScene(track->GetScene(2), Keep(dmAddStory(track, n)), u"S"));
    // Audio 1 plays no data file; audio 2 an asset of its own per scene.
    audio1 = Keep(dmAddAudioStream(track, 1));
    audio2 = Keep(dmAddAudioStream(track, 2));
    // One play without data over all 90 frames, for the views' "not present" case.
    Play(audio1, kOAudioPlayClassId, At(0), nullptr, Origin(), At(90));
    // Three plays of 30 frames starting at 0, 30 and 60, each with its own asset, so that frames
    // 10 and 40 lead to different plays and data.
    for (int32_t s = 0; s < 3; ++s)
      Play(audio2, kOAudioPlayClassId, At(30 * s), Asset<OAudio>(kOAC3AudioClassId), Origin(), At(30));
    for (int16_t n = 1; n <= 2; ++n) {
      OSubPicStream* stream = Keep(dmAddSubPicStream(track, n));
      Play(stream, kOSubPicPlayClassId, At(0), Asset<OSubPic>(kOSubPicClassId), Origin(), At(90));
    }
    OHighlightStream* highlights = dmReachHighlightStream(track);
    ASSERT_NE(highlights, nullptr);
    // Plays cover frames 0 to 29 and 30 to 59. The last scene is left without one, which the
    // button test uses at frame 75.
    for (int32_t s = 0; s < 2; ++s)
      highlight[s] = dynamic_cast<OHighlightPlay*>(
          Play(highlights, kOHighlightPlayClassId, At(30 * s), nullptr, At(0), At(30)));
    ASSERT_NE(highlight[1], nullptr);
    host.resize(800, 400);
    page = CNewObjectEditPage::Create(&host, false);
    page->resize(800, 400);
    host.show();
  }
  // Deleting the page takes it off its parent, so host does not delete it again. When SetUp stops
  // at an assertion the page is still null, and deleting null does nothing.
  void TearDown() override { delete page; }

  static CTimecode Origin() { return CTimecode(1, 0, 0, 0, kFrameType30); }

  template <class T>
  T* Asset(int32_t classId) {
    // The class id must make a T. Otherwise the cast gives null and the function returns before
    // anything is added to the project.
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!asset) return nullptr;
    root->AddData(asset);
    PlaceHolderSpan(asset, kResolutionNTSC, kNonDrop);
    return asset;
  }

  // The tab's view of the page over the designer showing the track at the
  // time.
  template <class View>
  View* ShowTab(const char16_t* tab, int32_t frame) {
    // The designer gets its track and time before the page sees it, so the tab's view is built
    // from a ready state. The result is null when the tab made another class of view, which is why
    // callers assert it.
    designer.SetContent(track);
    designer.SetTime(At(frame), false);
    page->SetDesigner(&designer);
    page->ShowTab(MString(tab), MString());
    return dynamic_cast<View*>(page->GetView());
  }

  // The list and editor the "Buttons" aspect makes, recorded.
  void InstallButtonParts() {
    // The makers note the widget they create in the fixture, so a test can look at it later. The
    // parent widget owns it; the fixture's pointer must not be deleted. Both lambdas hold this
    // fixture and must not be called after it is gone.
    SimulationUiServices().makeButtonList = [this](QWidget* parent) -> IButtonListControl* {
      return list = new TevButtonList(parent);
    };
    SimulationUiServices().makeButtonEditor = [this](QWidget* parent) -> IButtonEditView* {
      return editor = new TevButtonEditor(parent);
    };
  }

  editpagetest::ProfileFolder profileFile;
  simtest::CNoPlayers noPlayers;
  CNewTrackDesigner designer;
  editpagetest::InstalledSimulationUi installed;
  // Members are destroyed in reverse order, so the host and any widgets still on it go before the
  // designer they may listen to.
  QWidget host;
  CNewObjectEditPage* page = nullptr;
  OVideoTrack* track = nullptr;
  OAudioStream* audio1 = nullptr;
  OAudioStream* audio2 = nullptr;
  OHighlightPlay* highlight[2] = {};
  TevButtonList* list = nullptr;
  TevButtonEditor* editor = nullptr;
};

// Each tab of the track designer gets its own track view; a stream tab's name
// shared with the data designer still makes the asset view for an asset.
TEST_F(TrackEditViews, EachTrackTabBuildsItsViewAndAnAssetStillGetsTheAssetView) {
  ShowTab<CNewObjectEditView>(u"Track", 10);
  EXPECT_NE(dynamic_cast<CNewTrackDesignEditView*>(page->GetView()), nullptr);
  page->ShowTab(MString(u"Video"), MString());
  EXPECT_NE(dynamic_cast<CNewVideoPlayEditView*>(page->GetView()), nullptr);
  EXPECT_EQ(page->GetView()->GetObject(156), track->GetMainStream());
  page->ShowTab(MString(u"Audio"), MString());
  EXPECT_NE(dynamic_cast<CNewAudioPlayEditView*>(page->GetView()), nullptr);
  page->ShowTab(MString(u"Subpicture and Highlight"), MString());
  EXPECT_NE(dynamic_cast<CNewSubPicHighlightEditView*>(page->GetView()), nullptr);

  // The tab name is the same as above, yet with this last argument the asset's view is made: the
  // name alone does not decide the class. The caller owns the result here and deletes it before
  // the page goes.
  CNewObjectEditView* asset = MakeEditView(MString(u"Video"), page, &designer, nullptr, 95);
  EXPECT_NE(dynamic_cast<CNewVideoDesignEditView*>(asset), nullptr);
  delete asset;
  asset = MakeEditView(MString(u"Subpicture"), page, &designer, nullptr, 100);
  EXPECT_NE(dynamic_cast<CNewSubPicEditView*>(asset), nullptr);
  delete asset;
}

TEST_F(TrackEditViews, APlayWithoutDataShowsThePlayAndDataShowsTheMessage) {
  auto* view = ShowTab<CNewAudioPlayEditView>(u"Audio", 10);
  ASSERT_NE(view, nullptr);
  // Reads the three buttons in the order of their kind numbers, so the first state is the data
  // button and the second the play button. It asks the widgets anew on each call.
  const auto checked = [view] {
    std::vector<bool> states;
    for (int32_t kind = 0; kind < 3; ++kind) states.push_back(view->GetKindButton(kind)->isChecked());
    return states;
  };
  OPlayReference* play = audio1->GetPlayAt(At(10));
  for (int32_t kind = 0; kind < 3; ++kind) {
    // The left edges come out at 8, 116 and 224, which leaves 8 pixels between buttons 100 wide.
    // They end at 28, just above the list at 30.
    EXPECT_EQ(view->GetKindButton(kind)->geometry(), QRect(8 + 108 * kind, 8, 100, 20));
    // Qt does not uncheck the neighbours by itself when this is off, so the view has to set all
    // three states, and the test checks all three after a click.
    EXPECT_FALSE(view->GetKindButton(kind)->autoExclusive());
  }
  EXPECT_EQ(view->GetPropertyList()->geometry().top(), 30);
  facettetest::Grab(page, "audio-play-view");
  // Audio 1's play has no data, so the view settles on the play itself rather than on an empty
  // data page.
  EXPECT_EQ(view->GetKind(), CNewPlayEditView::kShowPlay);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(view->GetClassId(), 130);
  EXPECT_EQ(view->GetObject(130), play);
  EXPECT_EQ(view->GetObject(153), audio1);
  EXPECT_FALSE(view->ShowsMessage());

  // A choice made by hand is kept even though there is no data: the message takes the place of the
  // property list.
  view->GetKindButton(CNewPlayEditView::kShowData)->click();
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(view->ShowsMessage());
  EXPECT_EQ(view->GetMessage().ToUtf8(), "No Audio Present");
  // Asks whether the list would show if the view did, so the answer does not depend on the windows
  // around it.
  EXPECT_FALSE(view->GetPropertyList()->isVisibleTo(view));
  view->GetKindButton(CNewPlayEditView::kShowStream)->click();
  EXPECT_EQ(view->GetClassId(), 150);
  EXPECT_EQ(view->GetObject(150), audio1);

  // The designer's next stream is pulled: its play has a data file, shown.
  designer.SetAudioStreamNumber(2);
  // A new pull chooses the kind again: the stream kind clicked above is dropped for the data,
  // which this play has.
  EXPECT_EQ(view->GetKind(), CNewPlayEditView::kShowData);
  EXPECT_EQ(view->GetObject(82), audio2->GetPlayAt(At(10))->GetData());
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(view->ShowsMessage());
}

TEST_F(TrackEditViews, TheVideoSelectorListsTheScenesStoriesBehindTheMainVideo) {
  auto* view = ShowTab<CNewTrackDesignEditView>(u"Track", 10);
  ASSERT_NE(view, nullptr);
  CVideoStreamCombo* video = view->GetVideoSelector();
  EXPECT_EQ(TevItems(video), std::vector<std::string>{"Main Video"});
  EXPECT_EQ(video->currentText().toStdString(), "Main Video");
  EXPECT_EQ(video->GetSelectedStream(), track->GetMainStream());

  designer.SetTime(At(45), false);  // the scene of two stories
  EXPECT_EQ(TevItems(video), (std::vector<std::string>{"Main Video", "Story 1", "Story 2"}));
  // Compared with the designer rather than a fixed stream, since what matters is that the selector
  // and the preview agree.
  EXPECT_EQ(video->GetSelectedStream(), designer.GetImageStream());
  // Item 0 is the main video, so an item's position is also its story number: position 2 is "Story
  // 2" and becomes angle 2.
  video->setCurrentIndex(2);
  EXPECT_EQ(designer.GetAngleNumber(), 2u);
  EXPECT_EQ(designer.GetImageStream(), track->GetStory(2));
  EXPECT_EQ(video->currentText().toStdString(), "Story 2");

  designer.SetTime(At(75), false);  // a plain scene again
  EXPECT_EQ(TevItems(video), std::vector<std::string>{"Main Video"});
  // Story 2 was chosen before, but it has no part in this scene, so the picture comes from the
  // main stream again.
  EXPECT_EQ(designer.GetImageStream(), track->GetMainStream());
  // A selector of its own: the plain scene's one item is selected and
  // announced; a story scene lists the stories behind the main video.
  CVideoStreamCombo own(&host);
  // Must listen before the track and time are set, because the one expected message is sent during
  // those two calls.
  TevHeard heard(&own);
  own.SetTrack(track);
  own.SetTime(At(10));
  EXPECT_EQ(heard.messages, std::vector<int32_t>{kMessageVideoStreamChosen});
  EXPECT_EQ(own.currentIndex(), 0);
  EXPECT_EQ(own.GetSelectedStream(), track->GetMainStream());
  own.SetTime(At(50));
  EXPECT_EQ(TevItems(&own), (std::vector<std::string>{"Main Video", "Story 1", "Story 2"}));
  EXPECT_EQ(own.GetScene(), track->GetScene(2));
  // Without a track the selector is emptied, not left with the old names.
  own.SetTrack(nullptr);
  EXPECT_EQ(own.count(), 0);
}

TEST_F(TrackEditViews, ChoosingAudioStreamTwoMakesTheDesignerFollowItAndItsPlay) {
  auto* view = ShowTab<CNewTrackDesignEditView>(u"Track", 40);
  ASSERT_NE(view, nullptr);
  CAudioStreamCombo* audio = view->GetAudioSelector();
  EXPECT_EQ(TevItems(audio), (std::vector<std::string>{"Audio 1", "Audio 2"}));
  EXPECT_EQ(audio->currentText().toStdString(), "Audio 1");
  EXPECT_EQ(TevItems(view->GetSubPicSelector()), (std::vector<std::string>{"Subpic 1", "Subpic 2"}));

  // Positions count from 0 and streams from 1, so position 1 is stream 2. At frame 40 its second
  // play, frames 30 to 59, must become the designer's play and supply its asset.
  audio->setCurrentIndex(1);
  EXPECT_EQ(designer.GetAudioStream(), audio2);
  EXPECT_EQ(designer.GetAudioPlay(), audio2->GetPlayAt(At(40)));
  EXPECT_EQ(designer.GetAudioAsset(), audio2->GetPlayAt(At(40))->GetData());
  EXPECT_EQ(audio->currentText().toStdString(), "Audio 2");
  facettetest::Grab(page, "track-tab");
}

TEST_F(TrackEditViews, ASubPictureStreamTheShapeCannotShowIsRefusedAndTheSelectorGoesBack) {
  // 16:9 video with stream 1 for wide and stream 2 for letterbox only.
  OVideoTrack* wide = SceneTrack(u"Wide", 30, 30, 1);
  for (int16_t n = 1; n <= 2; ++n) Keep(dmAddSubPicStream(wide, n))->SetDisplayMode(uint8_t(n));
  // ShowTab hands the designer the fixture's track, so the member is replaced before the tab
  // opens.
  track = wide;
  auto* view = ShowTab<CNewTrackDesignEditView>(u"Track", 0);
  ASSERT_NE(view, nullptr);
  designer.StoreDisplayMode(kTvShapeWide);
  ASSERT_EQ(designer.GetSubPicStream(), wide->GetSubPicStream(1));

  TevSimulationErrors errors;
  CSubPicStreamCombo* subPic = view->GetSubPicSelector();
  // The refusal has three parts that belong together: one error is written, the designer keeps
  // stream 1, and the selector returns to "Subpic 1" so that it does not show a stream that is not
  // in use.
  subPic->setCurrentIndex(1);
  EXPECT_EQ(errors.texts, std::vector<std::string>{
                              "The selected sub-picture stream cannot be used in the current display mode."});
  EXPECT_EQ(designer.GetSubPicStream(), wide->GetSubPicStream(1));
  EXPECT_EQ(subPic->currentText().toStdString(), "Subpic 1");

  designer.StoreDisplayMode(kTvShapeLetterbox);
  subPic->setCurrentIndex(1);
  // Still the single error from before: the same choice is accepted once the shape fits stream 2.
  EXPECT_EQ(errors.texts.size(), 1u);
  EXPECT_EQ(designer.GetSubPicStream(), wide->GetSubPicStream(2));
}

TEST_F(TrackEditViews, MakeVobFileIsHiddenWithoutATrackAndTheColumnSitsRight) {
  CNewTrackDesignEditView* view = CNewTrackDesignEditView::Create(&host);
  view->resize(700, 300);
  view->show();
  designer.SetContent(track);
  view->SetDesigner(&designer);
  view->SetEditObject(nullptr, 182, 0, true);
  EXPECT_TRUE(view->GetMakeVobButton()->isHidden());
  EXPECT_TRUE(view->GetVideoSelector()->isHidden());
  EXPECT_TRUE(view->ShowsMessage());
  EXPECT_EQ(view->GetMessage().ToUtf8(), "No Track Present");
  // Called directly because the button is hidden in this state; with no track it must simply
  // return.
  view->MakeVobFile();  // nothing without a track

  view->SetEditObject(track, 182, 0, true);
  EXPECT_FALSE(view->GetMakeVobButton()->isHidden());
  EXPECT_FALSE(view->GetAudioSelector()->isHidden());
  // If this width were 700, the list would be 530 wide and the column would start at 534, 4 pixels
  // further right. The button, 162 wide, would end at 696. The rows step by 32: 0, 32, 64 and 96.
  const int32_t width = view->GetViewRect().width();
  EXPECT_EQ(view->GetPropertyList()->geometry(), QRect(0, 0, width - 170, view->GetViewRect().height()));
  EXPECT_EQ(view->GetVideoSelector()->geometry().topLeft(), QPoint(width - 166, 0));
  EXPECT_EQ(view->GetAudioSelector()->geometry().topLeft(), QPoint(width - 166, 32));
  EXPECT_EQ(view->GetSubPicSelector()->geometry().topLeft(), QPoint(width - 166, 64));
  EXPECT_EQ(view->GetMakeVobButton()->geometry(), QRect(width - 166, 96, 162, 25));
  delete view;
}

TEST_F(TrackEditViews, TheDataDesignersPageHasNoHighlightAspectsAndFindsNoRememberedButtons) {
  auto* highlightPage = ShowTab<CNewSubPicHighlightEditView>(u"Subpicture and Highlight", 10);
  ASSERT_NE(highlightPage, nullptr);
  EXPECT_EQ(TevItems(highlightPage->GetSelectionList()),
            (std::vector<std::string>{"Image", "Colors", "Highlight", "Buttons", "Advanced Effects"}));
  // "Image": the sub-picture stream and play of the designer.
  auto* image = dynamic_cast<CNewSubPicPlayEditView*>(highlightPage->GetSubView());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetObject(154), designer.GetSubPicStream());
  EXPECT_EQ(image->GetObject(134), designer.GetSubPicPlay());
  // Without the list and editor the aspect makes no view.
  SimulationUiServices().makeButtonList = nullptr;
  SimulationUiServices().makeButtonEditor = nullptr;
  highlightPage->GetSelectionList()->setCurrentIndex(3);
  EXPECT_EQ(highlightPage->GetSubView(), nullptr) << "no button list and editor installed";
  page->SetDesigner(nullptr);
  // The aspect is remembered by name even though no view could be built for it.
  EXPECT_EQ(editpagetest::ProfileFolder::Stored(u"Untitled", u"Selection"), "Buttons");

  CNewSubPicEditView* subPicPage = CNewSubPicEditView::Create(&host);
  EXPECT_EQ(TevItems(subPicPage->GetSelectionList()),
            (std::vector<std::string>{"Image", "Colors", "Advanced Effects"}));
  // The remembered "Buttons" is not among this page's three aspects, so it falls back to the first
  // one instead of selecting nothing.
  EXPECT_EQ(subPicPage->GetSelectionList()->currentText().toStdString(), "Image");
  EXPECT_NE(dynamic_cast<CNewSubPicDesignEditView*>(subPicPage->GetSubView()), nullptr);
  delete subPicPage;
}

TEST_F(TrackEditViews, ANewHighlightPlayReachesTheButtonListWhileTheEditorKeepsItsButton) {
  InstallButtonParts();
  // The makers and the remembered aspect must both be in place before the tab opens, since the
  // page goes straight to "Buttons" and builds the parts then.
  editpagetest::ProfileFolder::Store(u"Untitled", u"Selection", u"Buttons");
  auto* highlightPage = ShowTab<CNewSubPicHighlightEditView>(u"Subpicture and Highlight", 10);
  ASSERT_NE(highlightPage, nullptr);
  auto* buttons = dynamic_cast<CNewButtonsDesignEditView*>(highlightPage->GetSubView());
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list->shown, highlight[0]);
  EXPECT_FALSE(list->isHidden());
  EXPECT_FALSE(buttons->ShowsMessage());
  const int32_t width = buttons->GetViewRect().width();
  // The editor's column takes 250 pixels: 240 for the editor and 10 left free. A rect 800 wide
  // would give a list of 550 with the editor starting at 550.
  EXPECT_EQ(list->geometry(), QRect(0, 0, width - 250, buttons->GetViewRect().height()));
  EXPECT_EQ(editor->geometry().left(), width - 250);
  EXPECT_EQ(editor->width(), 240);

  OButton* button = Keep(highlight[0]->CreateButton(u"B1"));
  ASSERT_NE(button, nullptr);
  list->Choose(button);
  EXPECT_EQ(editor->edited, button);

  designer.SetTime(At(40), false);
  EXPECT_EQ(list->shown, highlight[1]);
  // The recording list announces nothing when it gets another play, so the editor still holds the
  // button of the first one. Only a selection message or the loss of the play changes it.
  EXPECT_EQ(editor->edited, button);

  // No highlight play: both hidden, the editor's button cleared.
  designer.SetTime(At(75), false);
  EXPECT_EQ(list->shown, nullptr);
  EXPECT_TRUE(list->isHidden());
  EXPECT_TRUE(editor->isHidden());
  EXPECT_EQ(editor->edited, nullptr);
  EXPECT_TRUE(buttons->ShowsMessage());
  EXPECT_EQ(buttons->GetMessage().ToUtf8(), "No Highlight Present");
}

}  // namespace
