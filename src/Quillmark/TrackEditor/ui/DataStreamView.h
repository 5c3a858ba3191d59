// The time lines of the track editor's stream rows.
//
// CDataStreamView shows one data stream: the stream is the root object of
// its object interface, whose items are the stream's plays in order, each
// shown by a CReferenceDisplay. It draws the plays as bars with their
// pictures and data extents, selects them (click, Shift+click, Ctrl+drag
// for a rubber band), moves the selected plays and trims the one selected
// play by dragging, takes dropped objects at the time under the cursor,
// shows a play's quick description as its tool tip and runs the object
// menu. After every edit by mouse it commits through its object access.
//
// CTrackDataStreamView is the row of a track's stream: it also draws the
// track's scene lines, lets a scene's start be dragged, and gives a play
// of a still-menu track the whole row.
//
// The rules these rows follow (conversions, placement, selection, moves,
// trims) are the headless TrackEditor's (TimeLineEdits.h).
#pragma once

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

#include "ObjectInterface.h"
#include "QuillmarkZuzDropFilter.h"
#include "TimeLineView.h"
#include "ZuzSwizzler.h"

class CDataShowView;
class CDragRect;
class CImage;
class CSceneDisplay;
class ODataStream;
class OPlayReference;
class OScene;
class ooObj;

// A play's timing on a row changed (the time line).
inline constexpr int32_t kMessagePlayTimingChanged = 6239;

class CDataStreamView : public CTimeLineView, public CQuillmarkZuzDropFilter, public CDirectObjectInterface {
 public:
  explicit CDataStreamView(QWidget* parent = nullptr);
  ~CDataStreamView() override;

  // Takes drops once the window exists.
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;
  using CTimeLineView::Create;

  // -- drawing -----------------------------------------------------------------
  void OnDraw(QPainter* dc) override;
  // Both rectangles of the frame as unselected outlines.
  void DrawFrame(QPainter* dc) override;
  // Each play up to the first one after the visible end.
  void DrawContents(QPainter* dc) override;

  // -- the mouse ---------------------------------------------------------------
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownWithControl(QPoint point) override;
  void MouseDownWithShift(QPoint point) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseUpSelf(QPoint point) override;
  void MouseUpWithControl(QPoint point) override;
  void MouseMoveWithControl(QPoint point) override;
  void MouseDoubleClick(QPoint point) override;
  bool GetToolTipText(QPoint point, QString& text, QRect& rect) override;

  // -- the row's own operations ------------------------------------------------
  // The stream becomes the interface's root object (null empties the row).
  virtual void SetStream(ODataStream* stream);
  virtual ODataStream* GetStream();
  virtual QRect GetPlayRect(OPlayReference* play);
  virtual QRect GetPlayDataRect(OPlayReference* play);
  // The frame as selected outlines when the stream itself is selected.
  virtual void DrawSelectionFrame(QPainter* dc);
  virtual void DrawPlayBar(QPainter* dc, OPlayReference* play, bool selected);
  virtual void DrawPlay(QPainter* dc, OPlayReference* play, ooObj* textObject, CImage* image, bool selected);
  virtual void DrawPlayItem(QPainter* dc, OPlayReference* play, CImage* image, bool selected);
  virtual CImage* GetItemImage(CObjectReference* item);
  virtual bool ShowsDataExtent();
  // The element's name; empty for none.
  virtual MString GetItemText(ooObj* object);
  virtual Color_Brush GetPlayBrush(OPlayReference* play);
  virtual void OnPlayDoubleClick(OPlayReference* play);
  virtual bool CanTrimPlay(OPlayReference* play);
  virtual void TrimSelectedStart(const CTimecode& time);
  virtual void TrimSelectedEnd(const CTimecode& time);
  virtual void SelectPlay(OPlayReference* play);
  virtual void SelectPlaysInRange(const CTimecode& start, const CTimecode& end);

  // -- the object interface ----------------------------------------------------
  int32_t SetSelectedObject(CPropertyObject* object) override;
  void DeSelect(CPropertyObject* object) override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CDirectObjectInterface::ClearObjectListItem;
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override;
  // A CReferenceDisplay.
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  void RefreshObjectReference(CObjectInterfaceReference* reference) override;
  // A play's timing (7200 to 7203, Start Time To Video) repaints and
  // broadcasts 6239; selection (10, 11) repaints.
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  // The play under the point (screen coordinates), or null.
  CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point) override;
  // Shows the menu at the point; the chosen command goes to the frame.
  void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) override;

  // -- drops -------------------------------------------------------------------
  // The last point a drag was over (window coordinates).
  void ReflectDropOver(QPoint& point) override;
  // Copy when the stream takes the class at the time under the cursor.
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // The stream drops the object at the time under the cursor; committed.
  bool AcceptObject(int32_t classId, int32_t objectId) override;

  // The first play whose rectangle holds the point; null for none.
  OPlayReference* FindPlayAt(QPoint point);
  bool GetSelectedTimeRange(CTimecode& start, CTimecode& end);
  void SetLabelRow(CDataShowView* row) { mLabelRow = row; }
  CDataShowView* GetLabelRow() const { return mLabelRow; }
  CDragRect* GetRubberBand() const { return mRubberBand.get(); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Commits the stream's database through the object access.
  void CommitStream();
  // The width a whole-row play covers; -1: plays keep their times.
  virtual int32_t WholeRowWidth();

 private:
  void EndMove(QPoint point);
  // The time under the last drag point, in the stream's drop form.
  CTimecode DropTime();

  CDataShowView* mLabelRow = nullptr;
  std::unique_ptr<CDragRect> mRubberBand;
  QPoint mDropPoint;
};

class CTrackDataStreamView : public CDataStreamView {
 public:
  explicit CTrackDataStreamView(QWidget* parent = nullptr);
  ~CTrackDataStreamView() override;

  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  // The plays, then the scene lines.
  void DrawContents(QPainter* dc) override;

  virtual void DrawSceneLines(QPainter* dc);
  virtual void DrawSceneLine(QPainter* dc, CSceneDisplay* scene);
  virtual int32_t SceneMouseDownDrag(QPoint point, QRect& rect, bool start);
  virtual int32_t BeginSceneDrag(OScene* scene, QPoint point, QRect& rect);
  // True when a scene drag was under way (and is now ended).
  virtual bool EndSceneDrag(QPoint point);

  // The displays of the scenes whose lines the row draws (the track's,
  // kept by the container; not owned).
  void SetSceneReferences(const std::vector<CSceneDisplay*>* scenes) { mScenes = scenes; }
  const std::vector<CSceneDisplay*>* GetSceneReferences() const { return mScenes; }
  // The scene whose line lies at or left of x (the latest); with select
  // it becomes the only selected object.
  OScene* FindSceneAtX(int32_t x, bool select);
  OScene* GetHeldScene() const;

 protected:
  int32_t WholeRowWidth() override;

 private:
  // The scenes of the references, in their order.
  std::vector<OScene*> Scenes() const;

  TZuzSwizzler<OScene> mHeldScene;
  const std::vector<CSceneDisplay*>* mScenes = nullptr;
};
