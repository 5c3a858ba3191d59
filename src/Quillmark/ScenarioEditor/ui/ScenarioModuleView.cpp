// The scenario module view and its navigation tree.
#include "CommandIds.h"
#include "ScenarioModuleView.h"

#include <QTreeWidgetItem>

#include <vector>

#include "DummyCmdUI.h"
#include "NavigationEditView.h"
#include "OAction.h"
#include "OScenario.h"
#include "OVTS.h"
#include "ObjectMenu.h"
#include "ObjectReference.h"
#include "QuillmarkPageView.h"
#include "ScenarioEditorUiServices.h"
#include "Splitter.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

// Shows a project's scenario as a navigation tree beside an edit pane and keeps the two in step.
// SetDatabase finds the scenario and gives it to both panes. The tree decides how children are
// listed, sorted and dropped, and its selection and double-click messages come back to the module
// view's ListenToMessage, which steers the edit pane. Commands and printing go through the module
// view too, which passes them to the edit pane, to a service or to its base class.
constexpr int32_t kNavigationIconStrip = 465;
constexpr int32_t kNavigationTextColor = 18;
constexpr int32_t kNavigationBackground = 23;

// The scenario editor's commands the edit view (and the graph behind it)
// carries out.
constexpr uint32_t kScenarioForwardedCommands[] = {kCmdAudioApplicationMode,
                                                   kCmdGoUpPgcLink,
                                                   kCmdNextPgcLink,
                                                   kCmdPreviousPgcLink,
                                                   kCmdShowCommandLinks,
                                                   kCmdZoomIn,
                                                   kCmdZoomOut,
                                                   kCmdSelectTool,
                                                   kCmdCommandTool,
                                                   kCmdShowGrid,
                                                   kCmdSnapToGrid,
                                                   kCmdShowPrevPgcLinks,
                                                   kCmdShowNextPgcLinks,
                                                   kCmdShowGoUpPgcLinks,
                                                   kCmdBringToTop,
                                                   kCmdChaptersEditor,
                                                   kCmdUseMovieImage,
                                                   kCmdLoopWizard,
                                                   kCmdBranchWizard,
                                                   kCmdNewVts,
                                                   kCmdNewTitle,
                                                   kCmdNewLanguage,
                                                   kCmdNewPgc,
                                                   kCmdNewProgram,
                                                   kCmdNewCell,
                                                   kCmdEditTrack};

// Track classes the tree takes: video, still-show, still-menu and
// slide-show tracks; and scenes.
constexpr int32_t kOSceneClassIdOfTree = 170;
// WillAcceptClass compares these ids for equality, so a derived class must be listed itself.
// DropObject instead tests with IsInstanceOf, where the one track id 182 stands for the track
// classes.
constexpr int32_t kTreeDropClasses[] = {kOSceneClassIdOfTree, 183, 185, 186, 187};
// What a dropped scene or track is: any scene, any track.
constexpr int32_t kOTrackClassIdOfTree = 182;
constexpr int32_t kooListClassIdOfTree = 58;

ooObj* AsNavigationStored(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

// The scenario and the title sets show every child through their own
// iterator.
bool ShowsDirectChildren(CPropertyObject* object) {
  // Null gives false, which lets SortItemSelf pass on a failed parent search unchecked.
  return object && (object->IsInstanceOf(kOScenarioClassId) || object->IsInstanceOf(kOVTSClassId));
}

}  // namespace

// -- CNavigationTreeView ------------------------------------------------------

CNavigationTreeView::CNavigationTreeView(QWidget* parent)
    : CObjectTreeControl(parent), mDialogs(this), mCommands(&mDialogs) {
  setObjectName(QStringLiteral("Navigation"));
  setIconSize(QSize(30, 20));
  SetDropClassId(kOActionClassId);
}

CNavigationTreeView::~CNavigationTreeView() = default;

void CNavigationTreeView::SetTextColor(Color_Brush index) {
  mText = index;
  // Storing the index alone changes nothing on screen, so the present background is set again with
  // the new text index already in place.
  SetBackgroundColor(GetBackgroundColor());
}

int32_t CNavigationTreeView::GetObjectImage(CPropertyObject* object) { return NavigationIconIndex(object); }

