// The track editor's scene row: see SceneView.h.
#include "SceneView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>

#include "Image.h"
#include "ObjectMenuWindow.h"
#include "ObjectQt.h"
#include "PlayChangeHook.h"
#include "QuillmarkDragDrop.h"
#include "TimeLineEdits.h"
#include "TimeWrapper.h"
#include "TrackDisplays.h"
#include "ViewUtils.h"
#include "ZuzObjectAccess.h"

#include "OScene.h"
#include "OTimecode.h"
#include "OTrack.h"
#include "ooObj.h"

namespace {

// Used both when registering interest in the track's time and when checking that an object is a
// track before its scene list is read.
constexpr int32_t kSceneTrackClassId = 182;
constexpr int32_t kSceneClassId = 170;

// A busy cursor for the length of a scope.
class tBusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why the
  // class cannot be copied and why early returns are covered by the destructor.
  tBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~tBusyCursor() { QApplication::restoreOverrideCursor(); }
  tBusyCursor(const tBusyCursor&) = delete;
  tBusyCursor& operator=(const tBusyCursor&) = delete;
};

// Null for a null reference, for a display of another type and for a display whose object is not a
// scene, so callers need only one test.
OScene* SceneOf(CObjectReference* reference) {
  auto* display = dynamic_cast<CSceneDisplay*>(reference);
  return display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr;
}

// Joins neighbouring points, so n points give n - 1 lines and a single point draws nothing. A
// closed outline has to repeat its first point at the end.
void Polyline(QPainter* dc, std::initializer_list<QPoint> points, Color_Brush color) {
  const QPoint* previous = nullptr;
  for (const QPoint& point : points) {
    if (previous) UViewUtils::Line(dc, *previous, point, color);
    previous = &point;
  }
}

}  // namespace

CSceneView::CSceneView(QWidget* parent) : CTimeLineView(parent) {
  mAccess = new CZuzObjectAccess();
  mOwnsAccess = true;
}

// The scene, the interest, the root and the list are let go here because virtual calls still reach
// this class's overrides; once the base destructors run they no longer do.
CSceneView::~CSceneView() {
  mMovedScene = nullptr;
  SetInterest(nullptr, kSceneTrackClassId);
  SetRootObject(nullptr);
  ClearObjectList();
}

// The view comes back hidden at a nominal 320 by 48; the caller places and shows it.
CSceneView* CSceneView::CreateSceneView(QWidget* parent) {
  auto* view = new CSceneView();
  view->Create(QRect(0, 0, 320, 48), parent, 0);
  view->hide();
  return view;
}

OScene* CSceneView::GetMovedScene() const { return mMovedScene.Get(); }

OTrack* CSceneView::GetTrack() const { return dynamic_cast<OTrack*>(GetRootObject()); }

// Root object and time interest must name the same track: GetTrack reads the root back, and
// TimeChanged repaints only when the reported object is that root.
void CSceneView::SetTrack(OTrack* track) {
  SetRootObject(track);
  SetInterest(track, kSceneTrackClassId);
}

// With no track it returns false and leaves the time as it was.
bool CSceneView::GetCurrentTime(CTimecode& time) {
  OTrack* track = GetTrack();
  return track && GetTime(track, time, false);
}

// ---- drawing -------------------------------------------------------------------

MString CSceneView::GetLabel() { return MString(u"Scenes"); }

void CSceneView::DrawContents(QPainter* dc) {
  for (int32_t i = 1, count = GetItemCount(); i <= count; ++i)
    if (auto* display = dynamic_cast<CSceneDisplay*>(GetObjectReference(i))) DrawScene(dc, display);
  // Drawn after the scenes so that the cursor lies on top of their pictures and frames.
  DrawTimeCursor(dc, GetViewRect());
}

