// The sort editor and the two dual-layer editors.
#include "SortEditorDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "DualLayerSizes.h"
#include "LayoutBuildFiles.h"
#include "LayoutEditPage.h"
#include "Messager.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "OProjectInfo.h"
#include "OVideoMgr.h"
#include "ObjectQt.h"
#include "SortTreeCtrl.h"
#include "ViewGuards.h"
#include "ooObj.h"

namespace {

// Dialog 10101's places.
const QRect kGroupRect(10, 10, 280, 300);
const QRect kOkRect(305, 15, 130, 25);
const QRect kCancelRect(305, 45, 130, 25);
const QRect kSetBreakRect(305, 95, 130, 25);
const QRect kShowBreakRect(305, 125, 130, 25);
const QRect kNoBreakRect(305, 155, 130, 25);
const QRect kPathGroupRect(305, 195, 130, 100);
// Measured inside the "Track Path" group box, as are the two places below, because the radio
// buttons and the note are its children rather than the dialog's.
const QRect kOppositeRect(10, 20, 110, 20);
const QRect kPathNoteRect(27, 40, 100, 16);
const QRect kParallelRect(10, 66, 110, 20);

// Null when the database, its project or the project's disc information is missing, so callers
// test one pointer instead of three.
ODiscInfo* DiscInfoOf(CZuzDatabaseBase* database) {
  OProjectInfo* project = database ? OProjectInfo::GetProjectInfo(database) : nullptr;
  return project ? project->GetDiscInfo() : nullptr;
}

// Whether the list holds a layer-break file: a parse that keeps nothing
// but that.
class CLayerBreakFinder : public CFileListParser {
 public:
  using CFileListParser::CFileListParser;
  bool found = false;

 protected:
  // Each entry is dropped on return, since the caller needs just the flag; the null item stands in
  // for a tree node because no tree is built.
  TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem) override {
    if (entry->layerBreak) found = true;
    return nullptr;
  }
};

}  // namespace

// ---- CLayerBar ----------------------------------------------------------------------------------

CLayerBar::CLayerBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, kLayerBarMaximum);
  setTextVisible(false);
}

// Repaints only on a change, so refreshing the sizes with the same state costs nothing.
void CLayerBar::SetOver(bool over) {
  if (mOver == over) return;
  mOver = over;
  update();
}

// Draws the whole bar itself instead of using the widget style, so the two colours look the same
// on every platform. A bar 275 wide has 273 pixels inside its frame; value 1024 of 4096 fills
// int(273 * 0.25) = 68 of them.
void CLayerBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One pixel smaller on the right and bottom because drawRect with a one-pixel pen draws its far
  // edges just outside the rectangle's size.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(frame);
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  // An empty range counts as 0 rather than dividing by zero. A progress bar with no value yet
  // reports one below its minimum, and the clamp below turns that negative part into an empty bar.
  const double part = maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
  const int width = int(inside.width() * std::clamp(part, 0.0, 1.0));
  if (width > 0)
    painter.fillRect(QRect(inside.left(), inside.top(), width, inside.height()),
                     QColor::fromRgb(mOver ? kRed : kNavy));
}

// ---- CSortEditorDlg -----------------------------------------------------------------------------