CPropertyObject* CNavigationTreeView::GetDataList(CPropertyObject* object) {
  auto* action = dynamic_cast<OAction*>(object);
  if (!action) return CObjectTreeControl::GetDataList(object);
  // Null here goes with GetObjectIterator below: for the scenario and the title sets that method
  // supplies the children, while other actions give their child list. Both methods use the same
  // test and must change together.
  if (ShowsDirectChildren(object)) return nullptr;
  return action->GetChildList();
}

CObjectIterator* CNavigationTreeView::GetObjectIterator(CPropertyObject* object) {
  // The cast cannot give null for an object that is an ooObj, which the scenario and the title
  // sets are.
  if (ShowsDirectChildren(object)) return AsNavigationStored(object)->NewDirectIterator();
  return CObjectTreeControl::GetObjectIterator(object);
}

CObjectReference* CNavigationTreeView::CreateObjectReference(CPropertyObject* object) {
  CObjectReference* reference = CObjectTreeControl::CreateObjectReference(object);
  ooObj* stored = AsNavigationStored(object);
  // Only list objects go further; for anything else the reference from the base class is returned
  // unchanged.
  if (!reference || !stored || !stored->IsInstanceOf(kooListClassIdOfTree)) return reference;
  // A list's reference is attached to the reference of the object that owns the list. If the owner
  // has no reference in this tree, the list's reference is returned unattached.
  if (ooObj* parent = stored->GetParent())
    if (CObjectReference* front = GetObjectReference(static_cast<CPropertyObject*>(parent)))
      front->AddAttachment(reference);
  return reference;
}

bool CNavigationTreeView::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1,
                                       intptr_t value2) {
  if (id == uint32_t(kOScenarioFirstPGCCreated)) {
    // For these two ids value2 carries a pointer to the chain, not a number.
    auto* chain = reinterpret_cast<ooObj*>(value2);
    const int32_t parent = GetObjectIndex(object);
    // The new item goes under the item of the object that sent the value. If that object has no
    // item in the tree nothing is added, yet the message still counts as handled.
    if (chain && ValidIndex(parent)) CreateObjectListItem(chain, parent);
    return true;
  }
  if (id == uint32_t(kOScenarioFirstPGCRemoved)) {
    if (auto* chain = reinterpret_cast<ooObj*>(value2)) ClearObjectListItem(chain, true, true);
    return true;
  }
  return CObjectTreeControl::SetItemValue(object, id, value1, value2);
}

void CNavigationTreeView::SortItemSelf(CPropertyObject* object) {
  ooObj* stored = AsNavigationStored(object);
  // A change may be reported for something below an action, such as a child list, so the search
  // climbs to the nearest action. Sorting goes on only if that action is the scenario or a title
  // set.
  if (stored && !stored->IsInstanceOf(kOActionClassId)) stored = stored->FindParentOfClass(kOActionClassId);
  if (!ShowsDirectChildren(stored)) return;
  QTreeWidgetItem* item = GetItem(GetObjectIndex(static_cast<CPropertyObject*>(stored)));
  if (!item) return;
  // The old value is put back afterwards instead of false, so a call made during another sort does
  // not end the outer one's flag early.
  const bool wasSorting = mSorting;
  mSorting = true;
  SortChildrenOf(item, CompareNavigationSiblings, true);
  mSorting = wasSorting;
}

// An insertion sort: stable, and sound with an order that answers -1 for
// pairs it does not cover.
void CNavigationTreeView::SortChildrenOf(QTreeWidgetItem* item, int32_t (*order)(ooObj*, ooObj*), bool deep) {
  // Looks the object up through the item's handle; the result is null when the item's object is
  // not an ooObj, so the order function may be given null.
  const auto objectOf = [this](QTreeWidgetItem* child) {
    return AsNavigationStored(GetObjectW(GetHandle(child)));
  };
  // The sort works on a copy of the pointers, and the widget is touched only if some pair changed
  // places.
  std::vector<QTreeWidgetItem*> children;
  for (int i = 0; i < item->childCount(); ++i) children.push_back(item->child(i));
  bool moved = false;
  // Each child moves up while it compares below its neighbour, and equal ones stay put. Keys 3, 1,
  // 2 become 1, 3, 2 after i = 1 and 1, 2, 3 after i = 2. The inner index only falls, so the loop
  // ends even under an inconsistent order.
  for (size_t i = 1; i < children.size(); ++i)
    for (size_t j = i; j > 0 && order(objectOf(children[j]), objectOf(children[j - 1])) < 0; --j) {
      std::swap(children[j], children[j - 1]);
      moved = true;
    }
  if (moved) {
    // Taking the items out forgets their expansion and selection.
    std::vector<std::pair<bool, bool>> states;
    // Read before the items are taken out, and in the sorted order, so that states[i] belongs to
    // children[i] when it is put back.
    for (QTreeWidgetItem* child : children) states.emplace_back(child->isExpanded(), child->isSelected());
    // takeChildren detaches the items without deleting them, so the pointers in children stay
    // valid for adding again.
    item->takeChildren();
    for (QTreeWidgetItem* child : children) item->addChild(child);
    for (size_t i = 0; i < children.size(); ++i) {
      children[i]->setExpanded(states[i].first);
      children[i]->setSelected(states[i].second);
    }
  }
  if (!deep) return;
  // Runs even when nothing moved at this level, since deeper levels can still be out of order.
  for (QTreeWidgetItem* child : children) SortChildrenOf(child, order, deep);
}

