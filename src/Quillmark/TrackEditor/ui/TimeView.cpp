// The track editor's time views: see TimeView.h.
#include "TimeView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "DataShowView.h"
#include "SceneView.h"
#include "Scroller.h"
#include "TimeHeaderView.h"
#include "TimeLineEdits.h"
#include "TimeLineGeometry.h"
#include "TimeWrapper.h"
#include "TrackDisplays.h"
#include "TrackStreamContainerView.h"
#include "TrackViewRules.h"
#include "ViewUtils.h"
#include "ZuzObjectAccess.h"

#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "ooDataModelFaces.h"

namespace {

// Keeps the rows of a track display on one time scale and one left edge, and turns scrolling,
// zooming, commands and object changes into updates of those rows. Setters in CTimeView store a
// value and then call a virtual "Changed" hook, which CTrackTimeView overrides to reach its
// container and scene row too. Scrolling runs from the bar through OnHScroll and
// ApplyScrollPosition to the offset time, and so to each row's origin. Child views must exist
// before the first zoom is set, and their pointers are null again once they are removed.
constexpr int32_t kFollowedTrackClassId = kOTrackClassId;
constexpr uint32_t kAngleTypeId = 0x5AC04268;
constexpr uint32_t kSceneTimeId = 0xF0C015D7;
constexpr int32_t kSceneLineBottom = 999;

}  // namespace

// ---- CTimeView ------------------------------------------------------------------------

CTimeView::CTimeView(QWidget* parent) : CPlainWindow(parent) {}

// Virtual calls in a destructor do not reach derived overrides, so the call names this class's
// version. CTrackTimeView's destructor has already removed its own children by then.
CTimeView::~CTimeView() { CTimeView::RemoveChildWindows(); }

bool CTimeView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  if (!CPlainWindow::Create(rect, parent, id)) return false;
  // OnCreate is virtual, so a derived view builds its children here, after its window exists. It
  // cannot be done from the constructor, where the override would not run.
  return OnCreate();
}

bool CTimeView::OnCreate() {
  mHeader = CDataShowView::CreateDataShowView(this);
  CTimeHeaderView* scale = CTimeHeaderView::CreateTimeHeaderView(mHeader);
  scale->show();
  mHeader->SetTimeLine(scale);
  mHeader->setGeometry(0, 0, GetViewWidth(), mHeader->GetRowHeight());
  // The zoom is set after mHeader is assigned, because ScaleChanged passes the scale on only to a
  // header that exists.
  SetZoomIndex(trackview::kZoomIndexOnCreate);
  mHeader->show();
  return true;
}

void CTimeView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CTimeView::OnSize(int32_t cx, int32_t cy) { LayoutHeader(cx, cy); }

void CTimeView::OnDraw(QPainter* dc) {
  UViewUtils::FillRect(dc, rect(), kDrawFill, Color_Brush(51), Color_Brush(24));
}

void CTimeView::RemoveChildWindows() {
  CPlainWindow::RemoveChildWindows();
  delete mHeader;
  // The null pointer makes a second call harmless and lets the setters, which test mHeader, skip
  // the header.
  mHeader = nullptr;
}

// Whichever of the two times was set last decides the frame type of both: here the offset takes
// the start's type, and in OffsetTimeChanged the start takes the offset's. The virtual call then
// updates the rows.
void CTimeView::StartTimeChanged() {
  mOffsetTime.SetFrameType(mStartTime.GetFrameType());
  OffsetTimeChanged();
}

void CTimeView::OffsetTimeChanged() {
  mStartTime.SetFrameType(mOffsetTime.GetFrameType());
  // Here the offset alone is the origin. CTrackTimeView's override adds the start time to it.
  if (mHeader) mHeader->SetOrigin(mOffsetTime);
}

void CTimeView::SetStartTime(const CTimecode& time) {
  mStartTime = time;
  StartTimeChanged();
  RePaint(true);
}

void CTimeView::SetOffsetTime(const CTimecode& time) {
  mOffsetTime = time;
  OffsetTimeChanged();
  RePaint(true);
}

void CTimeView::SetZoomIndex(uint16_t index) {
  // An index past the table leaves both the zoom index and the scale as they were.
  if (index >= trackview::kZoomTable.size()) return;
  mZoomIndex = index;
  SetScale(trackview::kZoomTable[index]);
}