void CSceneView::DrawScene(QPainter* dc, CSceneDisplay* display) {
  OScene* scene = display ? dynamic_cast<OScene*>(display->GetObjectW()) : nullptr;
  if (!scene) return;
  TZuzSwizzler<OScene> held(scene);
  const CTimecode time = scene->GetSceneTime();
  const auto drop = static_cast<drop_nondrop_t>(scene->GetDropType());
  const CTimecode base = scene->GetDataStartTime();
  const int32_t x = TimeToX(time, drop, base);
  // A scene starting left of the view's zero gets no picture or time text, but its frame is still
  // drawn below.
  if (x >= 0) {
    if (CImage* image = display->GetImage()) image->Draw(dc, x, 0, 1.0);
    CTimecode shown = time;
    // Only the copy is converted for the text; the frame rectangle further down needs the
    // unconverted time.
    if (drop == kDropFrame) shown.Nondrop2Drop(base);
    CTimecodeParser parser;
    parser.SetTime(shown);
    dc->drawText(QPoint(x + 2, GetItemHeight() + 2 + dc->fontMetrics().ascent()),
                 ToQString(parser.GetString()));
  }
  // A scene lasts until the next one starts, and the last one until the track ends. With neither,
  // the end stays a default timecode.
  CTimecode end;
  if (OScene* next = scene->GetNextScene())
    end = next->GetSceneTime();
  else if (auto* track = dynamic_cast<OTrack*>(scene->GetTrack()))
    end = track->GetEndTime();
  UViewUtils::FrameObject(dc, GetTimeRect(time, end, drop, base), scene->IsSelected());
}

// The cursor hangs below the items, in the header band. With item height 40 and header height 20
// its tip is at y 40, its shoulders at 45 and its base at 60, reaching 5 to either side of x.
void CSceneView::DrawTimeCursor(QPainter* dc, const QRect& /*rect*/) {
  CTimecode now;
  if (!GetCurrentTime(now)) return;
  const int32_t x = TimeToX(now);
  const int32_t h = GetItemHeight();
  const int32_t g = GetHeaderHeight();
  dc->save();
  Polyline(dc, {{x, h}, {x - 5, h + 5}, {x - 5, h + g}, {x + 5, h + g}, {x + 5, h + 5}, {x, h}},
           Color_Brush(24));
  Polyline(dc, {{x, h + 1}, {x - 4, h + 5}, {x - 4, h + g - 1}}, Color_Brush(18));
  Polyline(dc, {{x + 4, h + g - 1}, {x + 4, h + 5}, {x, h + 1}}, Color_Brush(22));
  Polyline(dc, {{x, h + 2}, {x, h + 5}}, Color_Brush(21));
  Polyline(dc, {{x - 1, h + 3}, {x + 2, h + 3}}, Color_Brush(21));
  Polyline(dc, {{x - 2, h + 4}, {x + 3, h + 4}}, Color_Brush(21));
  Polyline(dc, {{x - 3, h + 5}, {x + 4, h + 5}}, Color_Brush(21));
  // A QRect built from two points includes both corners, hence the - 1 terms: with heights 40 and
  // 20 the body covers x - 3 to x + 3 and y 46 to 57.
  const QRect body(QPoint(x - 3, h + 6), QPoint(x + 4 - 1, h + g - 2 - 1));
  UViewUtils::FillRect(dc, body, kDrawFill, Color_Brush(21), Color_Brush(24));
  dc->restore();
}

// ---- hit tests and the mouse ----------------------------------------------------------

OScene* CSceneView::SceneAt(int32_t x, bool select) {
  std::vector<OScene*> scenes;
  for (int32_t i = 1, count = GetItemCount(); i <= count; ++i)
    if (OScene* scene = SceneOf(GetObjectReference(i))) scenes.push_back(scene);
  OScene* found = timeline::FindSceneAtX(mGeometry, scenes, x);
  if (select) {
    if (!found) {
      ooObj::DeselectAll();
    } else if (!found->IsSelected()) {
      ooObj::DeselectAll();
      found->Select();
    }
  }
  return found;
}

// Tries the time cursor first, then a scene's start, and only then drags the scene out as an
// object, in which case the kind stays 0. With start false the tests still report a kind, but no
// scene is held and no object drag begins.
int32_t CSceneView::MouseDownDragSelf(QPoint point, QRect& rect, bool start) {
  int32_t kind = BeginCursorDrag(point);
  if (kind == 0) kind = BeginSceneMove(point, start);
  if (kind == 0 && start) {
    CQuillmarkDragSource* source = CQuillmarkDragSource::GetDragSource();
    if (OScene* scene = SceneAt(point.x(), true); scene && source) {
      source->AddObject(scene);
      source->BeginDragDrop();
    }
  }
  rect = ToQRect(CDragSpace::GetOrigRect());
  return kind;
}