CSortEditorDlg::CSortEditorDlg(CZuzDatabaseBase* database, QWidget* parent)
    : QDialog(parent), mDatabase(database) {
  setFixedSize(kWidth, kHeight);
  // Registers a control under its id, as its object name and in mControls. Control() and every
  // cast built on it depend on this registration.
  const auto name = [this](int32_t id, QWidget* widget) {
    widget->setObjectName(QString::number(id));
    mControls[id] = widget;
  };
  const auto button = [&](int32_t id, const char* text, const QRect& place) {
    auto* made = new QPushButton(QString::fromUtf8(text), this);
    made->setGeometry(place);
    name(id, made);
    return made;
  };
  const auto label = [&](int32_t id, const char* text, const QRect& place, QWidget* parentWidget) {
    auto* made = new QLabel(QString::fromUtf8(text), parentWidget);
    made->setGeometry(place);
    // Id 0 marks a fixed caption that no code looks up, so it stays out of the map.
    if (id) name(id, made);
    return made;
  };
  auto* group = new QGroupBox(QStringLiteral("Sort"), this);
  group->setGeometry(kGroupRect);
  name(kSortGroup, group);
  QPushButton* ok = button(kSortOk, "OK", kOkRect);
  QPushButton* cancel = button(kSortCancel, "Cancel", kCancelRect);
  ok->setDefault(true);
  // Both buttons end in the virtual done(), which is where the derived editors store their results
  // and clean up.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  button(kSortSetBreak, "Set Layer Break", kSetBreakRect);
  button(kSortShowBreak, "Show Layer Break", kShowBreakRect);
  button(kSortNoBreak, "No Layer Break", kNoBreakRect);

  auto* path = new QGroupBox(QStringLiteral("Track Path"), this);
  path->setGeometry(kPathGroupRect);
  name(kSortPathGroup, path);
  // The two radio buttons share the group box as parent, which makes Qt treat them as mutually
  // exclusive.
  auto* opposite = new QRadioButton(QStringLiteral("Opposite"), path);
  opposite->setGeometry(kOppositeRect);
  name(kSortOpposite, opposite);
  QLabel* note = label(kSortPathNote, "Layer 0 > Layer 1", kPathNoteRect, path);
  QFont small = note->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  note->setFont(small);
  auto* parallel = new QRadioButton(QStringLiteral("Parallel"), path);
  parallel->setGeometry(kParallelRect);
  name(kSortParallel, parallel);

  // QRect::bottom() is top + height - 1, so this is 10 + 300 - 1 + 12 = 321; the layer rows follow
  // at 351 and 381, within the dialog's height of 420.
  const int rows = kGroupRect.bottom() + 12;
  label(0, "Total:", QRect(10, rows, 60, 20), this);
  label(kSortTotal, "", QRect(75, rows, 100, 20), this);
  label(kSortRemainingLabel, "Remaining:", QRect(200, rows, 75, 20), this);
  label(kSortRemaining, "", QRect(280, rows, 155, 20), this);
  for (int32_t layer = 0; layer < 2; ++layer) {
    const int y = rows + 30 + 30 * layer;
    label(0, layer == 0 ? "Layer 0:" : "Layer 1:", QRect(10, y, 60, 20), this);
    label(layer == 0 ? kSortLayer0 : kSortLayer1, "", QRect(75, y, 80, 20), this);
    auto* bar = new CLayerBar(this);
    bar->setGeometry(160, y + 1, 275, 18);
    name(layer == 0 ? kSortLayer0Bar : kSortLayer1Bar, bar);
  }
  // Stays disabled until a derived editor's selection handler finds an item that can begin layer
  // 1.
  DisableSetBreak();
}

CSortEditorDlg::~CSortEditorDlg() = default;

QWidget* CSortEditorDlg::Control(int32_t id) const {
  const auto found = mControls.find(id);
  return found == mControls.end() ? nullptr : found->second;
}

// Any layer other than 0 gives the layer 1 bar.
CLayerBar* CSortEditorDlg::GetBar(int32_t layer) const {
  return static_cast<CLayerBar*>(Control(layer == 0 ? kSortLayer0Bar : kSortLayer1Bar));
}

void CSortEditorDlg::Enable(int32_t id, bool on) {
  if (QWidget* control = Control(id)) control->setEnabled(on);
}

void CSortEditorDlg::EnableSetBreak() { Enable(kSortSetBreak, true); }
void CSortEditorDlg::DisableSetBreak() { Enable(kSortSetBreak, false); }

void CSortEditorDlg::EnableBreakControls() {
  for (int32_t id : {kSortNoBreak, kSortOpposite, kSortParallel}) Enable(id, true);
}

void CSortEditorDlg::DisableBreakControls() {
  for (int32_t id : {kSortNoBreak, kSortOpposite, kSortParallel}) Enable(id, false);
}

// Built from two inclusive corners, (20, 28) and (279, 299), which gives a tree of 260 by 272
// pixels.
QRect CSortEditorDlg::TreeRect() const {
  return QRect(QPoint(kGroupRect.left() + 10, kGroupRect.top() + 18),
               QPoint(kGroupRect.right() - 10, kGroupRect.bottom() - 10));
}

// Also false when neither radio button is checked, so false alone does not prove that "Parallel"
// was chosen.
bool CSortEditorDlg::IsOpposite() const {
  return static_cast<QRadioButton*>(Control(kSortOpposite))->isChecked();
}