int32_t CTimeView::GetViewWidth() { return width(); }

void CTimeView::ZoomIn() {
  if (mZoomIndex < trackview::kZoomTable.size() - 1) SetZoomIndex(mZoomIndex + 1);
}

void CTimeView::ZoomOut() {
  // Without the test, 0 - 1 would turn into 65535 as a uint16_t, which SetZoomIndex ignores.
  if (mZoomIndex > 0) SetZoomIndex(mZoomIndex - 1);
}

void CTimeView::ResetLabelWidth() {
  mLabelWidth = 0;
  LabelWidthChanged();
}

void CTimeView::LabelWidthChanged() {
  if (mHeader) mHeader->SetLabelWidth(mLabelWidth);
}

uint16_t CTimeView::GetLabelWidth() { return mLabelWidth; }

// Stores the scale before the hook runs, since ScaleChanged reads it from mScale. The zoom index
// is not touched, so a caller that passes a scale from outside the table leaves the index at its
// former step.
void CTimeView::SetScale(double pixelsPerSecond) {
  mScale = pixelsPerSecond;
  ScaleChanged();
  UViewUtils::Refresh(this);
}

void CTimeView::ScaleChanged() {
  // GetScale is virtual: in CTrackTimeView it answers with the container's scale, so the container
  // must have been told before this runs.
  if (mHeader) mHeader->SetScale(GetScale());
}

double CTimeView::GetScale() { return mScale; }

void CTimeView::LayoutHeader(int32_t /*width*/, int32_t /*height*/) {
  if (!mHeader) return;
  mHeader->setGeometry(0, 0, GetViewWidth(), mHeader->GetRowHeight());
  mHeader->RePaint(true);
}

CTimecode CTimeView::XToTime(int32_t x) {
  return trackview::XToTime(x, mLabelWidth, GetScale(), mOffsetTime);
}

// ---- CTrackTimeView ----------------------------------------------------------------------

CTrackTimeView::CTrackTimeView(QWidget* parent) : CTimeView(parent) {
  mAccess = new CZuzObjectAccess();
  mOwnsAccess = true;
}

// Drops the followed track, the root object and the item list while the child views still exist,
// then deletes the views. The container was given the addresses of mSceneReferences and mSettings,
// so it has to go before those members are destroyed.
CTrackTimeView::~CTrackTimeView() {
  SetInterest(nullptr, kFollowedTrackClassId);
  SetRootObject(nullptr);
  ClearObjectList();
  CTrackTimeView::RemoveChildWindows();
}

bool CTrackTimeView::OnCreate() {
  // Children come first because the base OnCreate sets the initial zoom, which ScaleChanged must
  // pass to the container and the scene row. A container made later would miss it, and GetScale
  // would then report the container's own scale.
  CreateChildViews();
  return CTimeView::OnCreate();
}

void CTrackTimeView::CreateChildViews() {
  mScrollBar = new QScrollBar(Qt::Horizontal, this);
  mScrollBar->setObjectName(QString::number(kScrollBarId));
  mScrollBar->setGeometry(rect());
  // An empty range leaves nothing to scroll until SetTrack supplies one.
  mScrollBar->setRange(0, 0);
  // Maps Qt's slider actions to the codes that OnHScroll takes: 0 and 1 for single steps, 2 and 3
  // for pages, 6 and 7 for the ends. The scroll bar is the context object, so the connection ends
  // when the bar is deleted.
  QObject::connect(mScrollBar, &QAbstractSlider::actionTriggered, mScrollBar, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(0, 0);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        OnHScroll(1, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        OnHScroll(2, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(3, 0);
        break;
      case QAbstractSlider::SliderToMinimum:
        OnHScroll(6, 0);
        break;
      case QAbstractSlider::SliderToMaximum:
        OnHScroll(7, 0);
        break;
      default:
        return;  // thumb tracking: the view waits for the release
    }
    // Qt emits actionTriggered after moving the slider position by its own step but before
    // adopting it as the value. Writing mScrollPosition back makes the bar settle where the view's
    // own rule put it.
    mScrollBar->setSliderPosition(mScrollPosition);
  });
  // A drag reaches the view once, on release, as code 4 with the place where the thumb was left.
  QObject::connect(mScrollBar, &QAbstractSlider::sliderReleased, mScrollBar,
                   [this] { OnHScroll(4, mScrollBar->sliderPosition()); });
  mScrollBar->show();

  mScroller = CScroller::CreateView(this, false, true);
  mContainer = new CTrackStreamContainerView();
  mContainer->Create(QRect(0, 0, 320, 48), this, 0);
  // Messages from the container arrive in ListenToMessage, which is how a change in its stream
  // rows leads to a new scroll range.
  mContainer->AddListener(this);
  mContainer->show();
  mScroller->InstallView(mContainer);
  // The container gets the address of the vector, not a list of its own, so RebuildSceneReferences
  // refills this same vector in place.
  mContainer->SetSceneReferences(&mSceneReferences);
  mContainer->SetDisplaySettings(&mSettings);

  mSceneRow = CDataShowView::CreateDataShowView(this);
  CSceneView* scenes = CSceneView::CreateSceneView(mSceneRow);
  scenes->AddListener(this);
  scenes->show();
  mSceneRow->SetTimeLine(scenes);
  mSceneRow->show();
}