// Keeps the time at the press in mCursorStart, from which MoveTimeCursor works out every later
// position. The grab area is cut to the header band: heights 40 and 20 give rows 40 to 59.
int32_t CSceneView::BeginCursorDrag(QPoint point) {
  if (!GetCurrentTime(mCursorStart)) return 0;
  QRect cursor = GetTimeRect(mCursorStart, mCursorStart);
  cursor.setTop(GetItemHeight());
  cursor.setBottom(GetItemHeight() + GetHeaderHeight() - 1);
  return BeginDragging(point, cursor, kDragRight);
}

// A held mMovedScene is what tells DragPoint and EndSceneMove that a scene, not the cursor, is
// being dragged. So it is kept only when a drag really began and select is set.
int32_t CSceneView::BeginSceneMove(QPoint point, bool select) {
  mMovedScene = SceneAt(point.x(), false);
  int32_t kind = 0;
  if (OScene* scene = mMovedScene.Get()) kind = BeginSceneDrag(scene, point);
  if (kind == 0 || !select) mMovedScene = nullptr;
  return kind;
}

// The rectangle runs from time zero to the scene's time, which puts its right edge, the only one
// offered for dragging, on the scene's start.
int32_t CSceneView::BeginSceneDrag(OScene* scene, QPoint point) {
  const CTimecode time = scene->GetSceneTime();
  const QRect rect =
      GetTimeRect(CTimecode(0, 0, 0, 0, time.GetFrameType()), time,
                  static_cast<drop_nondrop_t>(scene->GetDropType()), scene->GetDataStartTime());
  return BeginDragging(point, rect, kDragRight);
}

void CSceneView::DragPoint(SViewPoint point) {
  if (!mMovedScene)
    MoveTimeCursor(QPoint(point.x, point.y));
  else
    CTimeLineView::DragPoint(point);
}

// Asking for the rectangle also advances the drag; for a cursor drag that changes the track's
// time.
QRect CSceneView::DragRect(QPoint point) {
  DragPoint({point.x(), point.y()});
  return ToQRect(CDragSpace::GetCurrentRect());
}

// False means no scene was held, and MouseUpDragSelf then finishes a cursor drag instead.
bool CSceneView::EndSceneMove(QPoint point) {
  TZuzSwizzler<OScene> scene = mMovedScene;
  if (!scene) return false;
  tBusyCursor busy;
  if (GetDragType() == kDragRight) {
    // The whole distance since the press: pressed at 100 and released at 130 gives 30. It has to
    // be read before StopDrag ends the drag.
    const int32_t dx = point.x() - CDragSpace::GetOrigPoint().x;
    // Commits only when the move reports success.
    if (timeline::MoveScene(mGeometry, scene.Get(), dx)) {
      if (CObjectAccess* access = GetObjectAccess()) access->CommitChanges(GetTrack());
    }
  }
  mMovedScene = nullptr;
  StopDrag();
  return true;
}

// Each step starts again from mCursorStart, so steps do not add up: a press at 100 followed by
// moves to 110 and 130 passes 10, then 30. True means the track has a time, even if this step did
// not set it.
bool CSceneView::MoveTimeCursor(QPoint point) {
  OTrack* track = GetTrack();
  CTimecode now;
  if (!track || !GetTime(track, now, false)) return false;
  CTimecode moved;
  if (timeline::CursorTimeAfterDrag(mGeometry, mCursorStart, point.x() - CDragSpace::GetOrigPoint().x, moved))
    SetTime(track, moved);
  return true;
}

void CSceneView::MouseUpDragSelf(QPoint point, const QRect& rect) {
  if (!EndSceneMove(point)) {
    tBusyCursor busy;
    // The release point is applied while the drag's origin is still needed, so this comes before
    // StopDrag.
    MoveTimeCursor(point);
    StopDrag();
    return;
  }
  CTimeLineView::MouseUpDragSelf(point, rect);
}

void CSceneView::MouseDownWithControl(QPoint point) {
  CTimeLineView::MouseDownWithControl(point);
  if (OTrack* track = GetTrack()) SetTime(track, XToTime(point.x()));
}

