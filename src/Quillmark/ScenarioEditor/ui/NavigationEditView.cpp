// The navigation edit view, its action combo and the scenario graph.
#include "NavigationEditView.h"

#include <QMetaObject>
#include <QResizeEvent>

#include "CommandIds.h"
#include "DrawButton.h"
#include "DummyCmdUI.h"
#include "OAction.h"
#include "OCell.h"
#include "OPGCAbstract.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OLanguage.h"
#include "ScenarioNavigation.h"
#include "Scroller.h"
#include "ViewUtils.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

// Couples an action combo, an up button and a scrolled graph, with the combo as the usual place
// where the graph's root is chosen. A chosen action is broadcast as kMessageActionSelected, which
// the view hears as a listener and passes to the graph as its new root. The up and bring-to-top
// commands, drops and root requests therefore change the combo's selection and not the graph
// directly. Commands the view doesn't know, and printing, go on to the graph. Create must be used
// to build the view, since the child windows are made in OnCreate and not in the constructor.
constexpr uint32_t kEditViewUpBitmap = 294;

// The classes the edit view takes by a drop: scenario, video manager,
// title set, menu language, title, PGC block, PGC, First PGC, program,
// cell block, cell and menu.
constexpr int32_t kEditViewDropClasses[] = {kOScenarioClassId,  kOVideoMgrClassId, kOVTSClassId,
                                            kOLanguageClassId,  kOTitleClassId,    kOPGCBlockClassId,
                                            kOPGCClassId,       kOFirstPGCClassId, kOProgramClassId,
                                            kOCellBlockClassId, kOCellClassId,     kOMenuClassId};

ooObj* AsEditViewStored(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

}  // namespace

// -- CActionCombo -------------------------------------------------------------

CPropertyObject* CActionCombo::GetParentObject(CPropertyObject* object) {
  ooObj* stored = AsEditViewStored(object);
  return stored ? stored->FindParentOfClass(kOActionClassId) : nullptr;
}

// A selected item that is no OAction sends no message, so the graph keeps the root it has.
void CActionCombo::ChangeSelection() {
  if (GetSelectedAction()) BroadcastMessage(kMessageActionSelected, static_cast<CActionCombo*>(this));
}

OAction* CActionCombo::GetSelectedAction() const { return dynamic_cast<OAction*>(GetSelectedObject()); }

// -- CNavigationEditView ------------------------------------------------------

CNavigationEditView::CNavigationEditView(QWidget* parent) : CPlainWindow(parent) {}

// Deletes the children here in a chosen order, before the QWidget base would delete them in its
// own.
CNavigationEditView::~CNavigationEditView() { RemoveChildWindows(); }

CNavigationEditView* CNavigationEditView::Create(QWidget* parent) {
  auto* view = new CNavigationEditView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->OnCreate();
  return view;
}

int32_t CNavigationEditView::OnCreate() {
  mCombo = new CActionCombo(this);
  mCombo->setGeometry(4, 4, 200, mCombo->sizeHint().height());
  if (const QFont* font = UViewUtils::GetFont(false)) mCombo->setFont(*font);
  mCombo->AddListener(this);
  mCombo->show();

  mUpButton = new CDrawButton(this);
  // A missing picture leaves a plain button.
  mUpButton->LoadBitmaps(kEditViewUpBitmap);
  // Goes through DoCommand, so the button and the up command share one path.
  connect(mUpButton, &QPushButton::clicked, this, [this] { DoCommand(kCommandUpLevel); });
  mUpButton->show();

  mScroller = CScroller::CreateView(this, true, true);
  mGraph = CreateIconView();
  mGraph->AddListener(this);
  mScroller->InstallView(mGraph);
  mGraph->LogicalMoveWindow(QRect(0, 0, 4000, 3000), false);
  mScroller->SetHIncrement(10);
  mScroller->SetVIncrement(10);
  mScroller->ShowWindow(1);
  Register(this);
  OnSize(width(), height());
  return 0;
}

