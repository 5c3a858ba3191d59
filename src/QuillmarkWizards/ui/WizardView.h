// The pages of the loop and branch wizards. CWizardView is the base of
// every page: it holds the caller's record and the track editor panel.
// CWizardComplexView adds the first list (the tracks that play first), the
// four buttons of each list and the arrow from the first list into the
// second; CWizardLoopView shows the second list as a list that loops back
// to its start, CWizardBranchView as a tree of branches. Every edit goes
// straight into the record's tracks.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "DragWindow.h"

class CDrawButton;
class CObjectInterface;
class CWizardTrack;
class CWizardTrackListView;
class CWizardTrackTreeView;
class CWizardTrackView;
struct SWizardTracks;

class CWizardView : public CPlainWindow {
 public:
  // The track editor panel's place on the page.
  static constexpr int32_t kPanelLeft = 305, kPanelTop = 2, kPanelWidth = 410, kPanelHeight = 401;

  // Makes the track editor panel.
  explicit CWizardView(QWidget* parent = nullptr);
  ~CWizardView() override;

  // Keeps the record (not owned) and lets the page show it.
  void SetWizardTracks(SWizardTracks* tracks);
  SWizardTracks* GetWizardTracks() const { return mTracks; }
  // Shows the track (null: none) in the editor panel.
  void ShowTrack(CWizardTrack* track);
  CWizardTrackView* GetTrackView() const { return mTrackView; }

 protected:
  // The record changed; the base does nothing.
  virtual void TracksChanged();

 private:
  SWizardTracks* mTracks = nullptr;
  CWizardTrackView* mTrackView = nullptr;
};

class CWizardComplexView : public CWizardView, public LListener {
 public:
  // The command ids of the buttons: Up, Down, Add... and Remove... of the
  // first list, then of the second.
  enum : int32_t {
    kFirstUp = 340,
    kFirstDown = 341,
    kFirstAdd = 342,
    kFirstRemove = 343,
    kSecondUp = 344,
    kSecondDown = 345,
    kSecondAdd = 346,
    kSecondRemove = 347,
  };
  // The second list's place (a list or a tree).
  static constexpr int32_t kSecondLeft = 24, kSecondTop = 216, kSecondWidth = 233, kSecondHeight = 169;

  explicit CWizardComplexView(QWidget* parent = nullptr);
  ~CWizardComplexView() override;

  CWizardTrackListView* GetFirstList() const { return mFirstList; }
  // The button of a command id (340 to 347); null otherwise.
  CDrawButton* GetButton(int32_t id) const;
  // Carries out a button's command.
  void OnCommand(int32_t id);

  // A list or the tree announced a new selection (235403): its selected
  // track is shown in the panel.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The arrow from the first list into the second.
  void OnDraw(QPainter* dc) override;

 protected:
  void TracksChanged() override;
  // The second control, made by the page, and where its Add... adds.
  virtual CObjectInterface* GetSecondControl() const = 0;
  virtual CWizardTrack* GetSecondAddParent() const = 0;
  // The track a control has selected.
  static CWizardTrack* SelectedTrackOf(CObjectInterface* control);

 private:
  void MoveSelected(CObjectInterface* control, int32_t step);

  CWizardTrackListView* mFirstList = nullptr;
  CDrawButton* mButtons[8] = {};
};

class CWizardLoopView : public CWizardComplexView {
 public:
  explicit CWizardLoopView(QWidget* parent = nullptr);

  CWizardTrackListView* GetSecondList() const { return mSecondList; }
  // Also the loop from the end of the second list back to its start.
  void OnDraw(QPainter* dc) override;

 protected:
  void TracksChanged() override;
  CObjectInterface* GetSecondControl() const override;
  // The second root.
  CWizardTrack* GetSecondAddParent() const override;

 private:
  CWizardTrackListView* mSecondList = nullptr;
};

class CWizardBranchView : public CWizardComplexView {
 public:
  explicit CWizardBranchView(QWidget* parent = nullptr);

  CWizardTrackTreeView* GetTree() const { return mTree; }

 protected:
  void TracksChanged() override;
  CObjectInterface* GetSecondControl() const override;
  // The track selected in the tree; null without a selection.
  CWizardTrack* GetSecondAddParent() const override;

 private:
  CWizardTrackTreeView* mTree = nullptr;
};
