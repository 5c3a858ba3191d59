// CTrackView: the track editor window that the track edit view places on
// its page. It holds the shown track (begun and ended as a view, its time
// followed, emptied when the track goes to the trash), owns one
// CTrackTimeView that fills it, passes the track editor's commands on to
// that view, and imports files dropped from the desktop into the track.
#pragma once

#include <cstdint>
#include <vector>

#include "CommandProcess.h"
#include "DragWindow.h"
#include "MString.h"
#include "QuillmarkZuzDropFilter.h"
#include "TimeInterest.h"
#include "ZuzSwizzler.h"

class CTimecode;
class CTrackTimeView;
class OTrack;

class CTrackView : public CPlainWindow,
                   public CQuillmarkZuzDropFilter,
                   public CCommandProcess,
                   public CTimeInterest {
 public:
  explicit CTrackView(QWidget* parent = nullptr);
  ~CTrackView() override;

  // A new track editor, a child of the parent at (0, 0, 320, 240).
  static CTrackView* CreateTrackView(QWidget* parent);

  // Creates the window and the time view inside it; takes dropped files.
  bool Create(const QRect& rect, QWidget* parent, int32_t id = 0) override;
  using CPlainWindow::Create;
  void RemoveChildWindows() override;

  virtual void SetTrack(OTrack* track);
  virtual OTrack* GetTrack();
  virtual CTrackTimeView* GetTimeView();
  // The shown track's current time; false when it has no time wrapper.
  bool SetCurrentTime(const CTimecode& time);
  CCommandProcess* GetTimeViewCommands();

  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;
  bool IsCommandEnabled(uint32_t id) override;

  // The shown track's notifications: 1250 empties the editor.
  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // Imports the files (folders expanded) into the shown track with a
  // background task; false (nothing started) without a track or files.
  bool DropFiles(const std::vector<MString>& paths);

 protected:
  // The time view the window creates (a CTrackTimeView).
  virtual CTrackTimeView* NewTimeView();
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TZuzSwizzler<OTrack> mTrack;
  CTrackTimeView* mTimeView = nullptr;
};
