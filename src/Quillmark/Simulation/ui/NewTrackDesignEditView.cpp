// The track tab's view. See NewTrackDesignEditView.h.
#include "NewTrackDesignEditView.h"

#include <QPushButton>
#include <QResizeEvent>

#include "CMakeVobsThread.h"
#include "MessageAction.h"
#include "NewScaledCanvas.h"
#include "NewTrackDesigner.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "ObjectQt.h"
#include "StreamCombos.h"
#include "ViewUtils.h"

namespace {

constexpr int32_t kTrackViewTrackClass = 182;
// The column starts 166 pixels from the right edge and is 162 wide, leaving 4 free. In a view 600
// wide it runs from 434 to 596, while LayoutWidth gives the property list 430.
constexpr int32_t kTrackViewColumnRight = 166;
constexpr int32_t kTrackViewColumnWidth = 162;
// The rows step by 32 from the video selector at 0, so a selector taller than 32 would overlap the
// next one.
constexpr int32_t kTrackViewAudioTop = 32;
constexpr int32_t kTrackViewSubPicTop = 64;
constexpr int32_t kTrackViewMakeVobTop = 96;
constexpr int32_t kTrackViewMakeVobHeight = 25;

constexpr char16_t kTrackViewSubPicRefused[] =
    u"The selected sub-picture stream cannot be used in the current display mode.";

// Runs the change with the listener deaf, as it was before afterwards.
template <class Change>
void TrackViewQuietly(LListener& listener, Change change) {
  // The former state is kept so that a call made while the view is already deaf does not switch
  // listening on at its end.
  const bool listening = listener.IsListening();
  listener.StopListening();
  change();
  if (listening) listener.StartListening();
}

// The three selectors differ only in type and id. Each starts hidden, and its refill method shows
// it once there is something to list.
template <class Combo>
Combo* MakeStreamSelector(QWidget* parent, int32_t id, LListener* listener) {
  auto* combo = new Combo(parent);
  combo->setEditable(false);
  combo->setProperty("controlId", id);
  if (const QFont* font = UViewUtils::GetFont(false)) combo->setFont(*font);
  static_cast<LBroadcaster*>(combo)->AddListener(listener);
  combo->hide();
  return combo;
}

// Takes the pointer by reference and nulls it, so a second RemoveChildWindows, a late resize or a
// refill finds null and skips the selector.
template <class Combo>
void DeleteStreamSelector(Combo*& combo, LListener* listener) {
  if (!combo) return;
  // The view leaves the broadcaster while the selector still exists.
  static_cast<LBroadcaster*>(combo)->RemoveListener(listener);
  delete combo;
  combo = nullptr;
}

// Gives -1 for null and for an object that is no data stream; the callers take any number from 0
// up as a real choice.
int32_t StreamNumberOf(ooObj* object) {
  auto* stream = dynamic_cast<OTrackDataStream*>(object);
  return stream ? stream->GetStreamNumber() : -1;
}

}  // namespace

CNewTrackDesignEditView::CNewTrackDesignEditView(QWidget* parent)
    : CNewPlainObjectEditView(parent, kTrackViewTrackClass) {
  SetMessage(MString(u"No Track Present"));
  // A VOB task reports from its worker: those reports come queued.
  SetInterfaceListener(true);
}

CNewTrackDesignEditView::~CNewTrackDesignEditView() {
  LeaveAllBroadcasters();
  // The class is named because a destructor does not dispatch to a subclass's override: exactly
  // this version runs, and it calls the base's itself.
  CNewTrackDesignEditView::RemoveChildWindows();
}

OTrack* CNewTrackDesignEditView::GetTrack() { return dynamic_cast<OTrack*>(GetObject(kTrackViewTrackClass)); }

CNewTrackDesigner* CNewTrackDesignEditView::GetTrackDesigner() {
  return dynamic_cast<CNewTrackDesigner*>(GetDesigner());
}