// 1 is opposite and 0 is parallel; another value leaves both buttons as they are.
void CSortEditorDlg::SetTrackPath(int32_t path) {
  if (path == 1) static_cast<QRadioButton*>(Control(kSortOpposite))->setChecked(true);
  if (path == 0) static_cast<QRadioButton*>(Control(kSortParallel))->setChecked(true);
}

void CSortEditorDlg::ShowTotal(double total) {
  static_cast<QLabel*>(Control(kSortTotal))->setText(ToQString(FormatLayerSize(total)));
}

// Keeps the unformatted sizes for the getters, then updates texts, bars and colours together from
// the same figures.
void CSortEditorDlg::ShowLayers(const SLayerDisplay& shown) {
  mLayer0 = shown.layer0;
  mLayer1 = shown.layer1;
  static_cast<QLabel*>(Control(kSortLayer0))->setText(ToQString(FormatLayerSize(shown.layer0)));
  static_cast<QLabel*>(Control(kSortLayer1))->setText(ToQString(FormatLayerSize(shown.layer1)));
  // The position is capped because QProgressBar ignores a value beyond its maximum, which would
  // leave the bar at its previous length instead of full.
  GetBar(0)->setValue(std::min(LayerBarPosition(shown.layer0), kLayerBarMaximum));
  GetBar(1)->setValue(std::min(LayerBarPosition(shown.layer1), kLayerBarMaximum));
  GetBar(0)->SetOver(shown.layer0Over);
  GetBar(1)->SetOver(shown.layer1Over);
}

void CSortEditorDlg::ShowRemaining(double remaining) {
  mRemaining = remaining;
  static_cast<QLabel*>(Control(kSortRemaining))->setText(ToQString(FormatLayerSize(remaining)));
}

// ---- CDualLayerSEDlg ----------------------------------------------------------------------------

CDualLayerSEDlg::CDualLayerSEDlg(CZuzDatabaseBase* database, QWidget* parent)
    : CSortEditorDlg(database, parent) {
  setWindowTitle(QStringLiteral("Sort Tracks"));
  mTree = new CSortTreeView(this);
  mTree->setGeometry(TreeRect());
  mTree->setObjectName(QString::number(kSortTree));
  mControls[kSortTree] = mTree;
  // Computed once: a drag only changes the order of tracks, so the move handler refreshes the
  // layer split but not this total.
  mTotal = mTree->Fill(database);
  ShowTotal(mTotal);
  if (ODiscInfo* disc = DiscInfoOf(database)) SetTrackPath(disc->GetTrackPath());

  if (OVideoMgr* manager = database ? OVideoMgr::GetVideoManagerOf(database) : nullptr) {
    ooObj* scene = manager->GetDualScene();
    // Remembered apart from mMarked, so that done() can tell a scene that was removed from one
    // that was never stored. A stored scene with no item in the tree also leaves mScene null, and
    // OK then clears it.
    mHadScene = scene != nullptr;
    mMarked = mTree->FindItem(scene);
    if (mMarked) {
      mScene = scene;
      mDomainKind = manager->GetDualSceneDomain();
      mVideoSpace = manager->GetDualSceneVideoSpace();
      mTree->SetMarked(mMarked, true);
    }
  }
  UpdateLayerSizes();
  UpdateRemaining();
  if (!mMarked) {
    Enable(kSortShowBreak, false);
    DisableBreakControls();
  }

  if (OLayoutInfo* layout = database ? OLayoutInfo::GetLayoutInfo(database) : nullptr) {
    // The list is read once, here, so the refusal in OnSetLayerBreak reflects its state when the
    // dialog opened.
    CLayerBreakFinder list(
        LayoutBuildFiles::PathIn(layout->GetTargetDirectory(), LayoutBuildFiles::kInputFileList));
    try {
      list.Parse();
    } catch (const CFileListException&) {}
    mListHasBreak = list.found;
  }

  // Connected after the tree is filled and the first figures are shown, so the handlers do not run
  // on a half-built dialog.
  connect(mTree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  mTree->onMoved = [this] {
    // Committed at once, which is why Cancel does not undo a move.
    if (mDatabase) ooObj::CommitDatabase(mDatabase);
    UpdateLayerSizes();
    UpdateRemaining();
  };
  // Push buttons and radio buttons share QAbstractButton, so one helper serves both. clicked is
  // not emitted by setChecked, so SetTrackPath does not trigger OnTrackPath.
  const auto click = [this](int32_t id, void (CDualLayerSEDlg::*handler)()) {
    connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
            [this, handler] { (this->*handler)(); });
  };
  click(kSortSetBreak, &CDualLayerSEDlg::OnSetLayerBreak);
  click(kSortShowBreak, &CDualLayerSEDlg::OnShowLayerBreak);
  click(kSortNoBreak, &CDualLayerSEDlg::OnNoLayerBreak);
  click(kSortOpposite, &CDualLayerSEDlg::OnTrackPath);
  click(kSortParallel, &CDualLayerSEDlg::OnTrackPath);
}

