// The chapters editor and its two trees.
#include "ChapterEditor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "ChapterEditorRules.h"
#include "DrawButton.h"
#include "OTitle.h"
#include "ViewUtils.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

constexpr int32_t kChapterIconStrip = 465;
// A position within the strip kChapterIconStrip, so the two have to change together.
constexpr int32_t kChapterIcon = 12;
constexpr int32_t kChapterTreeBackground = 23;
constexpr int32_t kChapterTreeText = 18;
constexpr uint32_t kChapterUpBitmap = 294;

ooObj* AsChapterStored(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

// Navigation objects without a list of their own in the editor's trees.
bool IsChapterLeafClass(ooObj* object, bool chainsToo) {
  // The object must not be null. Chains count as leaves only when chainsToo is set, which the
  // chapter list does and the navigation tree does not.
  return object->IsInstanceOf(kOProgramClassId) || object->IsInstanceOf(kOCellAbstractClassId) ||
         object->IsInstanceOf(kOMenuClassId) || (chainsToo && object->IsInstanceOf(kOPGCAbstractClassId));
}

// The object's navigation child list in the editor's trees; the base
// tree's answer for anything but a navigation object.
CPropertyObject* ChapterTreeList(CPropertyObject* object, bool chapters) {
  // Answers null for anything but an OAction, so the trees' GetDataList() methods send other
  // objects to the base class before calling this.
  auto* action = dynamic_cast<OAction*>(object);
  if (!action) return nullptr;
  // The leaf test comes first, so a leaf gets no list even if it has children of its own.
  if (IsChapterLeafClass(action, chapters)) return nullptr;
  if (chapters)
    if (auto* title = dynamic_cast<OTitle*>(action)) return title->GetPTTList();
  // Reached for every non-leaf in the navigation tree, titles included; in the chapter list a
  // title has already answered with its Part of Title list.
  return action->GetChildList();
}

// Stored as a dynamic property, so a control can be identified by its number without a member for
// it.
void SetChapterControlId(QWidget* widget, int32_t id) { widget->setProperty("controlId", id); }

}  // namespace

// -- CChapterTreeView ----------------------------------------------------------------

CChapterTreeView::CChapterTreeView(int32_t announcement, QWidget* parent)
    : CNavigationTreeView(parent), mAnnouncement(announcement) {
  SetForceSelect(false);
}

CObjectIterator* CChapterTreeView::GetObjectIterator(CPropertyObject* object) {
  // Calls the CObjectTreeControl version directly and so passes over any override in
  // CNavigationTreeView. Calling the direct base here would bring that one back.
  return CObjectTreeControl::GetObjectIterator(object);
}

// The message number is given by the derived tree, which is how the editor tells the two trees
// apart.
void CChapterTreeView::AnnounceSelection() { BroadcastMessage(mAnnouncement, GetSelectedObject()); }

void CChapterTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The hit is tested before the base class handles the event, since a double click can expand or
  // collapse items and so move them under the pointer. The announcement waits until after it, when
  // the selection is settled. A double click on empty space announces nothing.
  const bool hit = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
  CNavigationTreeView::mouseDoubleClickEvent(event);
  if (hit) AnnounceSelection();
}

// -- CChaptersNavigationTreeView ------------------------------------------------

CChaptersNavigationTreeView::CChaptersNavigationTreeView(QWidget* parent)
    : CChapterTreeView(kMessageChapterNavigationAnnounced, parent) {}

CPropertyObject* CChaptersNavigationTreeView::GetDataList(CPropertyObject* object) {
  // Navigation objects never reach the base answer, even when ChapterTreeList() gives null;
  // otherwise leaves could get children again.
  if (!dynamic_cast<OAction*>(object)) return CNavigationTreeView::GetDataList(object);
  return ChapterTreeList(object, false);
}

// No class is accepted by its id alone; what a drop does is decided in DropObject().
ObjectOperation CChaptersNavigationTreeView::WillAcceptClass(int32_t) { return kObjectOperationNone; }

