// The track module's tree: see TrackTreeView.h.
#include "TrackTreeView.h"

#include <QDialog>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>

#include <memory>

#include "CommandIds.h"
#include "AskUser.h"
#include "CMakeVobsThread.h"
#include "ColorPalEditDlg.h"
#include "Messager.h"
#include "ObjectAccess.h"
#include "ObjectImages.h"
#include "ObjectMenu.h"
#include "QimPlatform.h"
#include "QuillmarkDragDrop.h"
#include "TrackListRules.h"
#include "TrackTreeRules.h"
#include "VerifyTrackThread.h"

#include "OCell.h"
#include "OColorPalette.h"
#include "OImage.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

// The tree's image strip is a resource of this library.
static void InitTrackTreeBitmaps() { Q_INIT_RESOURCE(track_editor_bitmaps); }

namespace {

// Tree items carry CPropertyObject pointers, while the folder and track rules work on ooObj. The
// helpers below and most methods pass through this cast, which gives null for null or for an
// object that is not stored.
ooObj* TreeStoredObject(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

// "Continue ?" with OK and Cancel; true for OK.
bool ConfirmTrackClean() {
  SAskUserQuestion question;
  question.kind = kAskYesNo;
  question.icon = kAskIconQuestion;
  question.text = MString(u"Continue ?");
  question.buttons = {MString(u"OK"), MString(u"Cancel")};
  return CAskUser::Ask(question);
}

// The in-memory list of one command, let go when the command ends.
struct SHeldTrackList {
  SHeldTrackList() : list(tracktree::NewSelectionList()) {}
  TZuzSwizzler<ooList> list;
};

}  // namespace

CTrackTreeView::CTrackTreeView(QWidget* parent) : CObjectTreeControl(parent) {
  // A function-local static runs the resource initialisation once, with the first tree made,
  // however many trees follow.
  static const bool bitmaps = (InitTrackTreeBitmaps(), true);
  (void)bitmaps;
  setObjectName(QStringLiteral("Tracks"));
  // The same 30 by 20 size is used when SetImageId cuts the image strip, so the two must be
  // changed together.
  setIconSize(QSize(30, 20));
  SetResourceModule(GetImageModule());
  SetDropClassId(kOTrackGroupClassId);
  // Seen before the object drop target, which knows no files.
  installEventFilter(this);
  setAcceptDrops(true);
}

CTrackTreeView::~CTrackTreeView() = default;

// The tree starts hidden with a provisional size; the parent, when given, owns it in the usual Qt
// way.
CTrackTreeView* CTrackTreeView::CreateTrackTreeView(QWidget* parent) {
  auto* tree = new CTrackTreeView(parent);
  tree->setGeometry(0, 0, 320, 240);
  tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  tree->hide();
  return tree;
}

// Unlike CreateTrackTreeView, this one also loads the image strip and leaves size, frame and
// visibility to the caller.
CObjectTreeControl* CTrackTreeView::MakeAssetTree(QWidget* parent) {
  auto* tree = new CTrackTreeView(parent);
  tree->SetImageId(tracktree::kTreeImageStrip);
  return tree;
}

const SQimModule* CTrackTreeView::GetImageModule() {
  // Static, so the pointer handed out stays valid for as long as the program runs.
  static const SQimModule program{""};
  return &program;
}

void CTrackTreeView::SetRootObject(CPropertyObject* root) { CObjectTreeControl::SetRootObject(root); }

// The old selection is dropped first, so the object ends up as the only one selected. Index 0
// means the object has no item in the tree, and nothing is expanded then. Expansion goes to the
// parent item, which brings the object into view without opening its own children.
void CTrackTreeView::ShowObject(ooObj* object) {
  if (!object) return;
  ooObj::DeselectAll();
  SetSelectedObject(object);
  const int32_t item = GetObjectIndex(object);
  if (item) ExpandTo(GetParentItem(item));
}

ooObj* CTrackTreeView::GetSelectedTrackObject() {
  return tracktree::TrackObjectOf(TreeStoredObject(GetSelectedObject()));
}

// The folder commands act on whatever folder FolderOf finds for the selected object. A null result
// means there is nowhere to put a new item, and the callers stop.
OTrackGroup* CTrackTreeView::GetCurrentFolder() { return tracktree::FolderOf(GetSelectedTrackObject()); }

// Gathers the raw selection and leaves the choice of tracks to the shared rule, so that making,
// cleaning and palette editing all work on the same set.
void CTrackTreeView::CollectSelectedTracks(ooList* list) {
  std::vector<ooObj*> selected;
  for (CPropertyObject* object : GetSelectedObjects()) selected.push_back(TreeStoredObject(object));
  tracktree::CollectSelectedTracks(selected, list);
}

// -- the tree control -----------------------------------------------------------

void CTrackTreeView::SetImageId(int32_t resourceId) {
  // The first non-zero strip wins: later calls are ignored, while a call with 0 changes nothing
  // and leaves the choice open.
  if (mImageId != 0) return;
  mImageId = resourceId;
  if (resourceId != 0) mImages = LoadImageStrip(resourceId, GetImageModule(), QSize(30, 20));
}

int32_t CTrackTreeView::GetObjectImage(CPropertyObject* object) {
  return tracktree::TreeImage(TreeStoredObject(object));
}

// The track rules are asked first and the base class decides for any key or object they do not
// cover, including a null key. SortItemBy makes the same split, so the two must stay in agreement.
bool CTrackTreeView::CanSortItemBy(int32_t item, const char16_t* key) {
  if (key && tracktree::CanSortBy(TreeStoredObject(GetObjectW(item)), key)) return true;
  return CObjectTreeControl::CanSortItemBy(item, key);
}

bool CTrackTreeView::SortItemBy(int32_t item, const char16_t* key) {
  if (!key || !tracktree::CanSortBy(TreeStoredObject(GetObjectW(item)), key))
    return CObjectTreeControl::SortItemBy(item, key);
  // The view makes this a comparison of the text, not of pointers. Every accepted key other than
  // the type key sorts by name.
  if (tracktree::kSortType == std::u16string_view(key))
    SortChildItems(item, tracktree::CompareTypes);
  else
    SortChildItems(item, tracktree::CompareNames);
  return true;
}

// The item's children take the comparison's order (a stable insertion, as
// equal keys compare as 1); each keeps its expansion and selection.
template <class Compare>
bool CTrackTreeView::SortChildItems(int32_t item, Compare compare) {
  QTreeWidgetItem* node = GetItem(item);
  if (!node) return false;
  std::vector<QTreeWidgetItem*> children;
  for (int i = 0; i < node->childCount(); ++i) children.push_back(node->child(i));
  auto objectOf = [this](QTreeWidgetItem* child) { return TreeStoredObject(GetObjectW(GetHandle(child))); };
  // Each item moves left while it compares below its neighbour: for names C, A, B the order
  // becomes A, C, B and then A, B, C. Lists of zero or one item skip the loop.
  for (size_t i = 1; i < children.size(); ++i)
    for (size_t j = i; j > 0 && compare(objectOf(children[j]), objectOf(children[j - 1])) < 0; --j)
      std::swap(children[j], children[j - 1]);
  // The states are read before the children are taken out, because Qt does not keep the expansion
  // of items removed from the tree.
  std::vector<std::pair<bool, bool>> states;
  for (QTreeWidgetItem* child : children) states.emplace_back(child->isExpanded(), child->isSelected());
  // Signals stay blocked until the method ends, so taking items out and selecting them again is
  // not reported as a change of selection.
  const QSignalBlocker quiet(this);
  // This releases the items without deleting them, and addChildren gives them back to the same
  // node, so the pointers in the vector remain valid.
  node->takeChildren();
  QList<QTreeWidgetItem*> sorted(children.begin(), children.end());
  node->addChildren(sorted);
  for (size_t i = 0; i < children.size(); ++i) {
    if (states[i].first) children[i]->setExpanded(true);
    if (states[i].second) children[i]->setSelected(true);
  }
  return true;
}

// Only folders open under a drag, since DropObject accepts nothing but a folder as target.
bool CTrackTreeView::CanExpandWhileDragging(CPropertyObject* object) {
  ooObj* stored = TreeStoredObject(object);
  return stored && stored->IsInstanceOf(kOTrackGroupClassId);
}

// -- the object view ------------------------------------------------------------

bool CTrackTreeView::CollectThreadInfo(CQuillmarkThread* task) {
  CObjectTreeControl::CollectThreadInfo(task);
  return true;
}

// This defines the levels of the tree: a folder lists its tracks and a track its scenes, while
// anything else is left to the base class. Because the folder test comes first, a folder never
// reaches the track branch.
CPropertyObject* CTrackTreeView::GetDataList(CPropertyObject* object) {
  if (auto* folder = dynamic_cast<OTrackGroup*>(object)) return folder->GetTrackList();
  if (auto* track = dynamic_cast<OTrack*>(object); track && track->IsInstanceOf(kOTrackClassId))
    return track->GetSceneList();
  return CObjectTreeControl::GetDataList(object);
}

// The parent need not be a folder itself: the folder is worked out from it the same way
// GetCurrentFolder does for the selection. False means the child is not a track or folder, or that
// no folder was found, and nothing has changed then.
bool CTrackTreeView::AddChildToParent(CPropertyObject* parent, CPropertyObject* child) {
  ooObj* stored = TreeStoredObject(child);
  if (!stored || !stored->IsInstanceOf(kOTrackAbstractClassId)) return false;
  OTrackGroup* target = tracktree::FolderOf(tracktree::TrackObjectOf(TreeStoredObject(parent)));
  if (!target) return false;
  target->AddTrack(stored);
  return true;
}

// Here the parent must be the folder itself, with no search for one. After the removal the folder
// becomes the sole selection, so the selection does not stay on the item just taken out.
bool CTrackTreeView::RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) {
  auto* folder = dynamic_cast<OTrackGroup*>(parent);
  ooObj* stored = TreeStoredObject(child);
  if (!folder || !stored || !stored->IsInstanceOf(kOTrackAbstractClassId)) return false;
  folder->RemoveTrack(stored);
  ooObj::DeselectAll();
  SetSelectedObject(folder);
  return true;
}