CDualLayerSEDlg::~CDualLayerSEDlg() = default;

void CDualLayerSEDlg::OnSelectionChanged() {
  QTreeWidgetItem* item = mTree->currentItem();
  // The current item can remain current after it is deselected, so both conditions are needed.
  if (item && item->isSelected() && CSortTreeView::KindOf(item) == CSortTreeView::kScene)
    EnableSetBreak();
  else
    DisableSetBreak();
}

void CDualLayerSEDlg::OnSetLayerBreak() {
  if (mListHasBreak) {
    CMessager::Message(MString(kSceneBreakRefusal));
    return;
  }
  QTreeWidgetItem* item = mTree->currentItem();
  int32_t kind = 0;
  ooObj* space = nullptr;
  // Leaves before anything is changed, so a failed lookup keeps the earlier break with its mark.
  if (!item || !CSortTreeView::SceneDomain(item, kind, space)) return;
  mTree->SetMarked(mMarked, false);
  mMarked = item;
  // Scene, domain kind and video space are one choice and must change together: the size estimate
  // below and SetDualScene in done() take all three.
  mScene = CSortTreeView::ObjectOf(item);
  mDomainKind = kind;
  mVideoSpace = space;
  mTree->SetMarked(mMarked, true);
  Enable(kSortShowBreak, true);
  EnableBreakControls();
  UpdateLayerSizes();
  UpdateRemaining();
}

void CDualLayerSEDlg::OnShowLayerBreak() {
  if (!mMarked) return;
  mTree->setCurrentItem(mMarked);
  mTree->scrollToItem(mMarked);
}

// Clears the choice in the dialog alone; the project keeps its stored scene until OK.
void CDualLayerSEDlg::OnNoLayerBreak() {
  mTree->SetMarked(mMarked, false);
  mMarked = nullptr;
  mScene = nullptr;
  mDomainKind = 0;
  mVideoSpace = nullptr;
  Enable(kSortShowBreak, false);
  DisableBreakControls();
  UpdateLayerSizes();
  UpdateRemaining();
}

void CDualLayerSEDlg::OnTrackPath() {
  UpdateRemaining();
  UpdateLayerSizes();
}

// Must run after any change of scene or track order, since the split is estimated afresh from the
// database and the chosen scene.
void CDualLayerSEDlg::UpdateLayerSizes() {
  double layer0 = 0, layer1 = 0;
  EstimateDualLayerSizes(mDatabase, mScene, mDomainKind, mVideoSpace, &layer0, &layer1);
  ShowLayers(ScenarioLayerDisplay(layer0, layer1, mScene != nullptr, IsOpposite()));
}

void CDualLayerSEDlg::UpdateRemaining() { ShowRemaining(RemainingCapacity(mScene != nullptr, mTotal)); }

// OK and Cancel both pass through here. Only OK stores anything, while the drag is ended in both
// cases.
void CDualLayerSEDlg::done(int result) {
  if (result == QDialog::Accepted && mDatabase) {
    OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(mDatabase);
    ODiscInfo* disc = DiscInfoOf(mDatabase);
    if (mScene) {
      if (manager) manager->SetDualScene(mDomainKind, mVideoSpace, mScene);
      if (disc) disc->SetLayerType(1);
    } else if (mHadScene) {
      if (manager) manager->SetDualScene(0, nullptr, nullptr);
      if (disc) disc->SetLayerType(0);
    }
    if (disc) {
      if (IsOpposite())
        disc->SetTrackPath(1);
      else if (static_cast<QRadioButton*>(Control(kSortParallel))->isChecked())
        disc->SetTrackPath(0);
    }
    ooObj::CommitDatabase(mDatabase);
  }
  mTree->EndDrag();
  QDialog::done(result);
}

