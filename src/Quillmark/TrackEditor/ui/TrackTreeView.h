// CTrackTreeView: the track module's tree, the left pane of the "Track
// Editor" page. It shows the project's root track folder with its tracks
// and sub-folders and each track's scenes, sorts a folder by "Type" or
// "Name" and a track's scenes by time, takes assets, tracks and folders
// dropped on its folders and files from the desktop, and carries the
// module's folder and track commands: make and clean VOB files, verify a
// video track, give the selected tracks a colour palette, and create
// folders and tracks.
//
// Threads: the user-interface (engine) thread; making VOB files and
// verifying a track run as tasks of their own.
#pragma once

#include <QPoint>

#include <cstdint>
#include <vector>

#include "CommandProcess.h"
#include "ObjectCommands.h"
#include "MString.h"
#include "ObjectControls.h"
#include "TrackDropTarget.h"

class CColorPalEditDlg;
class ooList;
class OTrack;
class OTrackGroup;

// Broadcast by the tree for a cell the user wants to edit (the cell, as
// the property object broadcasts carry).
inline constexpr int32_t kMessageEditCellWanted = 28133;

class CTrackTreeView : public CObjectTreeControl,
                       public CCommandProcess,
                       public CTrackDropTarget,
                       public ooObjectCommandsHandler {
 public:
  // Named "Tracks", pictures of 30 x 20, drops aimed at track folders; it
  // takes files dragged from the desktop.
  explicit CTrackTreeView(QWidget* parent = nullptr);
  ~CTrackTreeView() override;

  // A hidden child of the parent at 0, 0, 320 x 240 with a sunken edge.
  static CTrackTreeView* CreateTrackTreeView(QWidget* parent);
  // The tree of the asset manager's "Tracks" tab: a child of the parent
  // with the track page's icons.
  static CObjectTreeControl* MakeAssetTree(QWidget* parent);
  // Where the tree's image strip is found: the program's own bitmaps.
  static const SQimModule* GetImageModule();

  // The tree's root (a track folder, or null).
  void SetRootObject(CPropertyObject* root) override;
  using CObjectTreeControl::SetRootObject;
  // Clears the application-wide selection, selects the object's item and
  // expands every item above it.
  void ShowObject(ooObj* object);
  // The selected track or folder, or the one that holds the selected
  // object (a scene's track); null when nothing is selected or held.
  ooObj* GetSelectedTrackObject();
  // The selected track object when it is a folder, else its folder.
  OTrackGroup* GetCurrentFolder();
  // Empties the list and fills it with the selected items' objects in
  // object ID order, each once; a folder gives every track below it.
  void CollectSelectedTracks(ooList* list);

  // -- the tree control ----------------------------------------------------------
  // Once; the item pictures are 30 x 20 (the library's are 16 x 14).
  void SetImageId(int32_t resourceId) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  bool CanSortItemBy(int32_t item, const char16_t* key) override;
  // A folder's items by kind or by name; true when sorted.
  bool SortItemBy(int32_t item, const char16_t* key) override;
  // A drag over a folder opens it after a moment; over nothing else.
  bool CanExpandWhileDragging(CPropertyObject* object) override;

  // -- the object view ---------------------------------------------------------
  bool CollectThreadInfo(CQuillmarkThread* task) override;
  // A folder's Tracks list, a track's Scenes list; else the base's.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CObjectTreeControl::GetDataList;
  // A track or folder goes into the parent folder or the folder of the
  // parent track.
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override;
  // A track or folder leaves its folder, which becomes selected.
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;
  // The scenes of the object's track in time order; folders stay.
  void SortItemSelf(CPropertyObject* object) override;
  // The edit items, "Sort By Type", "Sort By Name", a separator, "Make
  // VOB" and "Clean VOB".
  void FillViewMenuItems(CObjectMenu* menu) override;
  // The object's context menu with this tree as its commands handler.
  void RunObjectMenu(void* window, const SMenuPoint& point, ooObjectCommandsHandler* handler) override;
  // A scene's "Edit <cell>" asks the scenario editor to show that cell
  // (kMessageEditCellWanted, the cell as parameter); any other command is
  // the object's own.
  bool DoCommand(MString& text, CPropertyObject* object) override;
  using CCommandProcess::DoCommand;

  // -- drops -------------------------------------------------------------------
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // Only onto a folder: a video or still asset becomes a track there (its
  // answer), a track or folder moves into it (true); anything else false.
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // Files dropped at the point (viewport coordinates): the item there (the
  // root over empty space) is selected, the window comes to the front and
  // the files go into the current folder; nothing without one.
  void OnDropFiles(const QPoint& point, const std::vector<MString>& paths);

  // -- commands ----------------------------------------------------------------
  virtual bool IsTrackObjectSelected();
  virtual void MultiplexSelection();
  virtual void MultiplexAll();
  virtual bool IsCleanEnabled();
  // "Continue ?" (OK, Cancel); on OK the collected tracks lose their made
  // files and the tree's changes are committed.
  virtual void CleanSelection();
  // The same for every track of the project but the default tracks.
  virtual void CleanAll();
  // The palette editor for the first collected object's track; after OK
  // its palette goes to every scene of each collected object's track.
  virtual void EditColorPalette();
  // "Enter the folder name." and a new folder in the current one.
  void NewFolder();
  // The kind from the folder's name or "Create type of track", then
  // "Enter the track name." and a new track in the current folder.
  void NewTrack();
  void VerifyTrack();

  void DoCommand(uint32_t id) override;
  bool IsCommandEnabled(uint32_t id) override;

 protected:
  // Runs the palette editor modally; QDialog::Accepted for OK (tests
  // answer in place).
  virtual int ExecPaletteEditor(CColorPalEditDlg& editor);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selection's tracks into the list (a folder gives all of its own);
  // the track whose palette the editor opens on, or null.
  OTrack* CollectPaletteTracks(ooList* list);
  template <class Compare>
  bool SortChildItems(int32_t item, Compare compare);
  void CommitTree();
};