bool CNavigationTreeView::DropObject(ooObj* dropped, ooObj* target) {
  auto* action = dynamic_cast<OAction*>(target);
  if (!action || !dropped) return false;
  // Tested before the cast to OAction: a scene or track is handed to the target's DropObject, and
  // only another action reaches the target's MoveBefore. Anything else is refused.
  if (dropped->IsInstanceOf(kOSceneClassIdOfTree) || dropped->IsInstanceOf(kOTrackClassIdOfTree))
    return action->DropObject(dropped);
  if (auto* moved = dynamic_cast<OAction*>(dropped)) return action->MoveBefore(moved);
  return false;
}

ObjectOperation CNavigationTreeView::WillAcceptClass(int32_t classId) {
  for (const int32_t accepted : kTreeDropClasses)
    if (classId == accepted) return kObjectOperationCopy;
  return kObjectOperationNone;
}

void CNavigationTreeView::RunObjectMenu(void* window, const SMenuPoint& point, ooObjectCommandsHandler*) {
  // The handler passed in is ignored and the tree puts itself in its place, so the menu's commands
  // come to DoCommand below.
  CObjectTreeControl::RunObjectMenu(window, point, this);
}

bool CNavigationTreeView::DoCommand(MString& text, CPropertyObject* object) {
  // mCommands was built with mDialogs, whose parent is this tree, so questions a command asks open
  // modal over the tree.
  return mCommands.DoCommand(text, object);
}

OAction* CNavigationTreeView::GetCurrentAction() {
  ooObj* selected = AsNavigationStored(GetSelectedObject());
  if (!selected) return nullptr;
  if (auto* action = dynamic_cast<OAction*>(selected)) return action;
  // A selected object that is not an action stands for the nearest action above it; the result is
  // null if there is none.
  return dynamic_cast<OAction*>(selected->FindParentOfClass(kOActionClassId));
}

// -- CNewScenarioModuleView ---------------------------------------------------

CNewScenarioModuleView::CNewScenarioModuleView(QWidget* parent) : TSplitModuleView(parent) {}

CNewScenarioModuleView::~CNewScenarioModuleView() { RemoveChildWindows(); }

int32_t CNewScenarioModuleView::OnCreate() {
  // The splitter comes first because both panes are made as its children, and it is fitted only
  // once both are installed.
  CSplitter* splitter = CreateSplitter();
  auto* tree = new CNavigationTreeView(splitter);
  tree->setGeometry(0, 0, 320, 240);
  tree->SetTextColor(Color_Brush(kNavigationTextColor));
  tree->SetBackgroundColor(Color_Brush(kNavigationBackground));
  tree->SetImageId(kNavigationIconStrip);
  InstallTree(tree);
  InstallEditPane(CNavigationEditView::Create(splitter));
  FitSplitter();
  return 0;
}

void CNewScenarioModuleView::SetDatabase(CZuzDatabaseBase* database, bool refresh) {
  CModuleView::SetDatabase(database, refresh);
  OScenario* scenario = database ? OScenario::GetScenario(database, true) : nullptr;
  // A null scenario is passed on as well, which takes the closed project's root out of the tree.
  if (mTree) mTree->SetRootObject(scenario);
  if (!mEditView) return;
  if (scenario) {
    // With a scenario, this one call sets up the edit pane; the steps below are for the case
    // without one.
    mEditView->SetRootAction(scenario);
    return;
  }
  // The closed project's objects must not stay in the combo or the graph.
  if (CActionCombo* combo = mEditView->GetCombo()) combo->SetRootAction(nullptr);
  mEditView->ShowInGraph(nullptr);
}

