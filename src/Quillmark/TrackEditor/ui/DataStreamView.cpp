// The track editor's stream rows: see DataStreamView.h.
#include "DataStreamView.h"

#include <QContextMenuEvent>
#include <QPainter>

#include <algorithm>

#include "DragIndicator.h"
#include "Image.h"
#include "ObjectMenu.h"
#include "ObjectMenuWindow.h"
#include "ObjectQt.h"
#include "TimeLineEdits.h"
#include "TrackDisplays.h"
#include "ViewUtils.h"
#include "ZuzObjectAccess.h"

#include "OScene.h"

#include "ODataStream.h"
#include "OElement.h"
#include "OPlayReference.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

constexpr int32_t kRowPlayClassId = 130;
constexpr Color_Brush kRowFrameSecondColor = kColorBlack;
// The drags a play takes: its edges (trims) and its body (a move).
constexpr int32_t kRowTrimAndMoveMask = kDragLeft | kDragRight | kDragMove;

SViewPoint ToViewPoint(QPoint p) { return {p.x(), p.y()}; }

// An object must pass both the class id test and the cast, so a selected scene or a null gives
// null and callers can filter with a plain test.
OPlayReference* PlayOf(CPropertyObject* object) {
  auto* data = dynamic_cast<ooObj*>(object);
  return data && data->IsInstanceOf(kRowPlayClassId) ? dynamic_cast<OPlayReference*>(data) : nullptr;
}

// Every selected play, wherever it lies.
std::vector<OPlayReference*> AllSelectedPlays() {
  std::vector<OPlayReference*> plays;
  ooObjectSelect* selection = ooObjectSelect::Get();
  // Without a selection object the count is 0 and the list stays empty. The count is read once, so
  // the loop body must not change the selection.
  for (int32_t i = 0, count = selection ? selection->GetCount() : 0; i < count; ++i)
    if (OPlayReference* play = PlayOf(selection->GetObjectAt(i))) plays.push_back(play);
  return plays;
}

}  // namespace

// ---- CDataStreamView --------------------------------------------------------------

CDataStreamView::CDataStreamView(QWidget* parent) : CTimeLineView(parent) {
  // The object interface owns the access and deletes it last.
  mAccess = new CZuzObjectAccess();
  mOwnsAccess = true;
  // The background is framed (in black) as well as filled.
  SetBackground(kColorWhite, kDrawFramed16);
  // Qt delivers drag and drop events only to widgets that accept drops, so the drop methods below
  // depend on this.
  setAcceptDrops(true);
}

CDataStreamView::~CDataStreamView() {
  // The rubber band was made with this view, so it goes first; the stream is then let go and the
  // object list emptied while this class's overrides can still run.
  mRubberBand.reset();
  SetStream(nullptr);
  ClearObjectList();
}

bool CDataStreamView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  if (!CTimeLineView::Create(rect, parent, id)) return false;
  // Registered only once the window exists; a failed creation returns before this.
  Register(this);
  return true;
}

void CDataStreamView::OnDraw(QPainter* dc) {
  CTimeLineView::OnDraw(dc);
  // Drawn last so that the selected frame lies over everything the base class has painted.
  DrawSelectionFrame(dc);
}

void CDataStreamView::DrawFrame(QPainter* dc) {
  const QRect client = GetViewRect();
  UViewUtils::FrameObject(dc, client, false);
  UViewUtils::FrameObject(dc, QRect(client.left(), client.top(), client.width(), GetItemHeight()), false);
}

// Uses the same two rectangles as DrawFrame, the whole row and its top band of item height, so the
// selected frame covers the plain one exactly. Change both methods together.
void CDataStreamView::DrawSelectionFrame(QPainter* dc) {
  ODataStream* stream = GetStream();
  if (!stream || !stream->IsSelected()) return;
  const QRect client = GetViewRect();
  UViewUtils::FrameObject(dc, client, true);
  UViewUtils::FrameObject(dc, QRect(client.left(), client.top(), client.width(), GetItemHeight()), true);
}