// Stacks header, stream rows, scene row and scroll bar from top to bottom. With cy 400 and both
// rows 40 high, the scroller starts at 39 and is 305 high, the scene row runs from 344 to 384 and
// the bar starts at 383. The header and the scroller thus share one pixel row, as do the scene row
// and the bar.
void CTrackTimeView::OnSize(int32_t cx, int32_t cy) {
  CTimeView::OnSize(cx, cy);
  const int32_t header = mHeader ? mHeader->GetRowHeight() : 40;
  const int32_t scene = mSceneRow ? mSceneRow->GetRowHeight() : 40;
  if (mScroller) mScroller->MoveWindow(0, header - 1, cx, cy - header - scene - 15, true);
  if (mSceneRow) {
    mSceneRow->setGeometry(0, cy - scene - 16, cx, scene);
    mSceneRow->RePaint(true);
  }
  if (mScrollBar) mScrollBar->setGeometry(0, cy - kScrollBarHeight, cx, kScrollBarHeight);
}

void CTrackTimeView::RePaintAll() {
  CTimeView::RePaintAll();
  if (mContainer) mContainer->RePaintAll();
  if (mSceneRow) mSceneRow->RePaintAll();
}

void CTrackTimeView::OnDraw(QPainter* dc) {
  CTimeView::OnDraw(dc);
  // A temporary geometry with the view's offset and scale places the scene lines, without going
  // through any row.
  CTimeLineGeometry geometry;
  geometry.SetOrigin(mOffsetTime);
  geometry.SetScale(GetScale());
  for (CSceneDisplay* display : mSceneReferences) {
    auto* scene = display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr;
    // A null display, or one whose object is not an OScene, is skipped.
    if (!scene) continue;
    const int32_t x = timeline::SceneLineX(geometry, scene);
    // A negative x means there is no line to draw for that scene.
    if (x >= 0) dc->drawLine(QPoint(x, 0), QPoint(x, kSceneLineBottom));
  }
}

void CTrackTimeView::RemoveChildWindows() {
  CTimeView::RemoveChildWindows();
  // The container is taken out of the scroller before it is deleted, so the scroller is not left
  // with a view that is gone.
  if (mScroller) mScroller->InstallView(nullptr);
  delete mContainer;
  mContainer = nullptr;
  delete mScroller;
  mScroller = nullptr;
  delete mSceneRow;
  mSceneRow = nullptr;
  delete mScrollBar;
  mScrollBar = nullptr;
}

void CTrackTimeView::OffsetTimeChanged() {
  // Both times need the same frame type before they are added below.
  mStartTime.SetFrameType(mOffsetTime.GetFrameType());
  // With a start of 00:10:00 and an offset of 00:00:25 the left edge is 00:10:25. The header,
  // stream rows and scene row all get this one value, which keeps ticks, plays and scenes aligned.
  const CTimecode leftEdge = mStartTime + mOffsetTime;
  if (mHeader) mHeader->SetOrigin(leftEdge);
  if (mContainer) mContainer->SetOrigin(leftEdge);
  if (mSceneRow) mSceneRow->SetOrigin(leftEdge);
}