// ---- CDualLayerLayoutDlg ------------------------------------------------------------------------

CDualLayerLayoutDlg::CDualLayerLayoutDlg(int32_t formatKind, const MString& listPath,
                                         CZuzDatabaseBase* database, CLayoutEditPage* page, QWidget* parent)
    : CSortEditorDlg(database, parent), mFormatKind(formatKind), mPage(page) {
  setWindowTitle(QStringLiteral("Dual Layer Editor"));
  // Hidden but still present: UpdateRemaining goes on writing to the value label and GetRemaining
  // still works.
  Control(kSortRemainingLabel)->hide();
  Control(kSortRemaining)->hide();
  mTree = new CDualFilesTreeView(listPath, this);
  mTree->setGeometry(TreeRect());
  mTree->setObjectName(QString::number(kSortTree));
  mControls[kSortTree] = mTree;
  try {
    mTree->Fill();
  } catch (const CFileListException&) {}
  mTree->expandAll();
  ComputePcFigures();

  if (OVideoMgr* manager = database ? OVideoMgr::GetVideoManagerOf(database) : nullptr) {
    mScene = manager->GetDualScene();
    mDomainKind = manager->GetDualSceneDomain();
    mVideoSpace = manager->GetDualSceneVideoSpace();
  }
  // Without a scene the path is forced to parallel whatever the disc information holds, and OK
  // will store that 0.
  if (!mScene) {
    Enable(kSortOpposite, false);
    SetTrackPath(0);
  } else if (ODiscInfo* disc = DiscInfoOf(database)) {
    SetTrackPath(disc->GetTrackPath());
  }
  UpdateDisplays();
  // Tests the marked file, not the scene: with a scene but no marked file, both track path buttons
  // are disabled too and the path shown is the stored one.
  if (!mTree->MarkedItem()) {
    Enable(kSortShowBreak, false);
    DisableBreakControls();
  }

  connect(mTree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  mTree->onMoved = [this] {
    // The figures come first because the displays are calculated from them.
    ComputePcFigures();
    UpdateDisplays();
  };
  const auto click = [this](int32_t id, void (CDualLayerLayoutDlg::*handler)()) {
    connect(static_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
            [this, handler] { (this->*handler)(); });
  };
  click(kSortSetBreak, &CDualLayerLayoutDlg::OnSetLayerBreak);
  click(kSortShowBreak, &CDualLayerLayoutDlg::OnShowLayerBreak);
  click(kSortNoBreak, &CDualLayerLayoutDlg::OnNoLayerBreak);
  click(kSortOpposite, &CDualLayerLayoutDlg::OnTrackPath);
  click(kSortParallel, &CDualLayerLayoutDlg::OnTrackPath);
}

CDualLayerLayoutDlg::~CDualLayerLayoutDlg() = default;

void CDualLayerLayoutDlg::ComputePcFigures() {
  if (!mTree->IsParsed()) {
    mPcTotal = mPcLayer0 = mPcLayer1 = 0;
    return;
  }
  const CFileListParser::SFigures figures = mTree->Figures();
  mPcLayer0 = double(figures.layer0);
  mPcLayer1 = double(figures.layer1);
  mPcTotal = double(figures.Total());
}

// The order matters: UpdateLayerSizes recomputes mTotal, and UpdateRemaining reads it.
void CDualLayerLayoutDlg::UpdateDisplays() {
  UpdateLayerSizes();
  UpdateRemaining();
}

void CDualLayerLayoutDlg::OnSelectionChanged() {
  QTreeWidgetItem* item = mTree->currentItem();
  if (item && item->isSelected() && !CDualFilesTreeView::IsFolder(item))
    EnableSetBreak();
  else
    DisableSetBreak();
}

void CDualLayerLayoutDlg::OnSetLayerBreak() {
  // mScene is set only in the constructor, so with a scene in the project this refusal holds for
  // as long as the dialog is open.
  if (mScene) {
    CMessager::Message(MString(kFileBreakRefusal));
    return;
  }
  QTreeWidgetItem* item = mTree->currentItem();
  if (!item || CDualFilesTreeView::IsFolder(item)) return;
  // The tree's mark and the entry's layerBreak flag are changed as a pair, and the old pair is
  // cleared before the new one is set, so this handler does not leave two files marked. Choosing
  // the marked file again clears and then restores it.
  if (QTreeWidgetItem* old = mTree->MarkedItem()) {
    mTree->SetMarked(old, false);
    if (FileListItem* entry = CDualFilesTreeView::EntryOfItem(old)) entry->layerBreak = false;
  }
  mTree->SetMarked(item, true);
  if (FileListItem* entry = CDualFilesTreeView::EntryOfItem(item)) entry->layerBreak = true;
  Enable(kSortShowBreak, true);
  EnableBreakControls();
  ComputePcFigures();
  UpdateDisplays();
}

void CDualLayerLayoutDlg::OnShowLayerBreak() {
  if (QTreeWidgetItem* marked = mTree->MarkedItem()) {
    mTree->setCurrentItem(marked);
    mTree->scrollToItem(marked);
  }
}

void CDualLayerLayoutDlg::OnNoLayerBreak() {
  if (QTreeWidgetItem* old = mTree->MarkedItem()) {
    mTree->SetMarked(old, false);
    if (FileListItem* entry = CDualFilesTreeView::EntryOfItem(old)) entry->layerBreak = false;
  }
  Enable(kSortShowBreak, false);
  DisableBreakControls();
  // Removing the mark changes the split between the layers, so the figures are taken from the tree
  // again before display.
  ComputePcFigures();
  UpdateDisplays();
}

void CDualLayerLayoutDlg::OnTrackPath() { UpdateDisplays(); }

void CDualLayerLayoutDlg::EnableBreakControls() {
  Enable(kSortNoBreak, true);
  Enable(kSortParallel, true);
}

void CDualLayerLayoutDlg::UpdateLayerSizes() {
  double video0 = 0, video1 = 0;
  // For a DVD-ROM layout the video sizes stay 0 and the total is the PC files alone. Otherwise
  // video of 3 and 1 with PC files of 2 gives a total of 6.
  if (mFormatKind != SLayoutPageSettings::kDvdRom)
    EstimateDualLayerSizes(mDatabase, mScene, mDomainKind, mVideoSpace, &video0, &video1);
  ShowLayers(LayoutLayerDisplay(video0, video1, mPcTotal, mPcLayer0, mPcLayer1, IsOpposite()));
  mTotal = video0 + video1 + mPcTotal;
  ShowTotal(mTotal);
}

void CDualLayerLayoutDlg::UpdateRemaining() {
  // Either kind of break, a marked file or a project scene, makes the disc count as dual-layer,
  // the same test that done() uses.
  ShowRemaining(RemainingCapacity(mTree->MarkedItem() != nullptr || mScene != nullptr, mTotal));
}

void CDualLayerLayoutDlg::done(int result) {
  if (result == QDialog::Accepted) {
    StBusyCursor busy;
    const bool dual = mTree->MarkedItem() != nullptr || mScene != nullptr;
    const int32_t trackPath = IsOpposite() ? 1 : 0;
    // Returning without QDialog::done keeps the dialog open. The check comes before the stores, so
    // a refusal leaves disc information and list file untouched; without a page it is skipped.
    if (mPage && !mPage->CheckCapacity(dual ? 1 : 0, trackPath, mPcLayer0, mPcLayer1)) return;
    if (ODiscInfo* disc = DiscInfoOf(mDatabase)) {
      disc->SetLayerType(dual ? 1 : 0);
      disc->SetTrackPath(trackPath);
      ooObj::CommitDatabase(mDatabase);
    }
    // Outside the disc information test, so the order and break are written even for a project
    // without it.
    mTree->WriteFileList(*mTree);
  }
  mTree->EndDrag();
  QDialog::done(result);
}

void RunSortTracks(CZuzDatabaseBase* database, QWidget* parent) {
  // The result of exec() is not needed, because done() has already stored everything by the time
  // it returns.
  CDualLayerSEDlg editor(database, parent);
  editor.exec();
}