void CDataStreamView::DrawContents(QPainter* dc) {
  const std::vector<OPlayReference*> drawn = timeline::PlaysToDraw(mGeometry, GetStream(), GetRowWidth());
  for (OPlayReference* play : drawn) {
    TZuzSwizzler<OPlayReference> held(play);
    // A play without an entry in the object list is still drawn, only without a picture.
    CObjectReference* item = GetObjectReference(GetObjectIndex(play));
    DrawPlayItem(dc, play, item ? GetItemImage(item) : nullptr, play->IsSelected());
  }
}

// The text comes from the play's data object, not from the play itself; a row that wants another
// text or picture can override this and call DrawPlay with its own.
void CDataStreamView::DrawPlayItem(QPainter* dc, OPlayReference* play, CImage* image, bool selected) {
  DrawPlay(dc, play, play ? play->GetData() : nullptr, image, selected);
}

void CDataStreamView::DrawPlay(QPainter* dc, OPlayReference* play, ooObj* textObject, CImage* image,
                               bool selected) {
  // The painting order matters: the fill comes first, then the picture, the data extent's frame,
  // the play's frame and the text, each over what came before.
  const QRect r = GetPlayRect(play);
  UViewUtils::FillRect(dc, r, kDrawFill, GetPlayBrush(play), kRowFrameSecondColor);
  // A play whose left edge lies left of the view, at -30 say, shows no picture at all rather than
  // a cut one.
  if (image && r.left() >= 0) {
    dc->save();
    // The clip keeps a wide picture inside its play: one 80 pixels wide in a play of 30 shows its
    // first 30 columns. It is undone before the frames and the text, which must not be cut to the
    // picture's height.
    dc->setClipRect(QRect(r.left(), r.top(), r.width(), int(image->GetImageHeight())), Qt::IntersectClip);
    image->Draw(dc, r.left(), r.top(), 1.0);
    dc->restore();
  }
  if (ShowsDataExtent()) UViewUtils::FrameObject(dc, GetPlayDataRect(play), selected);
  UViewUtils::FrameObject(dc, r, selected);
  if (textObject)
    dc->drawText(QPoint(r.left() + 2, r.top() + 2 + dc->fontMetrics().ascent()),
                 ToQString(GetItemText(textObject)));
}

// The bar's place comes straight from the play's start to video and its duration, with the play's
// own drop type and origin, and not from GetPlayRect, so WholeRowWidth has no effect on it.
void CDataStreamView::DrawPlayBar(QPainter* dc, OPlayReference* play, bool selected) {
  if (!play) return;
  const CTimecode start = play->GetStartTimeToVideo();
  const QRect r = GetTimeRect(start, start + play->GetDuration(), play->GetDropType(), play->GetDropOrigin());
  UViewUtils::FillRect(dc, r, kDrawFill, GetPlayBrush(play), kRowFrameSecondColor);
  UViewUtils::FrameObject(dc, r, selected);
}

QRect CDataStreamView::GetPlayRect(OPlayReference* play) {
  return ToQRect(timeline::PlayRect(mGeometry, play, WholeRowWidth()));
}

QRect CDataStreamView::GetPlayDataRect(OPlayReference* play) {
  return ToQRect(timeline::PlayDataRect(mGeometry, play, WholeRowWidth()));
}

// CTrackDataStreamView answers the row's width instead. The value goes into both the play and the
// data rectangles, so drawing, hit tests and tool tips all follow an override.
int32_t CDataStreamView::WholeRowWidth() { return -1; }

CImage* CDataStreamView::GetItemImage(CObjectReference* item) {
  auto* display = dynamic_cast<CSimpleObjectDisplay*>(item);
  return display ? display->GetImage() : nullptr;
}

bool CDataStreamView::ShowsDataExtent() { return true; }

// Only an OElement has a name to show; for another object, or null, the text is empty.
MString CDataStreamView::GetItemText(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  if (!element) return MString();
  char16_t name[256] = {};
  return MString(element->GetName(name));
}