// Puts a track's scenes in time order; for objects that do not lead to a track nothing happens.
void CTrackTreeView::SortItemSelf(CPropertyObject* object) {
  auto* track = dynamic_cast<OTrack*>(tracktree::TrackObjectOf(TreeStoredObject(object)));
  if (!track || !track->IsInstanceOf(kOTrackClassId)) return;
  SortChildItems(GetObjectIndex(track), tracktree::CompareSceneTimes);
}

void CTrackTreeView::FillViewMenuItems(CObjectMenu* menu) {
  CObjectTreeControl::FillViewMenuItems(menu);
  if (!menu) return;
  // The sorts where the selection holds a folder to sort.
  if (CanSortBy(tracktree::kSortType.data())) {
    menu->AppendItem(MString(u"Sort By Type"), kCmdSortByType);
    menu->AppendItem(MString(u"Sort By Name"), kCmdSortByName);
    menu->AppendSeparator();
  }
  // These two are offered whatever is selected; whether they may run is decided by
  // IsCommandEnabled when the command arrives.
  menu->AppendItem(MString(u"Make VOB"), kCmdMultiplexTrack);
  menu->AppendItem(MString(u"Clean VOB"), kCmdCleanVob);
}

// The handler passed in is ignored and the tree names itself instead, so that choices from the
// menu come to the text form of DoCommand below.
void CTrackTreeView::RunObjectMenu(void* window, const SMenuPoint& point, ooObjectCommandsHandler*) {
  CObjectTreeControl::RunObjectMenu(window, point, this);
}

