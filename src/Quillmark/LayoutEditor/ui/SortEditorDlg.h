// The sort editor (dialog 10101) and the two dual-layer editors built on
// it, which choose where a dual-layer disc breaks from layer 0 to layer 1
// and show the layer sizes against the disc's capacity.
//
// CSortEditorDlg: the common dialog: the tree's frame ("Sort"), the total
// and the two layer sizes with their bars (navy on white, red over their
// limit), the capacity remaining, the track path ("Opposite",
// "Parallel"), and "Set Layer Break", "Show Layer Break", "No Layer
// Break". Every control is named by its id.
//
// CDualLayerSEDlg ("Sort Tracks", the scenario page's "Sort Tracks..."):
// the project's menus and titles as a tree; dragging a track reorders its
// domain's track list at once; the chosen scene begins layer 1. OK stores
// the scene (or clears it), the layer type and the track path; Cancel
// stores neither (moves already made stay). It refuses a scene while the
// target's input file list has a layer-break file.
//
// CDualLayerLayoutDlg ("Dual Layer Editor", the layout page's): the input
// file list as a tree of folders and files, reordered by dragging; the
// marked file begins layer 1. OK runs the layout page's capacity check
// and only when it passes stores the layer type and track path and writes
// the list from the tree. It refuses a file while the project has a
// dual-layer scene.
//
// Threads: the user-interface (engine) thread; run modally.
#pragma once

#include <QDialog>
#include <QProgressBar>

#include <cstdint>
#include <map>

#include "MString.h"
#include "SortEditorRules.h"

class CDualFilesTreeView;
class CLayoutEditPage;
class CSortTreeView;
class CZuzDatabaseBase;
class QRadioButton;
class QTreeWidgetItem;
class ooObj;

// The controls of dialog 10101.
enum : int32_t {
  kSortOk = 1,
  kSortCancel = 2,
  kSortTotal = 10,
  kSortLayer0 = 11,
  kSortLayer1 = 12,
  kSortTree = 13,
  kSortSetBreak = 14,
  kSortRemaining = 15,
  kSortLayer0Bar = 16,
  kSortLayer1Bar = 17,
  kSortOpposite = 18,
  kSortParallel = 19,
  kSortGroup = 20,
  kSortShowBreak = 21,
  kSortNoBreak = 22,
  kSortPathGroup = 30,
  kSortPathNote = 31,
  kSortRemainingLabel = 1000,
};

inline constexpr char16_t kSceneBreakRefusal[] =
    u"Cannot specify dual layer scene as a dual layer file item has already been chosen in Layout Editor";
inline constexpr char16_t kFileBreakRefusal[] =
    u"Cannot specify dual layer file as a dual layer scene has already been chosen in Scenario Editor";

// A layer's bar: 0 to 4096, navy on white, red when over.
class CLayerBar : public QProgressBar {
 public:
  static constexpr QRgb kNavy = 0xFF000080;
  static constexpr QRgb kRed = 0xFFFF0000;

  explicit CLayerBar(QWidget* parent = nullptr);
  void SetOver(bool over);
  bool IsOver() const { return mOver; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool mOver = false;
};

class CSortEditorDlg : public QDialog {
 public:
  static constexpr int32_t kWidth = 450;
  static constexpr int32_t kHeight = 420;

  // The controls, "Set Layer Break" disabled.
  CSortEditorDlg(CZuzDatabaseBase* database, QWidget* parent);
  ~CSortEditorDlg() override;

  QWidget* Control(int32_t id) const;
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }
  double GetTotal() const { return mTotal; }
  double GetLayer0() const { return mLayer0; }
  double GetLayer1() const { return mLayer1; }
  // The value of "Remaining:" as shown.
  double GetRemaining() const { return mRemaining; }
  CLayerBar* GetBar(int32_t layer) const;

  virtual void EnableSetBreak();
  virtual void DisableSetBreak();
  // "No Layer Break", "Opposite" and "Parallel".
  virtual void EnableBreakControls();
  virtual void UpdateLayerSizes() = 0;
  virtual void UpdateRemaining() = 0;
  void DisableBreakControls();

 protected:
  // The tree's place: inside "Sort" by 10 pixels, 18 from its top.
  QRect TreeRect() const;
  bool IsOpposite() const;
  void SetTrackPath(int32_t path);
  void ShowTotal(double total);
  void ShowLayers(const SLayerDisplay& shown);
  void ShowRemaining(double remaining);
  void Enable(int32_t id, bool on);

  CZuzDatabaseBase* mDatabase = nullptr;
  double mTotal = 0;
  double mLayer0 = 0;
  double mLayer1 = 0;
  double mRemaining = 0;
  std::map<int32_t, QWidget*> mControls;
};

class CDualLayerSEDlg : public CSortEditorDlg {
 public:
  CDualLayerSEDlg(CZuzDatabaseBase* database, QWidget* parent = nullptr);
  ~CDualLayerSEDlg() override;

  CSortTreeView* GetTree() const { return mTree; }
  ooObj* GetChosenScene() const { return mScene; }
  int32_t GetChosenDomain() const { return mDomainKind; }
  ooObj* GetChosenVideoSpace() const { return mVideoSpace; }
  bool HasLayerBreakFile() const { return mListHasBreak; }

  void OnSelectionChanged();
  void OnSetLayerBreak();
  void OnShowLayerBreak();
  void OnNoLayerBreak();
  void OnTrackPath();

  void UpdateLayerSizes() override;
  void UpdateRemaining() override;
  // OK stores the break, the layer type and the track path.
  void done(int result) override;

 private:
  CSortTreeView* mTree = nullptr;
  QTreeWidgetItem* mMarked = nullptr;
  ooObj* mScene = nullptr;
  int32_t mDomainKind = 0;
  ooObj* mVideoSpace = nullptr;
  bool mHadScene = false;
  bool mListHasBreak = false;
};

class CDualLayerLayoutDlg : public CSortEditorDlg {
 public:
  // A list that cannot be read leaves the tree empty.
  CDualLayerLayoutDlg(int32_t formatKind, const MString& listPath, CZuzDatabaseBase* database,
                      CLayoutEditPage* page, QWidget* parent = nullptr);
  ~CDualLayerLayoutDlg() override;

  CDualFilesTreeView* GetTree() const { return mTree; }
  // The PC-file figures from the tree.
  double GetPcTotal() const { return mPcTotal; }
  double GetPcLayer0() const { return mPcLayer0; }
  double GetPcLayer1() const { return mPcLayer1; }

  void OnSelectionChanged();
  void OnSetLayerBreak();
  void OnShowLayerBreak();
  void OnNoLayerBreak();
  void OnTrackPath();

  // "Opposite" stays disabled here.
  void EnableBreakControls() override;
  void UpdateLayerSizes() override;
  void UpdateRemaining() override;
  // OK: the capacity check, then the layer type, the track path and the
  // list; a failed check keeps the dialog open.
  void done(int result) override;

 private:
  void ComputePcFigures();
  void UpdateDisplays();

  int32_t mFormatKind = 0;
  CLayoutEditPage* mPage = nullptr;
  CDualFilesTreeView* mTree = nullptr;
  ooObj* mScene = nullptr;
  int32_t mDomainKind = 0;
  ooObj* mVideoSpace = nullptr;
  double mPcTotal = 0;
  double mPcLayer0 = 0;
  double mPcLayer1 = 0;
};

// The scenario page's "Sort Tracks...": the editor run modally on the
// project.
void RunSortTracks(CZuzDatabaseBase* database, QWidget* parent);