// One brush for every play; an override that looks at the play changes both DrawPlay and
// DrawPlayBar.
Color_Brush CDataStreamView::GetPlayBrush(OPlayReference* /*play*/) { return GetItemBrush(); }

void CDataStreamView::OnPlayDoubleClick(OPlayReference* /*play*/) {}

// An override that answers false leaves the play with a move only, as MouseDownDragSelf then
// offers no edges.
bool CDataStreamView::CanTrimPlay(OPlayReference* /*play*/) { return true; }

// The new time applies to the stream's selected plays, and the change is committed only when the
// trim answers true.
void CDataStreamView::TrimSelectedStart(const CTimecode& time) {
  if (timeline::TrimSelectedStart(GetStream(), time)) CommitStream();
}

void CDataStreamView::TrimSelectedEnd(const CTimecode& time) {
  if (timeline::TrimSelectedEnd(GetStream(), time)) CommitStream();
}

void CDataStreamView::SelectPlay(OPlayReference* play) {
  if (play) play->Select();
}

void CDataStreamView::SelectPlaysInRange(const CTimecode& start, const CTimecode& end) {
  timeline::SelectPlaysInRange(GetStream(), start, end);
}

OPlayReference* CDataStreamView::FindPlayAt(QPoint point) {
  // Where rectangles overlap, the first play in the order of PlaysOf wins, which need not be the
  // one drawn on top.
  for (OPlayReference* play : timeline::PlaysOf(GetStream()))
    if (GetPlayRect(play).contains(point)) return play;
  return nullptr;
}

bool CDataStreamView::GetSelectedTimeRange(CTimecode& start, CTimecode& end) {
  return timeline::GetSelectedTimeRange(GetStream(), start, end);
}

// The stream is the object interface's root object and is stored nowhere else, so GetStream casts
// the root back and gives null when there is none.
void CDataStreamView::SetStream(ODataStream* stream) { SetRootObject(stream); }

ODataStream* CDataStreamView::GetStream() { return dynamic_cast<ODataStream*>(GetRootObject()); }

void CDataStreamView::CommitStream() {
  if (CObjectAccess* access = GetObjectAccess()) access->CommitChanges(GetStream());
}

// ---- the mouse ----------------------------------------------------------------------

int32_t CDataStreamView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  OPlayReference* play = FindPlayAt(point);
  // Zero means that no drag is possible here; CTrackDataStreamView relies on it to try its scenes
  // next.
  if (!play) return 0;
  // A play that is already selected keeps the whole selection, so several plays can be dragged
  // together. Without `start` the selection is left as it is.
  if (start && !play->IsSelected()) SelectPlay(play);
  CTimecode first;
  CTimecode last;
  if (!GetSelectedTimeRange(first, last)) return 0;
  // The rectangle covers the selected time range and not just the play that was hit, in line with
  // the trims, which act on the selection.
  rect = GetTimeRect(first, last, play->GetDropType(), play->GetDropOrigin());
  return BeginDragging(point, rect, CanTrimPlay(play) ? kRowTrimAndMoveMask : kDragMove);
}

void CDataStreamView::MouseDownWithControl(QPoint point) {
  const SViewPoint at = ToViewPoint(point);
  // The band starts as an empty rectangle at the pressed point, and only its bottom right corner
  // may be dragged, so the pressed point stays fixed.
  SetOrigRect({at.x, at.y, at.x, at.y});
  SetOrigPoint(at);
  SetDragType(0);
  SetAllowDrag(kDragBottomRight);
  StartDrag();
  // The visible band is made only if the drag really started; the move and release handlers test
  // the same state.
  if (CDragSpace::IsDragging()) mRubberBand = std::make_unique<CDragRect>(this, QRect(point, point), point);
}

void CDataStreamView::MouseMoveWithControl(QPoint point) {
  if (!CDragSpace::IsDragging()) return;
  CDragSpace::DragPoint(ToViewPoint(point));
  if (mRubberBand) mRubberBand->SetRect(ToQRect(CDragSpace::GetCurrentRect()), false);
}