// The menu reports its choice as text, so the cell is found again by building "Edit " plus each
// cell's name and comparing. For a cell named Intro the text is "Edit Intro". If two cells share a
// name, the first one the iterator reaches is used. Without a match, or for an object that is not
// a scene, the base handler gets the text.
bool CTrackTreeView::DoCommand(MString& text, CPropertyObject* object) {
  // "Edit <cell>" on a scene: the scenario editor shows that cell.
  if (auto* scene = dynamic_cast<OSceneAbstract*>(object)) {
    std::unique_ptr<ooIterator> walk(scene->NewDependentsIterator(0, true, -1));
    for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found;
         found = ooIterator::SafeNext(walk.get())) {
      auto* cell = dynamic_cast<OCellAbstract*>(found);
      if (!cell) continue;
      char16_t name[256] = {};
      cell->GetName(name);
      if (text.view() != (MString(u"Edit ") + MString(name)).view()) continue;
      BroadcastMessage(kMessageEditCellWanted, static_cast<CPropertyObject*>(cell));
      return true;
    }
  }
  return ooObjectCommandsHandler::DoCommand(text, object);
}

// -- drops ----------------------------------------------------------------------

ObjectOperation CTrackTreeView::WillAcceptClass(int32_t classId) {
  return ObjectOperation(tracklist::DropOperation(classId));
}