// The widgets are made before the base's OnCreate and placed after it, when the view's rectangle
// is read for the column.
int32_t CNewTrackDesignEditView::OnCreate() {
  mVideo = MakeStreamSelector<CVideoStreamCombo>(this, kVideoSelectorId, this);
  mAudio = MakeStreamSelector<CAudioStreamCombo>(this, kAudioSelectorId, this);
  mSubPic = MakeStreamSelector<CSubPicStreamCombo>(this, kSubPicSelectorId, this);
  mMakeVob = new QPushButton(QStringLiteral("Make VOB File"), this);
  mMakeVob->setProperty("controlId", kMakeVobButtonId);
  if (const QFont* font = UViewUtils::GetFont(false)) mMakeVob->setFont(*font);
  mMakeVob->hide();
  // The view is the connection's context, so Qt drops the connection when either the button or the
  // view goes.
  QObject::connect(mMakeVob, &QPushButton::clicked, this, [this] { MakeVobFile(); });
  const int32_t result = CNewPlainObjectEditView::OnCreate();
  PlaceColumn();
  return result;
}

// The column's own widgets go first, then the base's. All four pointers are null afterwards, which
// makes the call repeatable.
void CNewTrackDesignEditView::RemoveChildWindows() {
  DeleteStreamSelector(mVideo, this);
  DeleteStreamSelector(mAudio, this);
  DeleteStreamSelector(mSubPic, this);
  delete mMakeVob;
  mMakeVob = nullptr;
  CNewPlainObjectEditView::RemoveChildWindows();
}

void CNewTrackDesignEditView::resizeEvent(QResizeEvent* event) {
  CNewPlainObjectEditView::resizeEvent(event);
  PlaceColumn();
}

// Runs on creation and after each resize. A widget that is not there yet, or no longer, is
// skipped, since a resize can come outside the widgets' lifetime.
void CNewTrackDesignEditView::PlaceColumn() {
  const int32_t x = GetViewRect().width() - kTrackViewColumnRight;
  const auto place = [&](QWidget* widget, int32_t top, int32_t height) {
    if (widget) widget->setGeometry(x, top, kTrackViewColumnWidth, height);
  };
  // The video selector's preferred height serves all three, which keeps the rows even.
  const int32_t comboHeight = mVideo ? mVideo->sizeHint().height() : 0;
  place(mVideo, 0, comboHeight);
  place(mAudio, kTrackViewAudioTop, comboHeight);
  place(mSubPic, kTrackViewSubPicTop, comboHeight);
  place(mMakeVob, kTrackViewMakeVobTop, kTrackViewMakeVobHeight);
}

void CNewTrackDesignEditView::Rebuild() {
  CNewPlainObjectEditView::Rebuild();
  // The selectors' own announcements while they refill are not choices.
  TrackViewQuietly(*this, [this] {
    RefillVideo();
    RefillAudio();
    RefillSubPic();
  });
  // The button needs only a track, while the selectors need a track and a track designer.
  if (mMakeVob) mMakeVob->setVisible(GetTrack() != nullptr);
}

// The list is set up for the track and the designer's time before the current stream is shown,
// because the stream is picked out of that list. Without a track or designer the selector lets go
// of its track and hides.
void CNewTrackDesignEditView::RefillVideo() {
  if (!mVideo) return;
  OTrack* track = GetTrack();
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (track && designer) {
    mVideo->SetTrack(track);
    mVideo->SetTime(designer->GetTime());
    mVideo->show();
    mVideo->ShowStream(designer->GetImageStream());
  } else {
    mVideo->SetTrack(nullptr);
    mVideo->hide();
  }
}

// Same order as RefillVideo, but the list comes straight from the track and does not depend on the
// time.
void CNewTrackDesignEditView::RefillAudio() {
  if (!mAudio) return;
  OTrack* track = GetTrack();
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (track && designer) {
    mAudio->SetStreamList(track->GetAudioStreamList());
    mAudio->show();
    mAudio->ShowStream(designer->GetAudioStream());
  } else {
    mAudio->SetStreamList(nullptr);
    mAudio->hide();
  }
}

void CNewTrackDesignEditView::RefillSubPic() {
  if (!mSubPic) return;
  OTrack* track = GetTrack();
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (track && designer) {
    mSubPic->SetStreamList(track->GetSubPicStreamList());
    mSubPic->show();
    mSubPic->ShowStream(designer->GetSubPicStream());
  } else {
    mSubPic->SetStreamList(nullptr);
    mSubPic->hide();
  }
}

