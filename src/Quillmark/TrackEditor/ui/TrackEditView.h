// CTrackEditView: the right-hand pane of the track module. It holds the
// track list and the track editor window in the same place and shows one
// of them at a time: the list for a track folder, the editor for a track.
// The track module's editing commands go to whichever is shown (the list
// first); an object opened in the list becomes the chosen object and is
// announced again (235404) with this view as the sender.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "CommandProcess.h"
#include "DragWindow.h"
#include "ZuzSwizzler.h"

class CTrackListView;
class CTrackView;
class ooObj;

class CTrackEditView : public CPlainWindow, public CCommandProcess, public LListener {
 public:
  explicit CTrackEditView(QWidget* parent = nullptr);
  ~CTrackEditView() override;

  // A hidden child of the parent at 0, 0, 320 x 240 with both children
  // made.
  static CTrackEditView* CreateTrackEditView(QWidget* parent);
  // Makes the list (image strips 563 small and 347 large, heard by this
  // view) and the editor, both hidden and filling the view. 0.
  int32_t OnCreate();
  // Deletes both children and lets the chosen object go.
  void RemoveChildWindows() override;

  // A folder is shown in the list, a track in the editor; the other child
  // is hidden and emptied. Anything else (or nothing) hides and empties
  // both.
  virtual void ShowTrackObject(ooObj* object);
  // A track or folder as ShowTrackObject; a scene shows its track and moves
  // the editor's current time to the scene's; anything else: nothing.
  virtual void ShowObject(ooObj* object);
  // The object last opened in the list (no new reference).
  ooObj* GetChosenObject() const;
  CTrackListView* GetTrackList() const { return mList; }
  CTrackView* GetTrackEditor() const { return mEditor; }
  // The shown child's commands: the list's when it is shown, else the
  // editor's when it is shown, else none.
  CCommandProcess* GetActiveCommands();

  // The routed commands go to the shown child (nothing without one);
  // every other id to the base.
  void DoCommand(uint32_t id) override;
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

  // 235404 from the list: its selected object becomes the chosen object
  // and 235404 goes on with this view. True for 235404 from any sender.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The two children the view makes (tests replace them).
  virtual CTrackListView* NewTrackList();
  virtual CTrackView* NewTrackEditor();
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitChild(QWidget* child);

  CTrackListView* mList = nullptr;
  CTrackView* mEditor = nullptr;
  TZuzSwizzler<ooObj> mChosen;
};
