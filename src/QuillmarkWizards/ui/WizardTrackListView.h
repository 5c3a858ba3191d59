// The wizard's track controls: CWizardTrackListView shows the children of
// one root track as a one-column list, CWizardTrackTreeView shows a root
// track with every track below it as a tree. Both show each track by its
// file name ("Not Specified" without one) and its type's icon, keep their
// items in the order of the tracks' lists, take files dropped from the
// shell as new tracks, move a track dragged onto another, and delete the
// tracks removed through them.
#pragma once

#include <QPoint>

#include <cstdint>
#include <vector>

#include "MString.h"
#include "ObjectTreeControl.h"
#include "QuillmarkDragDrop.h"
#include "SimpleObjectListControl.h"

class CWizardShellDrop;
class CWizardTrack;

// The icon of a track's type in the strip: video 1, still show 2, slide
// show 3, still menu 4; 0 for no track.
int32_t GetWizardTrackImage(const CWizardTrack* track);

// The bitmap resource of the track-type icons.
inline constexpr int32_t kWizardTrackImages = 1133;

class CWizardTrackListView : public CDirectListControl, public CQuillmarkDropFilter {
 public:
  explicit CWizardTrackListView(QWidget* parent = nullptr);
  ~CWizardTrackListView() override;

  CWizardTrack* GetRootTrack() const;
  CWizardTrack* GetSelectedTrack() const;
  // Makes the track the selected one (and announces it).
  void SelectTrack(CWizardTrack* track);
  // Each file, in order, becomes a new track of the root; refused files
  // report their error and are skipped.
  void AddFiles(const std::vector<MString>& paths);

  // -- the list ----------------------------------------------------------------
  // One column, "Path", left aligned, 200 pixels wide.
  void CreateColumns(CPropertyObject* root) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // The column is left aligned.
  void DrawListItemText(QPainter* dc, int32_t index, const QRect& rect, const QString& text, uint32_t state,
                        int32_t data) override;
  using CDirectListControl::DrawListItemText;
  // The rows in the order of the tracks in the root's list.
  void SortItemSelf(CPropertyObject* object) override;
  // Removes the track from its parent's list and deletes it.
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;

  // -- dragged tracks ------------------------------------------------------------
  void ReflectDropOver(QPoint& point) override;
  // Tracks of this list are moved.
  ObjectOperation WillAcceptObject(CPropertyObject* object) override;
  // The track under the last drag position; null over empty space.
  CPropertyObject* GetHighlightPropertyObject() override;
  bool DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;
  void AfterDropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;

 private:
  QPoint mDropPoint;
  CWizardShellDrop* mShellDrop = nullptr;  // a child object
};

class CWizardTrackTreeView : public CDirectTreeControl, public CQuillmarkDropFilter {
 public:
  explicit CWizardTrackTreeView(QWidget* parent = nullptr);
  ~CWizardTrackTreeView() override;

  CWizardTrack* GetRootTrack() const;
  CWizardTrack* GetSelectedTrack() const;
  void SelectTrack(CWizardTrack* track);
  // Each file, in order, becomes a new track below the selected track;
  // nothing without a selection.
  void AddFiles(const std::vector<MString>& paths);

  // -- the tree ----------------------------------------------------------------
  // The root's item starts expanded.
  void SetRootObject(CPropertyObject* root) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // The children of the object's item in the order of its list.
  void SortItemSelf(CPropertyObject* object) override;
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;
  // An item removed with the selected track in it leaves nothing selected
  // (announced), where the tree would move the selection on.
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CDirectTreeControl::ClearObjectListItem;

  // -- dragged tracks ------------------------------------------------------------
  void ReflectDropOver(QPoint& point) override;
  // Tracks of this tree are moved.
  ObjectOperation WillAcceptObject(CPropertyObject* object) override;
  // The track under the last drag position; the root over empty space.
  CPropertyObject* GetHighlightPropertyObject() override;
  bool DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;
  void AfterDropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) override;

 protected:
  // A new item's parent is expanded, so that the new track shows.
  void AfterInsertItem(CPropertyObject* object, int32_t item) override;

 private:
  // The selection the user made in the tree becomes the selected object
  // (and is announced).
  void OnTreeSelectionChanged();

  QPoint mDropPoint;
  CWizardShellDrop* mShellDrop = nullptr;  // a child object
};