// Moves the selection only and leaves the lists alone; it serves the messages that change a stream
// but not the list, and resets a selector after a choice.
void CNewTrackDesignEditView::ShowDesignerStreams(bool video, bool audio, bool subPic) {
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (!designer) return;
  if (video && mVideo) mVideo->ShowStream(designer->GetImageStream());
  if (audio && mAudio) mAudio->ShowStream(designer->GetAudioStream());
  if (subPic && mSubPic) mSubPic->ShowStream(designer->GetSubPicStream());
}

bool CNewTrackDesignEditView::ListenToMessage(int32_t message, void* parameter) {
  // A selector passes itself as the parameter, so the address tells which one spoke. The null test
  // keeps a message without a parameter from matching a selector that does not exist.
  if (parameter && parameter == static_cast<void*>(mVideo) && message == kMessageVideoStreamChosen) {
    VideoChosen();
    return true;
  }
  if (parameter && parameter == static_cast<void*>(mAudio) && message == kMessageAudioStreamChosen) {
    AudioChosen();
    return true;
  }
  if (parameter && parameter == static_cast<void*>(mSubPic) && message == kMessageSubPicStreamChosen) {
    SubPicChosen();
    return true;
  }
  // A list change refills the selector with the listener deaf, a stream change only moves its
  // selection, and a new track updates the whole view. The messages named here are not passed to
  // the base.
  switch (message) {
    case kMessageTrackDesignerTrackChanged:
      Update(parameter);
      return true;
    case kMessageTrackDesignerSceneChanged:
      // The scene at the new time may list other stories or angles.
      TrackViewQuietly(*this, [this] { RefillVideo(); });
      return true;
    case kMessageTrackDesignerImageStreamChanged:
      ShowDesignerStreams(true, false, false);
      return true;
    case kMessageTrackDesignerAudioStreamListChanged:
      TrackViewQuietly(*this, [this] { RefillAudio(); });
      return true;
    case kMessageTrackDesignerAudioStreamChanged:
      ShowDesignerStreams(false, true, false);
      return true;
    case kMessageTrackDesignerSubPicStreamListChanged:
      TrackViewQuietly(*this, [this] { RefillSubPic(); });
      return true;
    case kMessageTrackDesignerSubPicStreamChanged:
      ShowDesignerStreams(false, false, true);
      return true;
    default:
      return CNewPlainObjectEditView::ListenToMessage(message, parameter);
  }
}

// Reached only after ListenToMessage matched the sender with a selector that exists, so the
// selector is not tested again. The designer has the last word: its stream is shown afterwards,
// even where it kept another than the one chosen.
void CNewTrackDesignEditView::VideoChosen() {
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (!designer) return;
  if (const int32_t number = StreamNumberOf(mVideo->GetSelectedStream()); number >= 0)
    designer->SetAngleNumber(number);
  ShowDesignerStreams(true, false, false);
}

void CNewTrackDesignEditView::AudioChosen() {
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (!designer) return;
  if (const int32_t number = StreamNumberOf(mAudio->GetSelectedStream()); number >= 0)
    designer->SetAudioStreamNumber(uint32_t(number));
  ShowDesignerStreams(false, true, false);
}

// Works like the other two choices, with a test in between: a stream the display mode cannot show
// never reaches the designer.
void CNewTrackDesignEditView::SubPicChosen() {
  CNewTrackDesigner* designer = GetTrackDesigner();
  if (!designer) return;
  if (const int32_t number = StreamNumberOf(mSubPic->GetSelectedStream()); number >= 0) {
    if (!designer->IsSubPicStreamForDisplayMode(number)) {
      // The selector is back on the designer's stream before the error appears, so the refused
      // choice is not left showing behind it.
      TrackViewQuietly(*this, [this] { RefillSubPic(); });
      CMessageAction::Error(this, kTrackViewSubPicRefused, kMessageTargetSimulation);
    } else {
      designer->SetSubPicStreamNumber(uint32_t(number));
    }
  }
  ShowDesignerStreams(false, false, true);
}

void CNewTrackDesignEditView::MakeVobFile() {
  OTrack* track = GetTrack();
  if (!track) return;
  auto* task = new CMakeVobsThread(track);
  // Listening starts before the task runs, so its first report is not missed.
  task->AddListener(this);
  task->Execute();
}