void CDataStreamView::MouseUpWithControl(QPoint point) {
  if (!CDragSpace::IsDragging()) return;
  // The release point is fed in before the rectangle is read, since the mouse may have moved after
  // the last move event.
  CDragSpace::DragPoint(ToViewPoint(point));
  const SViewRect band = CDragSpace::GetCurrentRect();
  ODataStream* stream = GetStream();
  if (stream) {
    const drop_nondrop_t drop = stream->GetDropType();
    const CTimecode base = stream->GetDropOrigin();
    // The minimum and maximum put the two ends in order for a drag to the left: pressed at 300 and
    // released at 120, the range runs from 120 to 300. The band's height plays no part.
    SelectPlaysInRange(XToTime(std::min(band.left, band.right), drop, base),
                       XToTime(std::max(band.left, band.right), drop, base));
  }
  // The drag ends and the band goes even when there is no stream to select in.
  CDragSpace::StopDrag();
  mRubberBand.reset();
  RePaintAll();
}

void CDataStreamView::MouseDownWithShift(QPoint point) {
  if (OPlayReference* play = FindPlayAt(point)) {
    // Shift toggles the one play and leaves the rest of the selection alone.
    if (play->IsSelected())
      play->Deselect();
    else
      play->ExtendSelection();
  }
  // The base class sees the press whether or not a play was hit.
  CTimeLineView::MouseDownWithShift(point);
}

void CDataStreamView::MouseUpSelf(QPoint point) {
  if (OPlayReference* play = FindPlayAt(point))
    SelectPlay(play);
  else if (ODataStream* stream = GetStream())
    stream->Select();
}

void CDataStreamView::MouseDoubleClick(QPoint point) {
  if (OPlayReference* play = FindPlayAt(point)) OnPlayDoubleClick(play);
}

void CDataStreamView::MouseUpDragSelf(QPoint point, const QRect& /*rect*/) {
  ODataStream* stream = GetStream();
  if (!stream) return;
  const drop_nondrop_t drop = stream->GetDropType();
  const CTimecode base = stream->GetDropOrigin();
  switch (GetDragType()) {
    case kDragLeft:
      // A release left of the view counts as its left edge: x = -15 becomes 0, so the start is
      // never trimmed to a time before the one shown there.
      TrimSelectedStart(XToTime(std::max(point.x(), 0), drop, base));
      break;
    case kDragRight:
      TrimSelectedEnd(XToTime(point.x(), drop, base));
      break;
    case kDragMove:
      EndMove(point);
      break;
    default:
      break;
  }
}

void CDataStreamView::EndMove(QPoint point) {
  // The distance runs from the pressed point: pressed at 200 and released at 260, the plays move
  // by 60 pixels. It applies to every selected play, including those in other streams.
  const int32_t dx = point.x() - CDragSpace::GetOrigPoint().x;
  if (timeline::MovePlays(mGeometry, AllSelectedPlays(), dx)) CommitStream();
}

bool CDataStreamView::GetToolTipText(QPoint point, QString& text, QRect& rect) {
  OPlayReference* play = FindPlayAt(point);
  // On false, neither the text nor the rectangle has been touched.
  if (!play) return false;
  rect = GetPlayRect(play);
  text = ToQString(play->GetQuickDescription(0));
  return true;
}

// ---- the object interface ----------------------------------------------------------

int32_t CDataStreamView::SetSelectedObject(CPropertyObject* object) {
  // The base class updates its state first, so that the repaint shows the new selection; the three
  // overrides below keep the same order.
  const int32_t index = CDirectObjectInterface::SetSelectedObject(object);
  RePaintAll();
  return index;
}

void CDataStreamView::DeSelect(CPropertyObject* object) {
  CDirectObjectInterface::DeSelect(object);
  RePaintAll();
}

void CDataStreamView::ClearObjectListItem(int32_t index, bool remove, bool wasSelected) {
  CDirectObjectInterface::ClearObjectListItem(index, remove, wasSelected);
  RePaintAll();
}

void CDataStreamView::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  CDirectObjectInterface::CreateObjectListItem(object, position);
  RePaintAll();
}