// Clips and stills are turned into new tracks, while tracks and folders already stored are moved.
// The result of DropData is passed on, so a refused clip counts as not dropped.
bool CTrackTreeView::DropObject(ooObj* dropped, ooObj* target) {
  auto* folder = dynamic_cast<OTrackGroup*>(target);
  if (!folder || !dropped) return false;
  // A clip becomes a video track; a still one of the still tracks, its
  // kind asked for.
  if (dropped->IsInstanceOf(kOMpegVideoClassId) || dropped->IsInstanceOf(kOStillClassId))
    return DropData(folder, dropped);
  if (dropped->IsInstanceOf(kOTrackAbstractClassId)) {
    MoveIntoFolder(folder, dropped);
    return true;
  }
  return false;
}

// A drop beside the items counts as a drop on the root. The target is selected first because
// GetCurrentFolder reads the selection; files dropped on a track thus go to the folder found for
// that track.
void CTrackTreeView::OnDropFiles(const QPoint& point, const std::vector<MString>& paths) {
  CPropertyObject* hit = CObjectTreeBase::GetHitObject(point);
  if (!hit) hit = GetRootObject();
  if (QWidget* top = window()) top->raise();
  if (hit) SetSelectedObject(hit);
  if (QWidget* top = window()) {
    top->raise();
    top->activateWindow();
  }
  if (OTrackGroup* folder = GetCurrentFolder()) DropFiles(paths, folder);
}

bool CTrackTreeView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == this && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
    // The enter and move events derive from QDropEvent in Qt, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<MString> paths = DesktopFilesOf(drop->mimeData());
    if (!paths.empty()) {
      // Enter and move must be accepted too, or Qt would not deliver the drop. Only the drop
      // itself imports the files, with its position converted to the viewport coordinates hit
      // testing uses. A drag without desktop files passes on to the base class.
      drop->acceptProposedAction();
      if (type == QEvent::Drop) OnDropFiles(viewport()->mapFrom(this, drop->position().toPoint()), paths);
      return true;
    }
  }
  return CObjectTreeControl::eventFilter(watched, event);
}

// -- commands -------------------------------------------------------------------

bool CTrackTreeView::IsTrackObjectSelected() { return GetSelectedTrackObject() != nullptr; }

bool CTrackTreeView::IsCleanEnabled() { return GetSelectedTrackObject() != nullptr; }

