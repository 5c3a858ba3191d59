// The navigation command tabs of the edit page. See NewCommandEditViews.h.
#include "NewCommandEditViews.h"

#include <QComboBox>

#include "CommandKinds.h"
#include "MultiCmdView.h"
#include "OCommandTargets.h"
#include "OMenu.h"
#include "OPGCAbstract.h"
#include "ViewUtils.h"
#include "ooObj.h"
#include "ooObjectCache.h"

namespace commandviews {

// Two views connect the command lists of a stored object with a command editor: one edits the
// single list of a menu, the other the Pre, Post and Cell lists of a program chain, one at a time.
// Rebuild copies the commands from the object into the view's lists and on to the editor. Save
// goes the other way, on the editor's update message and in BeforeDetach, and Respond reads a list
// again when the object reports a change. The chain view's mShown names the list the editor holds.
constexpr int32_t kMenuClassId = 260;
constexpr int32_t kPGCClassId = 240;
// The menu's command-list move notification (the list views' reorder).
constexpr int32_t kMenuCommandMoved = kMsgCommandListReordered;

// The editors are made for the title domain and the button place; the
// hosts set both again from the object they load.
constexpr int32_t kEditorDomain = kCmdDomainTitle;
constexpr int32_t kEditorPlace = kCmdPlaceButton;

// The command places of the three lists of a program chain, in the
// choice's order, and the choice's texts.
constexpr int32_t kListPlaces[] = {kCmdPlacePre, kCmdPlacePost, kCmdPlaceCell};
constexpr const char16_t* kListNames[] = {u"Pre", u"Post", u"Cell"};

// False for null as well, so the Save methods need no separate test of the object.
bool InDatabase(ooObj* object) { return object && object->GetDatabase() != nullptr; }

}  // namespace commandviews

using namespace commandviews;

// ---- CNewMenuCommandEditView ----------------------------------------------------------------

CNewMenuCommandEditView::CNewMenuCommandEditView(QWidget* parent)
    : CNewDirectObjectEditView(parent, kMenuClassId), mDestinations(std::make_unique<CommandTargetList>()) {
  SetMessage(MString(u"No Menu"));
}

CNewMenuCommandEditView::~CNewMenuCommandEditView() {
  // Takes the view off the editor's listeners while it is still whole, so the editor cannot call a
  // destroyed view.
  if (mEditor) mEditor->RemoveListener(this);
}

CNewMenuCommandEditView* CNewMenuCommandEditView::Create(QWidget* parent) {
  return CNewObjectEditView::MakeHidden<CNewMenuCommandEditView>(parent);
}

OMenu* CNewMenuCommandEditView::GetMenu() { return dynamic_cast<OMenu*>(GetObject(kMenuClassId)); }

int32_t CNewMenuCommandEditView::OnCreate() {
  mEditor = new CMultiCmdView;
  // A refused Create ends with -1 before the view is registered as a listener.
  if (!mEditor->Create(this, kEditorDomain, kEditorPlace, mDestinations.get())) return -1;
  mEditor->AddListener(this);
  return 0;
}

void CNewMenuCommandEditView::Rebuild() {
  OMenu* menu = GetMenu();
  if (mEditor) mEditor->setVisible(menu != nullptr);
  if (!menu) return;
  // The editor was created with this target list, so its source changes to the new menu before
  // that menu's commands are shown.
  mDestinations->SetSource(menu);
  menu->GetCommands(mCommands);
  if (!mEditor) return;
  const int32_t domain = menu->GetDomainKind();
  // Only these three domains are passed on; for any other the editor keeps the domain it had.
  if (domain == kCmdDomainManagerMenu || domain == kCmdDomainTitleSetMenu || domain == kCmdDomainTitle)
    mEditor->SetDomain(domain);
  mEditor->SetPlace(kCmdPlaceButton);
  // The editor does not hear the menu itself: the view loads the menu's
  // commands again on every edit of its list (Respond), and an editor
  // applying an added or removed command as well would count it twice.
  mEditor->SetCommands(mCommands);
}

// Refreshes the commands alone; unlike Rebuild it leaves visibility, target source, domain and
// place as they are.
void CNewMenuCommandEditView::Reload() {
  OMenu* menu = GetMenu();
  if (!menu) return;
  menu->GetCommands(mCommands);
  if (mEditor) mEditor->SetCommands(mCommands);
}

void CNewMenuCommandEditView::Save() {
  OMenu* menu = GetMenu();
  // Without an editor, a menu or a database behind the menu nothing is written.
  if (!mEditor || !InDatabase(menu)) return;
  mEditor->GetCommands(mCommands);
  menu->SetCommands(mCommands, false);
}