CNavigationIconView* CNavigationEditView::CreateIconView() {
  auto* graph = new CNavigationIconView(this);
  graph->setGeometry(0, 0, 4000, 3000);
  return graph;
}

void CNavigationEditView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CNavigationEditView::OnSize(int32_t cx, int32_t cy) {
  // The height the field needs: the drop-down list sizes itself.
  if (mCombo) mCombo->setGeometry(0, 0, cx - 64, mCombo->sizeHint().height());
  // With cx 320 the combo ends at 256 and the button takes 24 units from 264, leaving 32 free at
  // the right edge.
  if (mUpButton) mUpButton->setGeometry(cx - 56, 0, 24, 23);
  if (mScroller) mScroller->MoveWindow(0, 32, cx, cy - 32, false);
}

// Each pointer is cleared after its delete, so a second call does nothing and a late OnSize skips
// the missing children.
void CNavigationEditView::RemoveChildWindows() {
  if (mCombo) {
    mCombo->RemoveListener(this);
    delete mCombo;
    mCombo = nullptr;
  }
  delete mUpButton;
  mUpButton = nullptr;
  // The graph is detached before it is deleted, so the scroller doesn't keep a pointer to a dead
  // view.
  if (mScroller) mScroller->InstallView(nullptr);
  delete mGraph;
  mGraph = nullptr;
  delete mScroller;
  mScroller = nullptr;
}

void CNavigationEditView::SetRootAction(CPropertyObject* action) {
  if (mCombo && action) mCombo->SetRootAction(action);
}

void CNavigationEditView::ShowInGraph(CPropertyObject* object) {
  if (mGraph) mGraph->SetGraphRoot(object);
}

void CNavigationEditView::ShowObject(CPropertyObject* object) {
  ooObj* stored = AsEditViewStored(object);
  if (!stored || !mGraph || !mCombo) return;
  ooObj* root = AsEditViewStored(mGraph->GetGraphRoot());
  // An object already below the graph's root is only brought into focus; the root stays as it is.
  if (root && stored->IsDescendantOf(root)) {
    mGraph->BringObjectIntoFocus(object, 5);
    return;
  }
  // Otherwise an action above the object is selected first, so that the graph can hold a node for
  // the object before it is focused.
  if (ooObj* ancestor = stored->FindParentOfClass(kOActionClassId)) {
    mCombo->SetSelectedObject(ancestor);
    mGraph->BringObjectIntoFocus(object, 5);
    return;
  }
  // With no action above it, the object itself is selected and the view scrolls back to the top
  // left.
  mCombo->SetSelectedObject(object);
  if (mScroller) mScroller->ScrollIntoView(QPoint(0, 0), 0);
}

// The selection waits for the event loop, because the request can come from the graph itself,
// which would otherwise get a new root while still sending its message. Of two requests made
// before the loop runs, the later one wins: the first queued call takes it and the second finds
// nothing. An object that is no OAction clears a waiting request.
void CNavigationEditView::SetPendingRoot(CPropertyObject* object) {
  mPendingRoot = dynamic_cast<OAction*>(object);
  QMetaObject::invokeMethod(
      this, [this] { OnPendingRoot(); }, Qt::QueuedConnection);
}

int32_t CNavigationEditView::OnPendingRoot() {
  if (mPendingRoot && mCombo) {
    // Copied and cleared before the selection changes, so a new request made during that change
    // isn't wiped out.
    TZuzSwizzler<OAction> root = mPendingRoot;
    mPendingRoot.Clear();
    mCombo->SetSelectedObject(root.Get());
  }
  return 0;
}

CPropertyObject* CNavigationEditView::GetPendingRoot() const { return mPendingRoot.Get(); }