// Runs on the selected tracks only. The thread object is created on the heap and started here, and
// the tree listens to it for its messages.
void CTrackTreeView::MultiplexSelection() {
  SHeldTrackList held;
  if (!held.list.Get()) return;
  CollectSelectedTracks(held.list.Get());
  std::unique_ptr<ooIterator> objects(held.list->NewIterator(nullptr, true, -1));
  auto* thread = new CMakeVobsThread(objects.get());
  // The cast goes by way of CObjectInterface to name which listener base of the tree is meant;
  // MultiplexAll must use the same one.
  thread->AddListener(static_cast<LListener*>(static_cast<CObjectInterface*>(this)));
  thread->Execute();
}

// Walks every track of the database rather than the tree's items, so collapsed or unselected
// folders make no difference. Without a root or its database nothing is started.
void CTrackTreeView::MultiplexAll() {
  ooObj* root = TreeStoredObject(GetRootObject());
  CZuzDatabaseBase* database = root ? root->GetDatabase() : nullptr;
  if (!database) return;
  std::unique_ptr<ooIterator> objects(ooObj::NewClassIterator(database, kOTrackClassId, nullptr, true));
  auto* thread = new CMakeVobsThread(objects.get());
  thread->AddListener(static_cast<LListener*>(static_cast<CObjectInterface*>(this)));
  thread->Execute();
}

// Commits through the tree's object access, starting at the root; without an access object it does
// nothing.
void CTrackTreeView::CommitTree() {
  if (CObjectAccess* access = GetObjectAccess()) access->CommitChanges(GetRootObject());
}

// The question comes before the tracks are collected, so Cancel leaves everything as it was. The
// commit follows the cleaning, so one commit covers all the tracks.
void CTrackTreeView::CleanSelection() {
  if (!ConfirmTrackClean()) return;
  SHeldTrackList held;
  CollectSelectedTracks(held.list.Get());
  tracktree::CleanListed(held.list.Get());
  CommitTree();
}

void CTrackTreeView::CleanAll() {
  ooObj* root = TreeStoredObject(GetRootObject());
  CZuzDatabaseBase* database = root ? root->GetDatabase() : nullptr;
  // The database is tested first, so the user is not asked about a clean that could not run.
  if (!database || !ConfirmTrackClean()) return;
  std::unique_ptr<ooIterator> tracks(ooObj::NewClassIterator(database, kOTrackClassId, nullptr, true));
  tracktree::CleanAllButDefaults(tracks.get());
  CommitTree();
}

int CTrackTreeView::ExecPaletteEditor(CColorPalEditDlg& editor) { return editor.exec(); }

// Does two jobs: it fills the list with the selected tracks and answers the track whose palette
// the editor should open with. Only the first entry is examined, and null means there is nothing
// to edit. IsCommandEnabled uses the same call, so the command is enabled exactly when
// EditColorPalette would find a track.
OTrack* CTrackTreeView::CollectPaletteTracks(ooList* list) {
  if (!list) return nullptr;
  CollectSelectedTracks(list);
  return list->GetCount() > 0 ? tracktree::PaletteTrackOf(list->GetObjectAt(0)) : nullptr;
}

void CTrackTreeView::EditColorPalette() {
  SHeldTrackList held;
  OTrack* track = CollectPaletteTracks(held.list.Get());
  if (!track) return;
  CColorPalEditDlg editor(track->GetDatabase(), this, track->GetColorPalette());
  // Only OK gives the tracks a palette: Cancel leaves every palette as it
  // was.
  if (ExecPaletteEditor(editor) != QDialog::Accepted) return;
  // The editor opened with the first track's palette, but the result goes to the whole list: with
  // three tracks selected, all three are passed on.
  tracktree::AssignPalette(held.list.Get(), editor.GetColorPalette());
}