void CTrackTimeView::LabelWidthChanged() {
  CTimeView::LabelWidthChanged();
  if (mContainer) mContainer->SetLabelWidth(mLabelWidth);
  if (mSceneRow) mSceneRow->SetLabelWidth(mLabelWidth);
}

void CTrackTimeView::ScaleChanged() {
  // The container goes first because GetScale reads the scale back from it. Told later, the header
  // would receive the previous scale.
  if (mContainer) mContainer->SetScale(mScale);
  CTimeView::ScaleChanged();
  if (mSceneRow) mSceneRow->SetScale(GetScale());
}

double CTrackTimeView::GetScale() { return mContainer ? mContainer->GetScale() : mScale; }

int32_t CTrackTimeView::TimeToX(const CTimecode& time) {
  // This changes the member, not a copy: after the call the offset time keeps the frame type of
  // the time that was asked about.
  mOffsetTime.SetFrameType(time.GetFrameType());
  CTimeLineGeometry geometry;
  geometry.SetOrigin(mOffsetTime);
  geometry.SetScale(GetScale());
  return geometry.TimeToX(time);
}

int32_t CTrackTimeView::TimeToX(const CTimecode& time, drop_nondrop_t dropType, const CTimecode& base) {
  if (dropType != kDropFrame) return TimeToX(time);
  // Only drop-frame requests are converted, on a copy because the argument is const; other types
  // go straight to the plain overload.
  CTimecode label(time);
  label.Nondrop2Drop(base);
  return TimeToX(label);
}

// ---- the track and scrolling ---------------------------------------------------------------

OTrack* CTrackTimeView::GetTrack() { return dynamic_cast<OTrack*>(GetRootObject()); }

void CTrackTimeView::SetTrack(OTrack* track) {
  // Setting the same track again changes nothing, so the scroll position survives.
  if (track == GetTrack()) return;
  mScrollMinimum = mScrollMaximum = mScrollPosition = 0;
  SetRootObject(track);
  // The container and the scene row get the track before UpdateScrollRange runs, as that takes the
  // current left edge from the container.
  if (mContainer) mContainer->SetTrack(track);
  if (auto* scenes = mSceneRow ? dynamic_cast<CSceneView*>(mSceneRow->GetTimeLine()) : nullptr)
    scenes->SetTrack(track);
  SetInterest(track, kFollowedTrackClassId);
  if (!track)
    SetStartTime(CTimecode());
  else
    UpdateScrollRange(true);
  // Sends the current scale through the rows again, now that they show the new track.
  SetScale(mScale);
}

void CTrackTimeView::SetScrollBar() {
  if (!mScrollBar) return;
  // Signals are off so that changes made by the view do not come out of the bar as if the user had
  // made them.
  mScrollBar->blockSignals(true);
  // The range is set before the value because Qt clamps a value to the current range: with an old
  // range of 0 to 20, a position of 50 would be cut to 20.
  mScrollBar->setRange(mScrollMinimum, mScrollMaximum);
  mScrollBar->setValue(mScrollPosition);
  mScrollBar->blockSignals(false);
}

// Recomputes the scrolling limits from the track and then moves the rows to match. With no track
// it changes nothing.
void CTrackTimeView::UpdateScrollRange(bool toTrackStart) {
  OTrack* track = GetTrack();
  if (!track) return;
  // The left edge is read before SetStartTime moves it, so that a call with toTrackStart false can
  // keep the view where it is.
  const CTimecode leftEdge = mContainer ? mContainer->GetOrigin() : mStartTime + mOffsetTime;
  const trackview::SScrollRange range = trackview::TrackScrollRange(track, toTrackStart, leftEdge);
  SetStartTime(range.start);
  mScrollMinimum = range.minimum;
  mScrollMaximum = range.maximum;
  mScrollPosition = range.position;
  SetScrollBar();
  // Runs last because it derives the offset from the minimum and position stored just above.
  ApplyScrollPosition();
}

void CTrackTimeView::ApplyScrollPosition() {
  OTrack* track = GetTrack();
  const frame_type_t type = track ? track->GetEndTime().GetFrameType() : mOffsetTime.GetFrameType();
  // The offset counts from the minimum, not from zero: with minimum 2 and position 14 it is 12
  // units of five seconds, or one minute.
  SetOffsetTime(trackview::ScrollUnitsToTime(mScrollPosition - mScrollMinimum, type));
}