bool CNavigationEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageActionSelected) {
    ShowInGraph(mCombo ? mCombo->GetSelectedAction() : nullptr);
    return true;
  }
  if (message == kMessageGraphRootWanted) {
    // The parameter arrives untyped, so the sender must pass a CPropertyObject pointer and not a
    // pointer to a derived class.
    SetPendingRoot(static_cast<CPropertyObject*>(parameter));
    return true;
  }
  return false;
}

ooObj* CNavigationEditView::FirstSelected() {
  ooObjectSelect* selection = ooObjectSelect::Get();
  return selection && selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
}

// True only for a selected action below the current root; DoCommand tests it again and doesn't
// rely on the command having been disabled.
bool CNavigationEditView::CanBringToTop() {
  ooObj* selected = FirstSelected();
  ooObj* root = mGraph ? AsEditViewStored(mGraph->GetGraphRoot()) : nullptr;
  return selected && root && selected->IsInstanceOf(kOActionClassId) && selected->IsDescendantOf(root);
}

void CNavigationEditView::DoCommand(uint32_t id) {
  switch (id) {
    case kCommandUpLevel:
      if (mCombo) mCombo->UpSelection();
      return;
    case kCmdBringToTop:
      if (CanBringToTop() && mCombo) mCombo->SetSelectedObject(FirstSelected());
      return;
    case kCmdEditTrack:
      if (ooObj* track = EditTrackOf(FirstSelected()))
        BroadcastMessage(kMessageEditTrackWanted, static_cast<CPropertyObject*>(track));
      return;
    default:
      if (mGraph) mGraph->DoCommand(id);
  }
}

void CNavigationEditView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  switch (id) {
    case kCommandUpLevel:
      state.Enable(mCombo && mCombo->GetSelectedObject() != mCombo->GetRootObject());
      return;
    case kCmdBringToTop:
      state.Enable(CanBringToTop());
      return;
    case kCmdEditTrack: {
      ooObj* selected = FirstSelected();
      // Tests the class only; DoCommand still sends nothing when EditTrackOf finds no track.
      state.Enable(selected &&
                   (selected->IsInstanceOf(kOPGCClassId) || selected->IsInstanceOf(kOProgramClassId) ||
                    selected->IsInstanceOf(kOCellClassId)));
      return;
    }
    default:
      if (mGraph) mGraph->UpdateCommandState(id, state);
  }
}

ObjectOperation CNavigationEditView::WillAcceptClass(int32_t classId) {
  for (const int32_t accepted : kEditViewDropClasses)
    if (classId == accepted) return kObjectOperationMove;
  return kObjectOperationNone;
}

bool CNavigationEditView::AcceptObject(int32_t classId, int32_t objectId) {
  if (WillAcceptClass(classId) == kObjectOperationNone || !mGraph || !mCombo) return false;
  // The dropped ids are looked up in the database of the current root, so a graph without a root
  // refuses the drop.
  ooObj* root = AsEditViewStored(mGraph->GetGraphRoot());
  if (!root) return false;
  ooObj* found = ooObj::FindObject(root->GetDatabase(), classId, objectId, true);
  if (!dynamic_cast<OAction*>(found)) return false;
  mCombo->SetSelectedObject(found);
  return true;
}

bool CNavigationEditView::OnPreparePrinting(SPrintInfo* info) {
  // Without a graph, preparing reports false and the other printing steps do nothing.
  return mGraph ? mGraph->OnPreparePrinting(info) : false;
}
void CNavigationEditView::OnBeginPrinting(QPainter* dc, SPrintInfo* info) {
  if (mGraph) mGraph->OnBeginPrinting(dc, info);
}
void CNavigationEditView::OnEndPrinting(QPainter* dc, SPrintInfo* info) {
  if (mGraph) mGraph->OnEndPrinting(dc, info);
}
void CNavigationEditView::OnPrint(QPainter* dc, SPrintInfo* info) {
  if (mGraph) mGraph->OnPrint(dc, info);
}
void CNavigationEditView::OnPrepareDC(QPainter* dc, SPrintInfo* info) {
  if (mGraph) mGraph->OnPrepareDC(dc, info);
}