bool CNewScenarioModuleView::IsForwardedCommand(uint32_t id) {
  for (const uint32_t forwarded : kScenarioForwardedCommands)
    if (id == forwarded) return true;
  return false;
}

void CNewScenarioModuleView::DoCommand(uint32_t id) {
  if (id == kCmdParentalEditor) {
    // The service may be empty. The command then does nothing, but it still ends here and does not
    // reach the base class; the same holds for sorting tracks.
    if (const auto& edit = ScenarioEditorUiServices().editParentalLevels) edit(*this);
    return;
  }
  if (id == kCmdSortTracks) {
    if (const auto& sort = ScenarioEditorUiServices().sortTracks) sort(*this);
    return;
  }
  if (IsForwardedCommand(id)) {
    // Forwarded commands also end here when there is no edit pane.
    if (mEditView) mEditView->DoCommand(id);
    return;
  }
  CModuleView::DoCommand(id);
}

void CNewScenarioModuleView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (IsForwardedCommand(id)) {
    // Uses the same list as DoCommand, so the pane that carries out a command also reports its
    // state. Without an edit pane the state is left untouched.
    if (mEditView) mEditView->UpdateCommandState(id, state);
    return;
  }
  CModuleView::UpdateCommandState(id, state);
}

bool CNewScenarioModuleView::IsCommandEnabled(uint32_t id) {
  // Answers only for the two commands this view handles through services, whether or not those are
  // filled. Forwarded commands get their state from UpdateCommandState.
  return id == kCmdParentalEditor || id == kCmdSortTracks;
}

void CNewScenarioModuleView::ShowObject(ooObj* object) {
  auto* action = dynamic_cast<OAction*>(object);
  // Returns before the selection is touched, so a null object or one that is not an action leaves
  // it as it was.
  if (!action) return;
  // Clearing comes first, so that the action does not join what was selected before.
  ooObj::DeselectAll();
  action->SelectAction(kSelectSelect);
  if (mEditView) mEditView->ShowObject(action);
}

bool CNewScenarioModuleView::ListenToMessage(int32_t message, void* parameter) {
  // The sender arrives as a bare void pointer, and the tree's address can differ between its base
  // classes. Comparing with both casts recognises the tree whichever base sent the message.
  const bool fromTree = mTree && (parameter == static_cast<CObjectTreeBase*>(mTree) ||
                                  parameter == static_cast<CObjectTreeControl*>(mTree));
  switch (message) {
    case kMessageEditTrackWanted:
      // Passed on under the page view's message number with the same parameter, whoever sent it.
      BroadcastMessage(CQuillmarkPageView::kMessageEditTrack, parameter);
      return true;
    case kMessageObjectSelectionChanged:
      // The same message from another sender, or a selection without an action, changes nothing
      // but is still reported as handled.
      if (fromTree && mEditView)
        if (OAction* action = mTree->GetCurrentAction()) mEditView->ShowObject(action);
      return true;
    case kMessageObjectDoubleClicked:
      // A double click only hands the action over as the pending root, whereas a selection change
      // shows it at once.
      if (fromTree && mEditView)
        if (OAction* action = mTree->GetCurrentAction()) mEditView->SetPendingRoot(action);
      return true;
    default:
      return false;
  }
}

bool CNewScenarioModuleView::OnPreparePrinting(SPrintInfo* info) {
  // Without an edit pane preparation reports false, and the printing methods below do nothing.
  return mEditView ? mEditView->OnPreparePrinting(info) : false;
}

void CNewScenarioModuleView::OnBeginPrinting(QPainter* dc, SPrintInfo* info) {
  if (mEditView) mEditView->OnBeginPrinting(dc, info);
}

void CNewScenarioModuleView::OnEndPrinting(QPainter* dc, SPrintInfo* info) {
  if (mEditView) mEditView->OnEndPrinting(dc, info);
}

void CNewScenarioModuleView::OnPrint(QPainter* dc, SPrintInfo* info) {
  if (mEditView) mEditView->OnPrint(dc, info);
}

void CNewScenarioModuleView::OnPrepareDC(QPainter* dc, SPrintInfo* info) {
  if (mEditView) mEditView->OnPrepareDC(dc, info);
}