bool CChaptersNavigationTreeView::DropObject(ooObj* dropped, ooObj* target) {
  return DropOnChapterNavigation(dropped, target);
}

// -- CPTTTreeView -----------------------------------------------------------------

CPTTTreeView::CPTTTreeView(QWidget* parent) : CChapterTreeView(kMessageChapterListAnnounced, parent) {
  setObjectName(QStringLiteral("Chapters"));
}

CPropertyObject* CPTTTreeView::GetDataList(CPropertyObject* object) {
  if (!dynamic_cast<OAction*>(object)) return CNavigationTreeView::GetDataList(object);
  return ChapterTreeList(object, true);
}

int32_t CPTTTreeView::GetObjectImage(CPropertyObject* object) {
  ooObj* stored = AsChapterStored(object);
  if (stored && stored->IsInstanceOf(kOProgramClassId)) return kChapterIcon;
  return CNavigationTreeView::GetObjectImage(object);
}

ObjectOperation CPTTTreeView::WillAcceptClass(int32_t classId) {
  // Programs are moved, not copied, and every other class is refused.
  return classId == kOProgramClassId ? kObjectOperationMove : kObjectOperationNone;
}

bool CPTTTreeView::DropObject(ooObj* dropped, ooObj* target) { return DropOnChapterList(dropped, target); }

bool CPTTTreeView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  // This id reports that a chapter number changed and carries nothing to display, so the item is
  // sorted again and the base class is not asked.
  if (id == uint32_t(kOTitlePTTNumberChanged)) {
    SortItem(object);
    return true;
  }
  return CNavigationTreeView::SetItemValue(object, id, value1, value2);
}

void CPTTTreeView::SortObject(ooObj* object) { SortItemSelf(object); }

// A program under a title, or the title's own Part of Title list, sorts all of that title's items.
// A program without a title is left to the base class, and any other object, the title itself
// included, is not sorted.
void CPTTTreeView::SortItemSelf(CPropertyObject* object) {
  ooObj* stored = AsChapterStored(object);
  if (!stored) return;
  const bool program = stored->IsInstanceOf(kOProgramClassId);
  OTitle* title = ChapterTitleOf(stored);
  // A Part of Title list sorts its title's items too.
  const bool chapters = title && !program && stored->GetParent() == title && title->GetPTTList() == stored;
  if (program && !title) {
    CNavigationTreeView::SortItemSelf(object);
    return;
  }
  if (!program && !chapters) return;
  // The title's item is looked up even when the list was passed in, because GetDataList() places
  // the programs directly under the title. A title that is not in the tree has nothing to sort.
  QTreeWidgetItem* item = GetItem(GetObjectIndex(static_cast<CPropertyObject*>(title)));
  if (!item) return;
  // The old value is put back afterwards, so a sort started inside another one does not clear the
  // flag too early.
  const bool wasSorting = mSorting;
  mSorting = true;
  SortChildrenOf(item, CompareChapterOrder, false);
  mSorting = wasSorting;
}

// -- CChapterEditor -----------------------------------------------------------------

