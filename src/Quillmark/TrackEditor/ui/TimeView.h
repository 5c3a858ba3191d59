// The track editor's time views. CTimeView is the reusable part: a scale
// in pixels per second chosen from the zoom table (index 4, 2 pixels a
// second, once created), a start time and an offset time whose sum is the
// time at the left edge, a label-column width and the header row with the
// time scale. CTrackTimeView shows one track: the header, the stream rows
// (a CTrackStreamContainerView in a vertical scroller), the scene row and
// a horizontal scroll bar (id 503) that moves through the track in
// five-second units. It lists the track's scenes as CSceneDisplays so that
// selection and property changes reach the rows, and answers the track
// editor's commands.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandProcess.h"
#include "DragWindow.h"
#include "Duration.h"
#include "ObjectInterface.h"
#include "TimeInterest.h"
#include "Timecode.h"
#include "TrackDisplaySetting.h"

class CDataShowView;
class CSceneDisplay;
class CScroller;
class CTrackStreamContainerView;
class OTrack;
class QScrollBar;

class CTimeView : public CPlainWindow {
 public:
  explicit CTimeView(QWidget* parent = nullptr);
  ~CTimeView() override;

  // Creates the window, then OnCreate.
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;
  using CPlainWindow::Create;
  // The header with its time scale; zoom index 4.
  virtual bool OnCreate();
  virtual void OnSize(int32_t cx, int32_t cy);

  // The client area in colour 51, framed in colour 24.
  void OnDraw(QPainter* dc) override;
  void RemoveChildWindows() override;

  virtual void StartTimeChanged();
  virtual void OffsetTimeChanged();
  // Ignored for 10 and above.
  virtual void SetZoomIndex(uint16_t index);
  virtual int32_t GetViewWidth();
  virtual void ZoomIn();
  virtual void ZoomOut();
  virtual void ResetLabelWidth();
  virtual void LabelWidthChanged();
  virtual uint16_t GetLabelWidth();
  // Stores the scale, tells the rows and repaints.
  virtual void SetScale(double pixelsPerSecond);
  virtual void ScaleChanged();
  virtual double GetScale();
  // The header at the top, the client width wide.
  virtual void LayoutHeader(int32_t width, int32_t height);
  // The time under x (see trackview::XToTime).
  virtual CTimecode XToTime(int32_t x);

  void SetStartTime(const CTimecode& time);
  void SetOffsetTime(const CTimecode& time);
  const CTimecode& GetStartTime() const { return mStartTime; }
  const CTimecode& GetOffsetTime() const { return mOffsetTime; }
  uint16_t GetZoomIndex() const { return mZoomIndex; }
  CDataShowView* GetHeader() const { return mHeader; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

  uint16_t mZoomIndex = 0;
  double mScale = 30.0;
  uint16_t mLabelWidth = 0;
  CDataShowView* mHeader = nullptr;
  CTimecode mStartTime;
  CTimecode mOffsetTime;
};

class CTrackTimeView : public CTimeView,
                       public CDirectObjectInterface,
                       public CCommandProcess,
                       public CTimeInterest {
 public:
  static constexpr int32_t kScrollBarId = 503;
  static constexpr int32_t kScrollBarHeight = 17;

  explicit CTrackTimeView(QWidget* parent = nullptr);
  ~CTrackTimeView() override;

  // The child views, then the header.
  bool OnCreate() override;
  void OnSize(int32_t cx, int32_t cy) override;
  void RePaintAll() override;
  // The background, then a line at each scene's time.
  void OnDraw(QPainter* dc) override;
  void RemoveChildWindows() override;
  void OffsetTimeChanged() override;
  void LabelWidthChanged() override;
  void ScaleChanged() override;
  // 60 for a still-show track, else the container's scale.
  double GetScale() override;

  // x of the time against the offset time.
  virtual int32_t TimeToX(const CTimecode& time);
  virtual int32_t TimeToX(const CTimecode& time, drop_nondrop_t dropType, const CTimecode& base);
  virtual void CreateChildViews();
  virtual void SetTrack(OTrack* track);
  virtual OTrack* GetTrack();
  // The scroll range and position from the track (to its start, or
  // keeping the left edge).
  virtual void UpdateScrollRange(bool toTrackStart);
  void ApplyScrollPosition();
  // A scroll-bar event: codes 0 to 7 (see trackview::ScrolledPosition).
  void OnHScroll(int32_t code, int32_t thumbPosition);

  // -- the object interface over the track's scenes ----------------------------
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CDirectObjectInterface::ClearObjectListItem;
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  void RefreshObjectReference(CObjectInterfaceReference* reference) override;
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;

  // -- commands ----------------------------------------------------------------
  void DoCommand(uint32_t id) override;
  bool IsCommandEnabled(uint32_t id) override;
  bool IsCommandChecked(uint32_t id) override;

  // -- messages ----------------------------------------------------------------
  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  CTrackStreamContainerView* GetContainer() const { return mContainer; }
  CScroller* GetScroller() const { return mScroller; }
  CDataShowView* GetSceneRow() const { return mSceneRow; }
  QScrollBar* GetScrollBar() const { return mScrollBar; }
  CTrackDisplaySetting& GetDisplaySettings() { return mSettings; }
  int32_t GetScrollMinimum() const { return mScrollMinimum; }
  int32_t GetScrollMaximum() const { return mScrollMaximum; }
  int32_t GetScrollPosition() const { return mScrollPosition; }
  const std::vector<CSceneDisplay*>& GetSceneReferences() const { return mSceneReferences; }

 private:
  void SetScrollBar();
  void RebuildSceneReferences();

  CScroller* mScroller = nullptr;
  CTrackStreamContainerView* mContainer = nullptr;
  CDataShowView* mSceneRow = nullptr;
  QScrollBar* mScrollBar = nullptr;
  int32_t mScrollMinimum = 0;
  int32_t mScrollMaximum = 0;
  int32_t mScrollPosition = 0;
  CTrackDisplaySetting mSettings;
  std::vector<CSceneDisplay*> mSceneReferences;
};