void CSceneView::MouseUpSelf(QPoint point) {
  if (OScene* scene = SceneAt(point.x(), true)) scene->Select();
}

void CSceneView::MouseDoubleClick(QPoint point) {
  OScene* scene = SceneAt(point.x(), true);
  OTrack* track = GetTrack();
  if (scene && track) SetTime(track, scene->GetSceneTime());
}

// ---- the object interface ----------------------------------------------------------

int32_t CSceneView::SetSelectedObject(CPropertyObject* object) {
  const int32_t index = CDirectObjectInterface::SetSelectedObject(object);
  RePaint(false);
  return index;
}

void CSceneView::DeSelect(CPropertyObject* object) {
  CDirectObjectInterface::DeSelect(object);
  RePaint(false);
}

CPropertyObject* CSceneView::GetDataList(CPropertyObject* object) {
  auto* data = dynamic_cast<ooObj*>(object);
  // For a track the row's items are its scenes; other objects keep the base class's list.
  if (data && data->IsInstanceOf(kSceneTrackClassId))
    if (auto* track = dynamic_cast<OTrack*>(data)) return track->GetSceneList();
  return CDirectObjectInterface::GetDataList(object);
}

void CSceneView::ClearObjectListItem(int32_t index, bool remove, bool wasSelected) {
  CDirectObjectInterface::ClearObjectListItem(index, remove, wasSelected);
  if (remove) RePaintAll();
}

void CSceneView::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  CDirectObjectInterface::CreateObjectListItem(object, position);
  RePaintAll();
}

CObjectReference* CSceneView::CreateObjectReference(CPropertyObject* /*object*/) {
  // DrawContents and SceneOf cast to this type and skip any other, so a different display would be
  // neither drawn nor found by the mouse.
  return new CSceneDisplay(this);
}

void CSceneView::RefreshObjectReference(CObjectInterfaceReference* reference) {
  auto* display = dynamic_cast<CSimpleObjectDisplay*>(reference);
  // Repaints only when JustGetImage returns true.
  if (display && display->JustGetImage()) RePaint(true);
}

bool CSceneView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  switch (id) {
    case kooMessageSelected:
    case kooMessageDeselected:
      RePaint(false);
      break;
    // A time change ends here without reaching the base class. The designer is told only for
    // scenes, while the repaint follows for any object.
    case kOTimecodeTimeId: {
      auto* scene = dynamic_cast<ooObj*>(object);
      if (scene && scene->IsInstanceOf(kSceneClassId)) playchange::TellDesigner(scene);
      RePaint(true);
      return true;
    }
    default:
      break;
  }
  return CDirectObjectInterface::SetItemValue(object, id, value1, value2);
}

CPropertyObject* CSceneView::GetMenuObject(void* /*window*/, const SMenuPoint& point) {
  // The menu point is in screen coordinates, so it is mapped to the widget and then to logical
  // ones. Looking up the menu's scene leaves the selection alone.
  return SceneAt(PhysicalToLogicalPoint(mapFromGlobal(QPoint(point.x, point.y))).x(), false);
}

void CSceneView::TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) {
  if (menu && window) ShowObjectMenu(*menu, static_cast<QWidget*>(window), QPoint(point.x, point.y));
}

void CSceneView::contextMenuEvent(QContextMenuEvent* event) {
  setFocus();
  // The window travels as an untyped pointer that TrackObjectMenu casts back to QWidget, so it
  // must be passed as a QWidget pointer; with several base classes the addresses can differ.
  RunObjectMenu(static_cast<QWidget*>(this), SMenuPoint{event->globalPos().x(), event->globalPos().y()},
                nullptr);
}

// ---- the track's time ---------------------------------------------------------------

void CSceneView::TimeChanged(ooObj* object) {
  // Without the null test, a null object would match a row that has no track.
  if (object && object == GetTrack()) RePaint(false);
}

bool CSceneView::ListenToMessage(int32_t message, void* parameter) {
  // Two bases handle messages; the followed time goes to the time interest alone, everything else
  // to the object interface.
  if (message == kMessageFollowedTimeChanged) return CTimeInterest::ListenToMessage(message, parameter);
  return CDirectObjectInterface::ListenToMessage(message, parameter);
}