CChapterEditor::CChapterEditor(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Chapters Editor"));
  // All controls have fixed positions, so the size is fixed too. Across the width, the left tree
  // ends at 228, the 88-wide buttons run from 236 to 324 and the right tree from 332 to 552, with
  // 8 pixels between them and at the edge.
  setFixedSize(560, 400);
  if (const QFont* font = UViewUtils::GetFont(false)) setFont(*font);

  mLevelCombo = new CChaptersActionCombo(this);
  SetChapterControlId(mLevelCombo, kChapterLevelCombo);
  mLevelCombo->setGeometry(8, 8, 500, mLevelCombo->sizeHint().height());
  mUpButton = new CDrawButton(this);
  SetChapterControlId(mUpButton, kChapterUp);
  // Stays visible only if OnInitDialog() cannot load the button's picture.
  mUpButton->setText(QStringLiteral("Up"));
  mUpButton->setGeometry(516, 8, 36, 23);

  auto* navigationLabel = new QLabel(QStringLiteral("Scenario Navigation Tree"), this);
  navigationLabel->setGeometry(8, 40, 220, 16);
  mNavigationTree = new CChaptersNavigationTreeView(this);
  SetChapterControlId(mNavigationTree, kChapterNavigationTree);
  mNavigationTree->setGeometry(8, 58, 220, 250);
  auto* chaptersLabel = new QLabel(QStringLiteral("Chapters(PTT) List"), this);
  chaptersLabel->setGeometry(332, 40, 220, 16);
  mChapterList = new CPTTTreeView(this);
  SetChapterControlId(mChapterList, kChapterList);
  mChapterList->setGeometry(332, 58, 220, 250);

  mAddButton = new QPushButton(QStringLiteral("Add >>"), this);
  SetChapterControlId(mAddButton, kChapterAdd);
  mAddButton->setGeometry(236, 140, 88, 25);
  mRemoveButton = new QPushButton(QStringLiteral("<< Remove"), this);
  SetChapterControlId(mRemoveButton, kChapterRemove);
  mRemoveButton->setGeometry(236, 172, 88, 25);

  auto* instruction = new QLabel(
      QStringLiteral(
          "Select a Title from the tree view on the left by double-clicking on it. Use the \"Add\" "
          "and \"Remove\" buttons to modify the chapter list. Drag and drop items to rearrange the "
          "order."),
      this);
  instruction->setGeometry(8, 316, 360, 76);
  instruction->setWordWrap(true);
  instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetChapterControlId(ok, kChapterEditorOk);
  ok->setGeometry(384, 364, 80, 25);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetChapterControlId(cancel, kChapterEditorCancel);
  cancel->setGeometry(472, 364, 80, 25);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mAddButton, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(mRemoveButton, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(mUpButton, &QPushButton::clicked, this, [this] { OnUp(); });
}

// Covers a dialog that is destroyed without passing through done(); after done() the call does
// nothing.
CChapterEditor::~CChapterEditor() { OnDestroy(); }

// The scenario is read only in OnInitDialog(), so it has to be set before the dialog is first
// shown.
void CChapterEditor::SetScenario(OScenario* scenario) {
  if (mScenario.Get() != scenario) mScenario = TZuzSwizzler<OScenario>(scenario);
}

// Shares mPending with the double-click path. OnInitDialog() uses it as the first selection, so
// this too belongs before the first show.
void CChapterEditor::SetTarget(ooObj* object) { mPending = TZuzSwizzler<ooObj>(ChapterEditorTarget(object)); }

bool CChapterEditor::OnInitDialog() {
  mInitialised = true;
  // A missing picture leaves the button's text.
  if (mUpButton->LoadBitmaps(kChapterUpBitmap, 0, 0, 0)) mUpButton->setText(QString());
  // Listening starts before the combo gets its root and selection, so that a selection message
  // they cause reaches ListenToMessage(), which fills the two trees.
  mLevelCombo->AddListener(this);
  mNavigationTree->AddListener(this);
  mChapterList->AddListener(this);
  for (CChapterTreeView* tree :
       {static_cast<CChapterTreeView*>(mNavigationTree), static_cast<CChapterTreeView*>(mChapterList)}) {
    tree->SetImageId(kChapterIconStrip);
    tree->SetBackgroundColor(Color_Brush(kChapterTreeBackground));
    tree->SetTextColor(Color_Brush(kChapterTreeText));
  }
  mLevelCombo->SetRootAction(mScenario.Get());
  mLevelCombo->SetSelectedObject(dynamic_cast<CPropertyObject*>(mPending.Get()));
  // Used up here, so a later queued call does not select the initial target again.
  mPending.Clear();
  return true;
}

bool CChapterEditor::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageActionSelected: {
      // Both trees always share the root chosen in the combo. They are expanded after it is set,
      // because the new items do not exist earlier.
      OAction* root = mLevelCombo->GetSelectedAction();
      mNavigationTree->SetRootObject(root);
      mChapterList->SetRootObject(root);
      mNavigationTree->expandAll();
      mChapterList->expandAll();
      return true;
    }
    case kMessageChapterNavigationAnnounced:
    case kMessageChapterListAnnounced: {
      // The trees send a CPropertyObject pointer, so the parameter must be cast back to that type
      // first. Going straight from void* to ooObj* could give a wrong address.
      ooObj* object = AsChapterStored(static_cast<CPropertyObject*>(parameter));
      PostPending(ChapterAnnouncedObject(object, message == kMessageChapterNavigationAnnounced));
      return true;
    }
    default:
      return false;
  }
}

