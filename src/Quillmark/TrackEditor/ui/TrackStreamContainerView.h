// CTrackStreamContainerView: the stream rows of the track shown in the
// track editor, inside the time view's vertical scroller. It decides which
// rows exist (8 angle, 8 audio and 32 sub-picture rows made at creation,
// more when a stream number needs one; the video, still, image and
// highlight rows when first needed), which stream each row shows (a row
// keeps its stream number; a free row is reused), and stacks the rows that
// show a stream and whose kind is switched on from the top, neighbours
// sharing one pixel line. It passes the left-edge time, scale, label width
// and scene lines on to every row, takes audio and sub-picture assets
// dropped on it for the track, and carries the commands that act on the
// track's streams.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandProcess.h"
#include "DragWindow.h"
#include "QuillmarkZuzDropFilter.h"
#include "Timecode.h"
#include "TrackDropTarget.h"
#include "ZuzSwizzler.h"

class CDataShowView;
class CSceneDisplay;
class CTrackDisplaySetting;
class CTrackStreamContainerView;
class CTrackStreamShowView;
class CVideoFocus;
class ooOrderedList;
class OTrack;

// The container's rows changed their time range (the container).
inline constexpr int32_t kMessageStreamRowsChanged = 6723;

// The subtitle import that Import Subtitle opens: the modal dialog (Ctrl
// held) for the track and the container, or the import window for the
// track and a data object (none for a slide show). Installed by the
// subtitle import module; without one Import Subtitle does nothing.
class ISubtitleImportHook {
 public:
  virtual ~ISubtitleImportHook() = default;
  virtual void RunImportDialog(OTrack* track, CTrackStreamContainerView* container) = 0;
  virtual void OpenImportWindow(OTrack* track, ooObj* data) = 0;
};

class CTrackStreamContainerView : public CPlainWindow,
                                  public CQuillmarkZuzDropFilter,
                                  public LResponder,
                                  public CCommandProcess,
                                  public CTrackDropTarget {
 public:
  static constexpr uint16_t kDefaultLabelWidth = 120;
  static constexpr int32_t kPreparedAngleRows = 8;
  static constexpr int32_t kPreparedAudioRows = 8;
  static constexpr int32_t kPreparedSubPicRows = 32;

  explicit CTrackStreamContainerView(QWidget* parent = nullptr);
  ~CTrackStreamContainerView() override;

  // Installs the hook (null removes it) and answers the one it replaced.
  static ISubtitleImportHook* InstallSubtitleImportHook(ISubtitleImportHook* hook);

  // Registers the drop target and makes the prepared rows.
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;
  using CPlainWindow::Create;

  void RePaintAll() override;
  void RemoveChildWindows() override;
  void CreateStreamRows();
  CTrackStreamShowView* GetVideoRow();
  CTrackStreamShowView* GetStillRow();
  CTrackStreamShowView* GetImageRow();
  CTrackStreamShowView* GetHighlightRow();
  // The row showing the stream number, else the first free row, else a
  // new row appended.
  CTrackStreamShowView* GetStoryRow(int32_t number);
  CTrackStreamShowView* GetAngleRow(int32_t number);
  CTrackStreamShowView* GetAudioRow(int32_t number);
  CTrackStreamShowView* GetSubPicRow(int32_t number);

  // -- set by the time view ----------------------------------------------------
  void SetTrack(OTrack* track);
  OTrack* GetTrack() const;
  void SetOrigin(const CTimecode& origin);
  const CTimecode& GetOrigin() const { return mOrigin; }
  void SetLabelWidth(uint16_t width);
  uint16_t GetLabelWidth() const { return mLabelWidth; }
  void SetScale(double pixelsPerSecond);
  // 60 for a still-show track, else the stored scale.
  double GetScale() const;
  void SetSceneReferences(const std::vector<CSceneDisplay*>* scenes);
  void SetDisplaySettings(CTrackDisplaySetting* settings);
  // The audio, sub-picture and highlight rows take the streams of the
  // focused alternative play's angle when it has its own, else the
  // track's.
  void ReloadAngleDependentRows();
  // Places the rows that show a stream, top down by kind, and sets the
  // container's height to the rows'.
  void ArrangeRows();
  int32_t GetRowsHeight() const { return mRowsHeight; }

  // -- the stream commands (nothing without a track) ---------------------------
  void NewHighlight(const CTimecode& time);
  void AlignHighlight();
  // With the Ctrl key down as the keyboard is now.
  void ImportSubtitle();
  void ImportSubtitle(bool control);
  // Asks for a chapter file ("*.txt") and makes the track's scenes from it.
  void ImportChapter();

  // -- rows, for the time view and tests ---------------------------------------
  const std::vector<CTrackStreamShowView*>& GetStoryRows() const { return mStoryRows; }
  const std::vector<CTrackStreamShowView*>& GetAngleRows() const { return mAngleRows; }
  const std::vector<CTrackStreamShowView*>& GetAudioRows() const { return mAudioRows; }
  const std::vector<CTrackStreamShowView*>& GetSubPicRows() const { return mSubPicRows; }
  // Every row made, top-down in kind order.
  std::vector<CTrackStreamShowView*> GetAllRows() const;
  CVideoFocus* GetVideoFocus() const { return mFocus; }

  // -- messages ----------------------------------------------------------------
  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // -- drops -------------------------------------------------------------------
  // Audio assets (91 to 94) and sub-picture assets (100).
  ObjectOperation WillAcceptClass(int32_t classId) override;
  ooObj* GetHighlightObject() override;
  // An audio or sub-picture asset on a track goes to the track.
  bool DropObject(ooObj* dropped, ooObj* target) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  template <class Show, class Line>
  CTrackStreamShowView* MakeRow(bool videoFocus);
  CTrackStreamShowView* FindRow(std::vector<CTrackStreamShowView*>& rows, int32_t number,
                                CTrackStreamShowView* (CTrackStreamContainerView::*make)());
  CTrackStreamShowView* MakeStoryRow();
  CTrackStreamShowView* MakeAngleRow();
  CTrackStreamShowView* MakeAudioRow();
  CTrackStreamShowView* MakeSubPicRow();
  void ListenToLists(bool listen);
  // The rows of the list's kind show its streams again.
  void ReloadListRows(ooOrderedList* list);
  void ClearRows();
  // The row of the list showing the stream; null for none.
  CTrackStreamShowView* RowShowing(ooObj* stream);
  template <class Fn>
  void ForEachRow(Fn fn) const;

  TZuzSwizzler<OTrack> mTrack;
  TZuzSwizzler<ooOrderedList> mStoryList;
  TZuzSwizzler<ooOrderedList> mAngleList;
  TZuzSwizzler<ooOrderedList> mAudioList;
  TZuzSwizzler<ooOrderedList> mSubPicList;
  const std::vector<CSceneDisplay*>* mScenes = nullptr;
  uint16_t mLabelWidth = kDefaultLabelWidth;
  double mScale = 30.0;
  CTimecode mOrigin;
  CTrackStreamShowView* mVideoRow = nullptr;
  CTrackStreamShowView* mStillRow = nullptr;
  CTrackStreamShowView* mImageRow = nullptr;
  std::vector<CTrackStreamShowView*> mStoryRows;
  std::vector<CTrackStreamShowView*> mAngleRows;
  std::vector<CTrackStreamShowView*> mAudioRows;
  std::vector<CTrackStreamShowView*> mSubPicRows;
  CTrackStreamShowView* mHighlightRow = nullptr;
  CVideoFocus* mFocus;
  CTrackDisplaySetting* mSettings = nullptr;
  int32_t mRowsHeight = 0;
};
