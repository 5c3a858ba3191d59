// CTrackListView: the track module's list, showing the contents of the
// track folder chosen in the track tree as icons or as details ("Track",
// "Type", "VOB Size"). Each item is a CTrackDisplay whose picture is framed
// in the colour of its track's kind; a default track is never listed. It
// takes assets, tracks and folders dropped on its folders and files from
// the desktop (through the track drop target), carries out its view-style
// commands, offers "Make VOB" and "Clean VOB" in its context menu and shows
// the selected object in an attached property browser.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

#include "CommandProcess.h"
#include "MString.h"
#include "ObjectControls.h"
#include "TrackDropTarget.h"

class CPropertyExplorerView;
struct SQimModule;

class CTrackListView : public CObjectListControl, public CCommandProcess, public CTrackDropTarget {
 public:
  // The image strips of the list (small pictures, large pictures).
  static constexpr int32_t kSmallImageStrip = 563;
  static constexpr int32_t kLargeImageStrip = 347;

  // Named "Tracks"; takes files from the desktop.
  explicit CTrackListView(QWidget* parent = nullptr);
  ~CTrackListView() override;

  // A new list as a hidden child of the parent at 0, 0, 320 x 240 (id 0).
  static CTrackListView* Create(QWidget* parent);
  // Where the list's image strips are found: the program's own bitmaps.
  static const SQimModule* GetImageModule();

  // The browser that follows the list's selection (none: nothing follows).
  void SetPropertyBrowser(CPropertyExplorerView* browser);
  CPropertyExplorerView* GetPropertyBrowser() const;

  // -- the object view ---------------------------------------------------------
  // A track folder's Tracks list; else the base's answer.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CObjectListControl::GetDataList;
  // Every object but a default track gets an item.
  void CreateObjectListItem(CPropertyObject* object, int32_t position) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // Announced (235403); an attached browser is hidden, given the selected
  // object and shown again.
  void ChangeSelection() override;
  // Only a track or folder goes into a track folder's Tracks list.
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override;
  // The edit items, then "Make VOB" and "Clean VOB".
  void FillViewMenuItems(CObjectMenu* menu) override;
  // "Track", "Type" and "VOB Size", 80 pixels each, left-aligned.
  void CreateColumns(CPropertyObject* root) override;
  // The type text; a track's VOB size.
  void CreateObjectListSubItem(CPropertyObject* object, int32_t index) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // The colour of the track's kind frames its item picture.
  void GetObjectBorderColor(CObjectInterfaceReference* reference, uint8_t& red, uint8_t& green,
                            uint8_t& blue) override;

  // -- drops -------------------------------------------------------------------
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // Only onto a track folder: a video or still asset becomes a track there
  // (its answer is returned), a track or folder moves into it (true).
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // The base's hook, then the shown folder is listed again.
  void AfterDrop() override;
  // Files from the desktop: the top-level window comes to the front and
  // the files are imported into the shown folder. False without a folder
  // or files.
  bool OnDropFiles(const std::vector<MString>& paths);

  // -- commands ----------------------------------------------------------------
  // kCmdDetails details, kCmdLargeIcons large icons, kCmdListView list, kCmdSmallIcons small icons:
  // always enabled, checked in their own style. Other ids: the base's.
  void DoCommand(uint32_t id) override;
  bool IsCommandEnabled(uint32_t id) override;
  bool IsCommandChecked(uint32_t id) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<CPropertyExplorerView> mBrowser;
};