// The message comes from inside a tree's double-click handler, and selecting at once could give
// that tree a new root while the handler still runs. The queued call waits for the event loop, and
// Qt drops it if the dialog is destroyed first. Of two quick posts the later object wins; the
// second call then finds nothing pending.
void CChapterEditor::PostPending(ooObj* object) {
  mPending = TZuzSwizzler<ooObj>(object);
  QMetaObject::invokeMethod(
      this, [this] { OnPendingObject(); }, Qt::QueuedConnection);
}

int32_t CChapterEditor::OnPendingObject() {
  // A queued call can still arrive after done() has emptied the trees but before the dialog is
  // deleted.
  if (mDestroyed) return 0;
  // Copied and cleared before the selection, so an object posted while selecting is not wiped out
  // afterwards.
  TZuzSwizzler<ooObj> pending = mPending;
  mPending.Clear();
  if (pending) mLevelCombo->SetSelectedObject(dynamic_cast<CPropertyObject*>(pending.Get()));
  return 0;
}

void CChapterEditor::OnAdd() {
  // Either selection may be null or of the wrong kind; the rule function decides whether a chapter
  // can be added and where.
  AddChapterFromSelection(AsChapterStored(mNavigationTree->GetSelectedObject()),
                          AsChapterStored(mChapterList->GetSelectedObject()));
}

void CChapterEditor::OnRemove() {
  ooObj* program = AsChapterStored(mChapterList->GetSelectedObject());
  // If nothing was removed, the selection stays as it is.
  if (!RemoveChapterOfSelection(program)) return;
  for (const int32_t item : mChapterList->GetSelectedItems()) mChapterList->DeSelectIndex(item);
  // The selection moves to the title, so the list does not keep pointing at the removed chapter.
  mChapterList->SetSelectedObject(ChapterTitleOf(program));
}

void CChapterEditor::OnUp() { mLevelCombo->UpSelection(); }

void CChapterEditor::showEvent(QShowEvent* event) {
  // Runs once, at the first show, after SetScenario() and SetTarget() have had their chance.
  // Showing the dialog again does not fill it again.
  if (!mInitialised) OnInitDialog();
  QDialog::showEvent(event);
}

// QDialog's accept() and reject() both end here, so OK, Cancel and closing the window share one
// teardown, which is finished before exec() returns.
void CChapterEditor::done(int result) {
  OnDestroy();
  QDialog::done(result);
}

void CChapterEditor::OnDestroy() {
  if (mDestroyed) return;
  // Set first, so a repeated call returns at once and a queued OnPendingObject() does nothing.
  mDestroyed = true;
  // Listening stops before the lists are emptied; a selection message sent while clearing would
  // otherwise give the trees a root again.
  mLevelCombo->RemoveListener(this);
  mNavigationTree->RemoveListener(this);
  mChapterList->RemoveListener(this);
  mChapterList->ClearObjectList();
  mNavigationTree->ClearObjectList();
  mLevelCombo->ClearObjectList();
}