CObjectReference* CDataStreamView::CreateObjectReference(CPropertyObject* /*object*/) {
  return new CReferenceDisplay(this);
}

void CDataStreamView::RefreshObjectReference(CObjectInterfaceReference* reference) {
  auto* display = dynamic_cast<CSimpleObjectDisplay*>(reference);
  // Repaints only when the display reports a picture through JustGetImage, so other refreshes cost
  // no redraw.
  if (display && display->JustGetImage()) RePaintAll();
}

bool CDataStreamView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  switch (id) {
    case kOPlayResolutionId:
    case kOPlayDropTypeId:
    case kOPlayStartTimeId:
    case kOPlayDurationId:
    case kOPlayStartTimeToVideoId:
      RePaintAll();
      // A change to a play's timing is also passed on to this view's listeners, with the view as
      // the parameter, since it can matter outside this row.
      CTimeLineView::BroadcastMessage(kMessagePlayTimingChanged, this);
      break;
    case kooMessageSelected:
      // Lifts this widget above its siblings, so that the row with the selection is not covered
      // where they overlap.
      raise();
      RePaintAll();
      break;
    case kooMessageDeselected:
      RePaintAll();
      break;
    default:
      break;
  }
  // Every id goes on to the base class, whether or not it was handled above.
  return CDirectObjectInterface::SetItemValue(object, id, value1, value2);
}

CPropertyObject* CDataStreamView::GetMenuObject(void* /*window*/, const SMenuPoint& point) {
  // The menu's point is in screen coordinates; it is mapped to the widget and then to logical
  // coordinates, the ones play rectangles use. Away from the plays the answer is null.
  return FindPlayAt(PhysicalToLogicalPoint(mapFromGlobal(QPoint(point.x, point.y))));
}

void CDataStreamView::TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) {
  if (menu && window) ShowObjectMenu(*menu, static_cast<QWidget*>(window), QPoint(point.x, point.y));
}

void CDataStreamView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus();
  // The position is passed on in screen coordinates because GetMenuObject does the mapping itself.
  RunObjectMenu(static_cast<QWidget*>(this), SMenuPoint{event->globalPos().x(), event->globalPos().y()},
                nullptr);
}

// ---- drops -----------------------------------------------------------------------

void CDataStreamView::ReflectDropOver(QPoint& point) { mDropPoint = point; }

// Works from the last point that ReflectDropOver stored, still in widget coordinates. The stream
// is used without a test, so callers must have checked that there is one.
CTimecode CDataStreamView::DropTime() {
  ODataStream* stream = GetStream();
  return XToTime(PhysicalToLogicalPoint(mDropPoint).x(), stream->GetDropType(), stream->GetDropOrigin());
}

ObjectOperation CDataStreamView::WillAcceptClass(int32_t classId) {
  ODataStream* stream = GetStream();
  if (!stream) return kObjectOperationNone;
  CTimecode time = DropTime();
  // The answer depends on the place as well as the class: the stream is asked about the time under
  // the pointer, so it can change as the drag moves.
  return stream->AcceptsData(classId, 0, time) ? kObjectOperationCopy : kObjectOperationNone;
}

bool CDataStreamView::AcceptObject(int32_t classId, int32_t objectId) {
  TZuzSwizzler<ODataStream> stream(GetStream());
  if (!stream) return false;
  setFocus();
  // The drop lands at the time of the last stored point, the same one WillAcceptClass asks about,
  // and is committed at once.
  stream->DropData(classId, objectId, DropTime());
  CommitStream();
  return true;
}

// ---- CTrackDataStreamView -----------------------------------------------------------

CTrackDataStreamView::CTrackDataStreamView(QWidget* parent) : CDataStreamView(parent) {}

CTrackDataStreamView::~CTrackDataStreamView() = default;

OScene* CTrackDataStreamView::GetHeldScene() const { return mHeldScene.Get(); }

int32_t CTrackDataStreamView::WholeRowWidth() { return GetRowWidth(); }