void CNewMenuCommandEditView::BeforeDetach() { Save(); }

bool CNewMenuCommandEditView::ListenToMessage(int32_t message, void* parameter) {
  // Only this view's own editor causes a save; the same message with another parameter goes to the
  // base class.
  if (message == kMsgCommandListUpdateLinks && mEditor && parameter == static_cast<void*>(mEditor)) {
    Save();
    return true;
  }
  return CNewDirectObjectEditView::ListenToMessage(message, parameter);
}

bool CNewMenuCommandEditView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  ooObj* menu = GetMenu();
  // The notifier is compared with the menu's LNotifier part. Only the four command-list messages
  // reload; the menu's other notifications go to the base class.
  if (menu && notifier == static_cast<LNotifier*>(menu) &&
      (uint32_t(message) == kOMenuCommandListId || message == kOMenuButtonCommandAdded ||
       message == kOMenuButtonCommandRemoved || message == kMenuCommandMoved)) {
    Reload();
    return true;
  }
  return CNewDirectObjectEditView::Respond(message, notifier, value1, value2);
}

void CNewMenuCommandEditView::resizeEvent(QResizeEvent* event) {
  CNewDirectObjectEditView::resizeEvent(event);
  PlaceEditor();
}

void CNewMenuCommandEditView::PlaceEditor() {
  if (!mEditor) return;
  const QRect client = GetViewRect();
  // Seven pixels stay free at the bottom: a client of 400 x 300 gives an editor of 400 x 293.
  mEditor->setGeometry(0, 0, client.width(), client.height() - 7);
}

// ---- CNewPGCCommandEditView -----------------------------------------------------------------

CNewPGCCommandEditView::CNewPGCCommandEditView(QWidget* parent)
    : CNewDirectObjectEditView(parent, kPGCClassId), mDestinations(std::make_unique<CommandTargetList>()) {
  SetMessage(MString(u"No PGC"));
}

CNewPGCCommandEditView::~CNewPGCCommandEditView() {
  if (mEditor) mEditor->RemoveListener(this);
}

CNewPGCCommandEditView* CNewPGCCommandEditView::Create(QWidget* parent) {
  return CNewObjectEditView::MakeHidden<CNewPGCCommandEditView>(parent);
}

OPGCAbstract* CNewPGCCommandEditView::GetPGC() { return dynamic_cast<OPGCAbstract*>(GetObject(kPGCClassId)); }

int32_t CNewPGCCommandEditView::OnCreate() {
  mChoice = new QComboBox(this);
  mChoice->setProperty("controlId", kChoiceId);
  mChoice->setFont(*UViewUtils::GetFont());
  // The entries follow the order of kListNames, so a combo index also serves as the index into
  // kListPlaces and mLists.
  for (const char16_t* name : kListNames) mChoice->addItem(QString::fromUtf16(name));
  mChoice->setGeometry(4, 4, 96, mChoice->sizeHint().height());
  mChoice->setCurrentIndex(kListPre);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, which is why
  // Select and Rebuild call ShowChosenList themselves.
  QObject::connect(mChoice, &QComboBox::activated, this, [this] { ShowChosenList(); });
  mShown = kListPre;
  mEditor = new CPGCMultiCmdView;
  if (!mEditor->Create(this, kEditorDomain, kEditorPlace, mDestinations.get())) return -1;
  // A provisional place; PlaceEditor sets the real one at each resize.
  mEditor->setGeometry(4, 32, 400, 800);
  mEditor->SetPlace(kCmdPlacePre);
  mEditor->AddListener(this);
  return 0;
}

void CNewPGCCommandEditView::Rebuild() {
  OPGCAbstract* chain = GetPGC();
  if (mEditor) mEditor->setVisible(chain != nullptr);
  if (mChoice) mChoice->setVisible(chain != nullptr);
  if (!chain) return;
  mDestinations->SetSource(chain);
  chain->GetPreCommands(mLists[kListPre]);
  chain->GetPostCommands(mLists[kListPost]);
  chain->GetCellCommands(mLists[kListCell]);
  // The editor may still hold the commands of the chain before. With no list marked as shown,
  // ShowChosenList does not copy them over the lists just read.
  mShown = kListNone;
  if (mEditor) mEditor->SetDomain(chain->GetDomainKind());
  ShowChosenList();
}