void CTrackTimeView::OnHScroll(int32_t code, int32_t thumbPosition) {
  const int32_t position =
      trackview::ScrolledPosition(code, thumbPosition, mScrollPosition, mScrollMinimum, mScrollMaximum);
  // At the end of the range a further step gives the same position, so there is no needless
  // repaint.
  if (position == mScrollPosition) return;
  mScrollPosition = position;
  SetScrollBar();
  ApplyScrollPosition();
}

// Rebuilds the whole list from the interface's items, which are numbered from 1 up to and
// including GetItemCount(). References that are not scene displays are left out.
void CTrackTimeView::RebuildSceneReferences() {
  mSceneReferences.clear();
  for (int32_t i = 1; i <= GetItemCount(); ++i)
    if (auto* display = dynamic_cast<CSceneDisplay*>(GetObjectReference(i)))
      mSceneReferences.push_back(display);
}

// ---- the object interface ------------------------------------------------------------------

CPropertyObject* CTrackTimeView::GetDataList(CPropertyObject* object) {
  auto* data = dynamic_cast<ooObj*>(object);
  if (data && data->IsInstanceOf(kOTrackClassId))
    if (auto* track = dynamic_cast<OTrack*>(data)) return track->GetSceneList();
  return nullptr;
}

void CTrackTimeView::ClearObjectListItem(int32_t index, bool remove, bool wasSelected) {
  // The base class changes its item list first; the rebuild then reads the result, so
  // mSceneReferences does not go on holding pointers to entries that have left it.
  CDirectObjectInterface::ClearObjectListItem(index, remove, wasSelected);
  RebuildSceneReferences();
  if (remove) RePaintAll();
}

void CTrackTimeView::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  CDirectObjectInterface::CreateObjectListItem(object, position);
  RebuildSceneReferences();
  RePaintAll();
}

CObjectReference* CTrackTimeView::CreateObjectReference(CPropertyObject* /*object*/) {
  // Items must be CSceneDisplays, since RebuildSceneReferences picks out that type alone.
  return new CSceneDisplay(this);
}

void CTrackTimeView::RefreshObjectReference(CObjectInterfaceReference* reference) {
  auto* display = dynamic_cast<CSimpleObjectDisplay*>(reference);
  // Repaints only when JustGetImage returns true.
  if (display && display->JustGetImage()) RePaintAll();
}

// Chooses how much to refresh for a changed value: angle changes reload the dependent rows,
// selection repaints just the scene row, and a scene's time repaints everything because its line
// crosses the whole view. Other ids go to the base class.
bool CTrackTimeView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  switch (id) {
    case kAngleTypeId:
      if (mContainer) mContainer->ReloadAngleDependentRows();
      return true;
    case kooMessageSelected:
    case kooMessageDeselected:
      if (mSceneRow) mSceneRow->RePaintAll();
      return true;
    case kSceneTimeId:
      RePaintAll();
      return true;
    default:
      return CDirectObjectInterface::SetItemValue(object, id, value1, value2);
  }
}

// ---- commands ------------------------------------------------------------------------------

