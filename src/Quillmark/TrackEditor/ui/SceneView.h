// CSceneView: the scene row of the track editor ("Scenes"). Its object
// interface's root is the track and its items the track's scenes, each
// shown by a CSceneDisplay: the scene's thumbnail and start time in the
// item band, framed up to the next scene (the last one to the track's
// end), and the track's current time as a cursor in the band below. A
// press on the cursor drags it (the time follows live), a press on a
// scene moves it by the frames the drag spans (committed once) or drags
// it out as an object; Ctrl+click and a double click on a scene set the
// track's time; a click selects the scene under it. A moved scene is
// handed to the simulation designer through the play-change hook.
#pragma once

#include <QRect>

#include <cstdint>

#include "ObjectInterface.h"
#include "TimeInterest.h"
#include "TimeLineView.h"
#include "ZuzSwizzler.h"

class CSceneDisplay;
class OScene;
class OTrack;

class CSceneView : public CTimeLineView, public CDirectObjectInterface, public CTimeInterest {
 public:
  explicit CSceneView(QWidget* parent = nullptr);
  ~CSceneView() override;

  // A new scene row, a child of the label row at (0, 0, 320, 48).
  static CSceneView* CreateSceneView(QWidget* parent);

  // -- the mouse ---------------------------------------------------------------
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownWithControl(QPoint point) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseUpSelf(QPoint point) override;
  void MouseDoubleClick(QPoint point) override;
  void DragPoint(SViewPoint point) override;
  // Through DragPoint, so that the cursor follows the mouse.
  QRect DragRect(QPoint point) override;

  // -- drawing -----------------------------------------------------------------
  MString GetLabel() override;
  // Each scene in order, then the time cursor.
  void DrawContents(QPainter* dc) override;
  virtual void DrawScene(QPainter* dc, CSceneDisplay* display);
  virtual void DrawTimeCursor(QPainter* dc, const QRect& rect);

  // -- the row's own operations ------------------------------------------------
  // The track (or null) becomes the root; the row follows its time.
  virtual void SetTrack(OTrack* track);
  OTrack* GetTrack() const;
  virtual int32_t BeginSceneMove(QPoint point, bool select);
  virtual int32_t BeginSceneDrag(OScene* scene, QPoint point);
  virtual int32_t BeginCursorDrag(QPoint point);
  // False when no scene is being moved.
  virtual bool EndSceneMove(QPoint point);
  // False when the track has no current time.
  virtual bool MoveTimeCursor(QPoint point);
  // The scene of the latest time whose x is at or before x; with select it
  // becomes the only selected object (none found: nothing is selected).
  OScene* SceneAt(int32_t x, bool select);
  OScene* GetMovedScene() const;

  // -- the object interface ----------------------------------------------------
  int32_t SetSelectedObject(CPropertyObject* object) override;
  void DeSelect(CPropertyObject* object) override;
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CDirectObjectInterface::ClearObjectListItem;
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override;
  // A CSceneDisplay.
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  void RefreshObjectReference(CObjectInterfaceReference* reference) override;
  // Selection repaints; a scene's new time goes to the simulation designer
  // and repaints.
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point) override;
  // Shows the menu at the point; the chosen command goes to the frame.
  void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) override;

  // -- the track's time --------------------------------------------------------
  void TimeChanged(ooObj* object) override;
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The track's current time; false without a track or a time.
  bool GetCurrentTime(CTimecode& time);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TZuzSwizzler<OScene> mMovedScene;
  CTimecode mCursorStart;
};