// Callers must have an editor and pass an index from kListPre to kListCell, since neither is
// tested here.
void CNewPGCCommandEditView::LoadList(int32_t list) {
  mEditor->SetPlace(kListPlaces[list]);
  mEditor->SetCommands(mLists[size_t(list)]);
  int32_t others = 0;
  for (int32_t other = kListPre; other <= kListCell; ++other)
    if (other != list) others += mLists[size_t(other)].GetCommandNum();
  // The editor is told how many commands the two lists not shown hold: with 3 Pre, 2 Post and 5
  // Cell commands, showing Post passes 8.
  mEditor->SetOtherCommandCount(others);
}

void CNewPGCCommandEditView::ShowChosenList() {
  if (!mEditor || !mChoice) return;
  // The edits are fetched before LoadList replaces the editor's contents. This also holds when the
  // same list is chosen again, which then reloads what was just fetched.
  if (mShown >= kListPre && mShown <= kListCell) mEditor->GetCommands(mLists[size_t(mShown)]);
  const int32_t chosen = mChoice->currentIndex();
  // A combo box without a choice gives -1; the editor then keeps its list and mShown stays.
  if (chosen < kListPre || chosen > kListCell) return;
  LoadList(chosen);
  mShown = chosen;
}

// A name that matches no list leaves the choice alone, and the current one is loaded again.
void CNewPGCCommandEditView::Select(const MString& name) {
  if (mChoice) {
    for (int32_t list = kListPre; list <= kListCell; ++list)
      if (name == kListNames[list]) mChoice->setCurrentIndex(list);
  }
  ShowChosenList();
}

void CNewPGCCommandEditView::Save() {
  OPGCAbstract* chain = GetPGC();
  if (!InDatabase(chain)) return;
  // Only the shown list can have edits in the editor; the other two were copied back when the
  // choice moved away from them.
  if (mEditor && mShown >= kListPre && mShown <= kListCell) mEditor->GetCommands(mLists[size_t(mShown)]);
  // The setters notify, and the lists are read again from the chain: the
  // three are taken before the first is written.
  std::array<C_NVCommandList, 3> lists;
  for (size_t i = 0; i < lists.size(); ++i) lists[i] = mLists[i];
  chain->SetPreCommands(lists[kListPre], false);
  chain->SetPostCommands(lists[kListPost], false);
  chain->SetCellCommands(lists[kListCell], false);
  // The pointer is taken once and serves both calls, so the chain is not used again after the
  // commit. The commit follows all three setters and covers them together.
  CZuzDatabaseBase* database = chain->GetDatabase();
  ooObj::CommitDatabase(database);
  ooObjectCache::PurgeDatabase(database);
}

void CNewPGCCommandEditView::BeforeDetach() { Save(); }

bool CNewPGCCommandEditView::ListenToMessage(int32_t message, void* parameter) {
  // The editor is cast to its CMultiCmdView base first, so that the address of that base is
  // compared; a derived object's address can differ from it.
  if (message == kMsgCommandListUpdateLinks && mEditor &&
      parameter == static_cast<void*>(static_cast<CMultiCmdView*>(mEditor))) {
    Save();
    return true;
  }
  return CNewDirectObjectEditView::ListenToMessage(message, parameter);
}

bool CNewPGCCommandEditView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // Each of the three messages rereads only its own list from the chain; list stays kListNone for
  // anything else, which then goes to the base class.
  OPGCAbstract* chain = GetPGC();
  if (chain && notifier == static_cast<LNotifier*>(chain)) {
    int32_t list = kListNone;
    switch (uint32_t(message)) {
      case kOPGCPreCommandId:
        list = kListPre;
        chain->GetPreCommands(mLists[kListPre]);
        break;
      case kOPGCPostCommandId:
        list = kListPost;
        chain->GetPostCommands(mLists[kListPost]);
        break;
      case kOPGCCellCommandId:
        list = kListCell;
        chain->GetCellCommands(mLists[kListCell]);
        break;
      default:
        break;
    }
    if (list != kListNone) {
      // A change to a hidden list updates the view's copy only; the editor receives its commands
      // when that list is chosen.
      if (list == mShown && mEditor) LoadList(list);
      return true;
    }
  }
  return CNewDirectObjectEditView::Respond(message, notifier, value1, value2);
}

void CNewPGCCommandEditView::resizeEvent(QResizeEvent* event) {
  CNewDirectObjectEditView::resizeEvent(event);
  PlaceEditor();
}

void CNewPGCCommandEditView::PlaceEditor() {
  if (!mEditor) return;
  const QRect client = GetViewRect();
  // The editor begins at 27, below the choice, and 3 pixels stay free under it: in a client 300
  // high it is 270 high and ends at 297.
  mEditor->setGeometry(0, 27, client.width(), client.height() - 30);
}