std::vector<OScene*> CTrackDataStreamView::Scenes() const {
  std::vector<OScene*> scenes;
  // Without a scene list the result is empty. Displays that hold no scene are skipped, so
  // positions here need not match those in mScenes.
  if (!mScenes) return scenes;
  for (CSceneDisplay* display : *mScenes)
    if (auto* scene = display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr)
      scenes.push_back(scene);
  return scenes;
}

void CTrackDataStreamView::DrawContents(QPainter* dc) {
  CDataStreamView::DrawContents(dc);
  // The lines come after the plays, so a play's fill cannot hide them.
  DrawSceneLines(dc);
}

void CTrackDataStreamView::DrawSceneLines(QPainter* dc) {
  if (!mScenes) return;
  for (CSceneDisplay* display : *mScenes) DrawSceneLine(dc, display);
}

void CTrackDataStreamView::DrawSceneLine(QPainter* dc, CSceneDisplay* display) {
  auto* scene = display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr;
  if (!scene) return;
  const int32_t x = timeline::SceneLineX(mGeometry, scene);
  // A negative x means no line is drawn; otherwise it runs down the row's total height.
  if (x >= 0) UViewUtils::Line(dc, QPoint(x, 0), QPoint(x, GetTotalHeight()), kRowFrameSecondColor);
}

OScene* CTrackDataStreamView::FindSceneAtX(int32_t x, bool select) {
  if (select) {
    // All scenes are deselected before the search, so a press that finds none still clears the
    // scene selection.
    for (OScene* scene : Scenes()) scene->Deselect();
  }
  OScene* found = timeline::FindSceneAtX(mGeometry, Scenes(), x);
  if (found && select) found->Select();
  return found;
}

int32_t CTrackDataStreamView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  const int32_t kind = CDataStreamView::MouseDownDragSelf(point, rect, start);
  // Plays come first: a scene is tried only when the play handling gave 0, and only at a real
  // start, so a scene line over a draggable play cannot be grabbed there.
  if (kind == 0 && start) return SceneMouseDownDrag(point, rect, start);
  return kind;
}

int32_t CTrackDataStreamView::SceneMouseDownDrag(QPoint point, QRect& rect, bool start) {
  mHeldScene = FindSceneAtX(point.x(), start);
  int32_t kind = 0;
  if (OScene* scene = mHeldScene.Get()) kind = BeginSceneDrag(scene, point, rect);
  // The scene stays held only while a drag of it is under way. One left behind would make
  // EndSceneDrag claim the end of a later drag of a play.
  if (kind == 0 || !start) mHeldScene = nullptr;
  return kind;
}

int32_t CTrackDataStreamView::BeginSceneDrag(OScene* scene, QPoint point, QRect& rect) {
  const CTimecode time = scene->GetSceneTime();
  // The rectangle runs from time zero to the scene, so its right edge is the scene's line and the
  // only edge offered for dragging. A scene at 5 seconds gives 0 to 5; the zero takes the scene's
  // frame type so both ends count alike.
  rect = GetTimeRect(CTimecode(0, 0, 0, 0, time.GetFrameType()), time);
  return BeginDragging(point, rect, kDragRight);
}

bool CTrackDataStreamView::EndSceneDrag(QPoint point) {
  // A local copy, because the member is cleared before the method returns.
  TZuzSwizzler<OScene> scene = mHeldScene;
  if (!scene) return false;
  // The drag type has to be read before StopDrag below ends the drag.
  if (GetDragType() == kDragRight) {
    const int32_t dx = point.x() - CDragSpace::GetOrigPoint().x;
    if (timeline::MoveScene(mGeometry, scene.Get(), dx)) CommitStream();
  }
  mHeldScene = nullptr;
  StopDrag();
  // True means that a scene was held, even if it did not move, so the caller leaves the plays
  // alone.
  return true;
}

void CTrackDataStreamView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  // The scene has to be tried first: its drag is a kDragRight as well, which the base class would
  // take as a trim of the selected plays' end.
  if (!EndSceneDrag(point)) CDataStreamView::MouseUpDragSelf(point, rect);
}