// The object is made only after the prompt is confirmed, so Cancel leaves nothing behind in the
// database. The swizzler holds the new folder until AddObject has placed it, and the commit comes
// last so that name and place are stored together.
void CTrackTreeView::NewFolder() {
  OTrackGroup* current = GetCurrentFolder();
  if (!current) return;
  CPrompter prompt;
  prompt.SetPrompt(u"Enter the folder name.");
  if (!prompt.Execute()) return;
  TZuzSwizzler<ooObj> folder(ooObj::CreateHeld(kOTrackGroupClassId));
  auto* created = dynamic_cast<OTrackGroup*>(folder.Get());
  if (!created) return;
  created->SetName(prompt.GetRespond().view(), true, true);
  AddObject(created);
  ooObj::CommitDatabase(current->GetDatabase());
}

void CTrackTreeView::NewTrack() {
  OTrackGroup* current = GetCurrentFolder();
  if (!current) return;
  char16_t name[256] = {};
  // The current folder's name may already settle the kind of track; only when it gives none is the
  // user asked, with the first kind preselected.
  MString kind = tracktree::TrackKindForFolder(current->GetName(name));
  if (kind.IsEmpty()) {
    CSelector selector;
    selector.SetPrompt(u"Create type of track");
    for (const char16_t* item : tracktree::kTrackKinds) selector.AddItem(item);
    selector.SetRespond(tracktree::kTrackKinds[0]);
    if (!selector.Execute()) return;
    kind = selector.GetRespond();
  }
  // An answer that matches no known kind gives 0 and ends the command before a name is asked for
  // or an object made.
  const int32_t classId = tracktree::TrackClassForKind(kind.view());
  if (!classId) return;
  CPrompter prompt;
  prompt.SetPrompt(u"Enter the track name.");
  if (!prompt.Execute()) return;
  TZuzSwizzler<ooObj> track(ooObj::CreateHeld(classId));
  auto* created = dynamic_cast<OTrack*>(track.Get());
  if (!created) return;
  created->SetName(prompt.GetRespond().view(), true, true);
  AddObject(created);
  ooObj::CommitDatabase(current->GetDatabase());
}

void CTrackTreeView::VerifyTrack() {
  // The cast gives null when a folder is selected, and the rule is asked again with that result,
  // so the thread is started only for an object the rule accepts as a track.
  auto* track = dynamic_cast<OTrack*>(GetSelectedTrackObject());
  if (!tracktree::IsTreeCommandEnabled(kCmdVerifyTrack, track)) return;
  (new CVerifyTrackThread(track))->Execute();
}

void CTrackTreeView::DoCommand(uint32_t id) {
  // The enabled state is checked here as well as in the menus, so a command sent by another route
  // cannot run on an unsuitable selection. Ids the tree does not know end in the default branch.
  if (!IsCommandEnabled(id)) return;
  switch (id) {
    case kCmdMultiplexTrack:
      MultiplexSelection();
      return;
    case kCmdMultiplexAll:
      MultiplexAll();
      return;
    case kCmdNewFolder:
      NewFolder();
      return;
    case kCmdNewTrack:
      NewTrack();
      return;
    case kCmdColorPalette:
      EditColorPalette();
      return;
    case kCmdCleanVob:
      CleanSelection();
      return;
    case kCmdCleanAll:
      CleanAll();
      return;
    case kCmdVerifyTrack:
      VerifyTrack();
      return;
    default:
      return;
  }
}

bool CTrackTreeView::IsCommandEnabled(uint32_t id) {
  // The palette editor needs a track among the selection (a folder of no
  // track, say, gives none).
  if (id == kCmdColorPalette) {
    SHeldTrackList held;
    return CollectPaletteTracks(held.list.Get()) != nullptr;
  }
  // For all other commands the rule looks at the selected object alone, which keeps this check
  // cheap compared with collecting the tracks as the palette command must.
  return tracktree::IsTreeCommandEnabled(id, GetSelectedTrackObject());
}
