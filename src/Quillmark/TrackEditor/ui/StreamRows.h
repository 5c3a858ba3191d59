// The track editor's stream rows by kind: each adds to CTrackDataStreamView
// its label, its colours, what it draws for plays and scenes, its editing
// rules and the task that files dropped on it start.
//
// Video-like rows (video, angle, story) fill the focused play in the focus
// colour and show each scene's thumbnail at its line (angle and story rows
// the thumbnail of their own angle or story scene); angle rows start no
// drag. Sub-picture rows show a play's picture only while it is selected,
// name the asset with its display stop, and trim only plays with
// Subpicture Repeat. A play's timing change is told to the simulation
// designer by the row's kind (through the play-change hook), broadcast as
// 6239 and repainted.
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

#include "CommandIds.h"
#include "DataStreamView.h"
#include "PlayChangeHook.h"

class CBatchCreateDataObjectThread;
class CObjectMenu;
class CVideoFocus;

class CKindStreamView : public CTrackDataStreamView {
 public:
  CKindStreamView(Color_Brush background, Color_Brush item);
  ~CKindStreamView() override;

  // Timing changes of plays go to the hook by the row's kind; others to
  // the base.
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  // The kind told of play changes; false: the base handles them.
  virtual bool GetPlayKind(playchange::EPlayKind& kind) const;

  // Files dropped at the point (window coordinates): a task of the row's
  // kind imports them in order and places each at the time under the
  // point. Nothing without a stream or a task kind.
  void DropFiles(const std::vector<MString>& paths, QPoint point);
  // The row's create task; null: the row takes no files.
  virtual CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                                       resolution_t standard);
  // The row takes files from the desktop (audio, sub-picture, angle and
  // still rows).
  virtual bool TakesFiles() const { return false; }

 protected:
  // Files from the desktop go to DropFiles; other drops to the base.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // "<format> %d" with the stream number; empty without a stream.
  MString NumberedLabel(const char16_t* format);
};

// Creates a row of the class as a hidden child at (0, 0, 320, 48).
template <class Row>
Row* CreateStreamRow(QWidget* parent) {
  auto* row = new Row();
  row->Create(QRect(0, 0, 320, 48), parent, 0);
  row->hide();
  return row;
}

class CVideoStreamView : public CKindStreamView {
 public:
  CVideoStreamView();
  explicit CVideoStreamView(Color_Brush background);
  MString GetLabel() override;
  // No asset picture on the bar.
  void DrawPlay(QPainter* dc, OPlayReference* play, ooObj* textObject, CImage* image, bool selected) override;
  Color_Brush GetPlayBrush(OPlayReference* play) override;
  void DrawSceneLine(QPainter* dc, CSceneDisplay* scene) override;
  bool GetPlayKind(playchange::EPlayKind& kind) const override;
  // The image at the scene's x, framed 60 x 40 in colour 20.
  virtual void DrawSceneThumbnail(QPainter* dc, CImage* image, const CTimecode& time, drop_nondrop_t dropType,
                                  const CTimecode& base);
  // The thumbnail a scene shows on this row; null for none.
  virtual CImage* GetSceneImage(CSceneDisplay* scene);
  void SetVideoFocus(CVideoFocus* focus) { mVideoFocus = focus; }
  CVideoFocus* GetVideoFocus() const { return mVideoFocus; }

 private:
  Color_Brush mFocusColor = Color_Brush(21);
  CVideoFocus* mVideoFocus = nullptr;
};

class CAngleStreamView : public CVideoStreamView {
 public:
  CAngleStreamView();
  MString GetLabel() override;
  CImage* GetSceneImage(CSceneDisplay* scene) override;
  // Neither plays nor scene lines are dragged here.
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  bool TakesFiles() const override { return true; }
  CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                               resolution_t standard) override;
};

class CStoryStreamView : public CVideoStreamView {
 public:
  CStoryStreamView();
  MString GetLabel() override;
  CImage* GetSceneImage(CSceneDisplay* scene) override;
};

class CAudioStreamView : public CKindStreamView {
 public:
  CAudioStreamView();
  MString GetLabel() override;
  bool GetPlayKind(playchange::EPlayKind& kind) const override;
  bool TakesFiles() const override { return true; }
  CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                               resolution_t standard) override;
};

class CSubPicStreamView : public CKindStreamView {
 public:
  CSubPicStreamView();
  MString GetLabel() override;
  // Only a selected play shows its picture.
  CImage* GetItemImage(CObjectReference* item) override;
  bool ShowsDataExtent() override { return false; }
  // The asset's name and "(with Stop)" or "(no Stop)".
  MString GetItemText(ooObj* object) override;
  // Only a sub-picture play with Subpicture Repeat.
  bool CanTrimPlay(OPlayReference* play) override;
  bool GetPlayKind(playchange::EPlayKind& kind) const override;
  bool TakesFiles() const override { return true; }
  CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                               resolution_t standard) override;
};

class CStillStreamView : public CKindStreamView {
 public:
  CStillStreamView();
  MString GetLabel() override;
  bool ShowsDataExtent() override { return false; }
  bool GetPlayKind(playchange::EPlayKind& kind) const override;
  bool TakesFiles() const override { return true; }
  CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                               resolution_t standard) override;
};

class CImageStreamView : public CKindStreamView {
 public:
  CImageStreamView();
  MString GetLabel() override;
};

class CHighlightStreamView : public CKindStreamView {
 public:
  CHighlightStreamView();
  MString GetLabel() override;
  void OnPlayDoubleClick(OPlayReference* play) override;
  bool GetPlayKind(playchange::EPlayKind& kind) const override;
  void FillViewMenuItems(CObjectMenu* menu) override;
  // A highlight at the time, committed.
  void NewHighlightAt(const CTimecode& time);
};