void CTrackTimeView::DoCommand(uint32_t id) {
  using namespace trackview;
  OTrack* shown = mContainer ? mContainer->GetTrack() : nullptr;
  CTimecode time;
  switch (id) {
    case kCmdImportSubtitle:
      if (mContainer) mContainer->ImportSubtitle();
      break;
    case kCmdNewAngle:
      if (shown) shown->CreateAngle();
      break;
    case kCmdNewAudioStream:
      if (shown) shown->CreateAudioStream();
      break;
    case kCmdNewHighlight:
      // GetTime fills in the time, and nothing is created when it fails. The same holds for a new
      // scene.
      if (OTrack* track = GetTrack(); track && mContainer && GetTime(track, time, false))
        mContainer->NewHighlight(time);
      break;
    case kCmdNewScene:
      if (OTrack* track = GetTrack(); track && GetTime(track, time, false))
        if (track->CreateScene(time, true)) ooObj::CommitDatabase(track->GetDatabase());
      break;
    case kCmdNewSubpictureStream:
      if (shown) shown->CreateSubPicStream();
      break;
    case kCmdNewStory:
      if (shown) shown->CreateStory();
      break;
    case kCmdShowAngles:
      // The Show commands flip flags in mSettings, the object whose address the container was
      // given.
      mSettings.SetShowAngles(!mSettings.GetShowAngles());
      break;
    case kCmdShowAudioStreams:
      mSettings.SetShowAudioStreams(!mSettings.GetShowAudioStreams());
      break;
    case kCmdShowHighlightStreams:
      mSettings.SetShowHighlightStreams(!mSettings.GetShowHighlightStreams());
      break;
    case kCmdShowMainStream:
      mSettings.SetShowMainStream(!mSettings.GetShowMainStream());
      break;
    case kCmdShowStories:
      mSettings.SetShowStories(!mSettings.GetShowStories());
      break;
    case kCmdShowSubpictureStreams:
      mSettings.SetShowSubPictureStreams(!mSettings.GetShowSubPictureStreams());
      break;
    case kCmdZoomIn:
      ZoomIn();
      break;
    case kCmdZoomOut:
      ZoomOut();
      break;
    case kCmdAlignHighlight:
      if (mContainer) mContainer->AlignHighlight();
      break;
    case kCmdImportChapter:
      if (mContainer) mContainer->ImportChapter();
      break;
    default:
      break;
  }
}

// Answers from GetTrack() alone, which is null when no track is set; the CanAdd rules are handed
// that null. DoCommand does not ask here first, so callers that want the rule applied must do so.
bool CTrackTimeView::IsCommandEnabled(uint32_t id) {
  using namespace trackview;
  OTrack* track = GetTrack();
  switch (id) {
    case kCmdImportSubtitle:
      return CanImportSubtitle(track);
    case kCmdNewAngle:
      return CanAddAngle(track);
    case kCmdNewAudioStream:
      return CanAddAudioStream(track);
    case kCmdNewHighlight:
      return CanAddHighlight(track);
    case kCmdNewScene:
      return CanAddScene(track);
    case kCmdNewSubpictureStream:
      return CanAddSubPicStream(track);
    case kCmdAlignHighlight:
      return CanAlignHighlight(track);
    case kCmdShowAngles:
    case kCmdShowAudioStreams:
    case kCmdShowHighlightStreams:
    case kCmdShowMainStream:
    case kCmdShowStories:
    case kCmdShowSubpictureStreams:
      return true;
    // At either end of the zoom table the zoom that way could do nothing.
    case kCmdZoomIn:
      return mZoomIndex < trackview::kZoomTable.size() - 1;
    case kCmdZoomOut:
      return mZoomIndex > 0;
    default:
      return false;  // New Story and Import Chapter among them
  }
}

// Reports the same mSettings flags that DoCommand flips, so a check mark follows the setting.
// Commands that are not toggles are never checked.
bool CTrackTimeView::IsCommandChecked(uint32_t id) {
  using namespace trackview;
  switch (id) {
    case kCmdShowAngles:
      return mSettings.GetShowAngles();
    case kCmdShowAudioStreams:
      return mSettings.GetShowAudioStreams();
    case kCmdShowHighlightStreams:
      return mSettings.GetShowHighlightStreams();
    case kCmdShowMainStream:
      return mSettings.GetShowMainStream();
    case kCmdShowStories:
      return mSettings.GetShowStories();
    case kCmdShowSubpictureStreams:
      return mSettings.GetShowSubPictureStreams();
    default:
      return false;
  }
}

// ---- messages ------------------------------------------------------------------------------

bool CTrackTimeView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageStreamRowsChanged) {
    // Rows were added or removed, so the range is worked out again with false, which keeps the
    // left edge instead of jumping to the track's start.
    UpdateScrollRange(false);
    return true;
  }
  // Two base classes handle messages, so the call names which one: the followed time goes to
  // CTimeInterest and the rest to the object interface.
  if (message == kMessageFollowedTimeChanged) return CTimeInterest::ListenToMessage(message, parameter);
  return CDirectObjectInterface::ListenToMessage(message, parameter);
}

bool CTrackTimeView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // The object interface has the first chance; LResponder sees the message only if that returned
  // false.
  if (CDirectObjectInterface::Respond(message, notifier, value1, value2)) return true;
  return LResponder::Respond(message, notifier, value1, value2);
}
