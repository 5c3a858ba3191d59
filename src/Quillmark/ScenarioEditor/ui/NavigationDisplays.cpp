// The scenario graph's node displays of the navigation objects.
#include "NavigationDisplays.h"

#include "OCell.h"
#include "OCommand.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OScenario.h"
#include "OTitle.h"
#include "ObjectMenu.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

#include "Messager.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "OPGC.h"
#include "ScenarioEditorUiServices.h"
#include "dmListReads.h"

namespace {

// The tag places the displays use (the engine's row and side): the top
// left box (part 2) and the bottom right box (part 64).
constexpr int32_t kTopLeftRow = 0;
constexpr int32_t kTopLeftSide = 0;
constexpr int32_t kBottomRightRow = 2;
constexpr int32_t kBottomRightSide = 1;
// The middle row's boxes ("Pre" and "Post" of a program chain).
constexpr int32_t kMiddleRow = 1;
constexpr int32_t kLeftSide = 0;
constexpr int32_t kRightSide = 1;
// The parts a program-chain node offers: the icon, its tags and the top,
// left and right circles.
constexpr int32_t kPGCValidLocations = kLocationIcon | kLocationTag0Left | kLocationTag1Left |
                                       kLocationTag1Right | kLocationTag2Right | kLocationLinkTop |
                                       kLocationLinkLeft | kLocationLinkRight;
// The check ties the named flags to the number 0xD5B at compile time. A part added to or dropped
// from the list above, or a flag whose value changes, stops the build until both sides agree
// again.
static_assert(kPGCValidLocations == 0xD5B);

constexpr uint32_t kOProgramPartOfTitleId = 0x20C05C94;
constexpr int32_t kOProgramPTTListAdded = 0x20C05CD0;
constexpr int32_t kOProgramPTTListRemoved = 0x20C05CD1;
// The top bit of this id is set, so it reaches Respond as the negative int32_t -0x4B3FA3D0. That
// is why such ids are kept as uint32_t and the message is cast before the comparison; without the
// cast the two sides would differ in type and rely on an implicit conversion.
constexpr uint32_t kOLanguageLanguageNameId = 0xB4C05C30;

// Titles and programs share this test: each of the three messages makes their Respond repaint the
// whole node, and a message that fails it goes on to the base class.
bool IsPartOfTitleMessage(int32_t message) {
  return uint32_t(message) == kOProgramPartOfTitleId || message == kOProgramPTTListAdded ||
         message == kOProgramPTTListRemoved;
}

// A button link from the menu to the target: a trial command must succeed
// and the menu must have a button command; the chooser names the button
// whose command the menu stores (place n is the n-th command).
void LinkMenuButton(OMenu* menu, OAction* to) {
  if (!menu || !to) return;
  C_NVCommand trial;
  // The trial command is thrown away; it only shows that the menu can reach the target. Testing it
  // before the chooser opens spares the user a question whose answer could not be used.
  if (!menu->MakeCommandTo(to, trial)) return;
  if (dmCount(menu->GetCommandList()) == 0) return;
  int32_t button = 0;
  const auto& choose = ScenarioEditorUiServices().chooseMenuButton;
  // Nothing has been changed up to here, so a chooser that is not set, or one that returns false,
  // leaves the menu as it was.
  if (!choose || !choose(menu, button)) return;
  // The button counts from 0 and the place from 1: button 0 becomes place 1, the menu's first
  // command, and button 4 becomes place 5.
  menu->ConnectTo(to, button + 1);
}

}  // namespace

// Maps a kind to its display class and returns a new node that has been given the parent. A kind
// without a case yields null, so callers have to test the result before using it, as
// CNavigationListDisplay::CreateObjectReference does.
CObjectIconNode* NewNodeDisplay(ENodeDisplay kind, CObjectNode* parent) {
  switch (kind) {
    case ENodeDisplay::kScenario:
      return new CScenarioDisplay(parent);
    case ENodeDisplay::kVideoManager:
      return new CVideoManagerDisplay(parent);
    case ENodeDisplay::kVTS:
      return new CVTSDisplay(parent);
    case ENodeDisplay::kLanguage:
      return new CLanguageDisplay(parent);
    case ENodeDisplay::kTitle:
      return new CTitleDisplay(parent);
    case ENodeDisplay::kPGCBlock:
      return new CPGCBlockDisplay(parent);
    case ENodeDisplay::kFirstPGC:
      return new CFirstPGCDisplay(parent);
    case ENodeDisplay::kPGC:
      return new CPGCDisplay(parent);
    case ENodeDisplay::kProgram:
      return new CProgramDisplay(parent);
    case ENodeDisplay::kCellBlock:
      return new CCellBlockDisplay(parent);
    case ENodeDisplay::kCell:
      return new CCellDisplay(parent);
    case ENodeDisplay::kMenu:
      return new CMenuDisplay(parent);
    case ENodeDisplay::kVTSList:
      return new CVTSListDisplay(parent);
    case ENodeDisplay::kTitleList:
      return new CTitleListDisplay(parent);
    case ENodeDisplay::kLanguageList:
      return new CLanguageListDisplay(parent);
    default:
      return nullptr;
  }
}

// The list kinds are named by hand here, so a new one has to be added to this test as well as to
// the switch in NewNodeDisplay.
bool IsListDisplay(ENodeDisplay kind) {
  return kind == ENodeDisplay::kVTSList || kind == ENodeDisplay::kTitleList ||
         kind == ENodeDisplay::kLanguageList;
}

// -- scenario, video manager, title set -------------------------------------------------

CPropertyObject* CScenarioDisplay::GetDataList(CPropertyObject*) { return nullptr; }

// GetDataList gives null for this node, so the children come from the object itself, through a new
// iterator. An object that is not an ooObj has none and gives null.
CObjectIterator* CScenarioDisplay::GetObjectIterator(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  return stored ? stored->NewDirectIterator() : nullptr;
}

CObjectReference* CScenarioDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

bool CScenarioDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // The cast is made before the message is known, and value2 need not be a pointer for other
  // messages. The result may therefore be used only inside the two first-play branches below.
  auto* chain = reinterpret_cast<ooObj*>(value2);
  if (message == kOScenarioFirstPGCCreated) {
    if (chain) CreateObjectListItem(chain, 0);
    RePaintNode(this);
    return true;
  }
  if (message == kOScenarioFirstPGCRemoved) {
    // A null chain skips the change to the child items, but the node is still repainted and the
    // message still counts as handled.
    if (chain) ClearObjectListItem(chain, true, false);
    RePaintNode(this);
    return true;
  }
  return CActionDisplay::Respond(message, notifier, value1, value2);
}

CObjectReference* CVideoManagerDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

CPropertyObject* CVTSDisplay::GetDataList(CPropertyObject*) { return nullptr; }

CObjectIterator* CVTSDisplay::GetObjectIterator(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  return stored ? stored->NewDirectIterator() : nullptr;
}

CObjectReference* CVTSDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

// -- menu language and title ------------------------------------------------------------

CObjectReference* CLanguageDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

MString CLanguageDisplay::GetDrawText() {
  MString text = LanguageNodeText(dynamic_cast<ooObj*>(GetObjectW()));
  // The dots mark a collapsed node that has children to show. An expanded node, or one without
  // children, keeps the plain text.
  if (!IsExpanded() && GetChildCount() > 0) text += u"...";
  return text;
}

bool CLanguageDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) != kOLanguageLanguageNameId)
    return CActionDisplay::Respond(message, notifier, value1, value2);
  // GetDrawText reads the text from the object at each call, so no copy has to be updated here and
  // asking for a redraw is enough.
  InvalidateDrawRect();
  RefreshDrawRect(true, true);
  return true;
}

CObjectReference* CTitleDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

bool CTitleDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (!IsPartOfTitleMessage(message)) return CActionDisplay::Respond(message, notifier, value1, value2);
  RePaintNode(this);
  return true;
}

// -- program ----------------------------------------------------------------------------

CProgramDisplay::CProgramDisplay(CObjectNode* parent) : CActionDisplay(parent) { SetUseChildImage(true); }

CObjectReference* CProgramDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

int32_t CProgramDisplay::GetValidLocationFlag() { return kLocationIcon | kLocationTag0Left; }

int32_t CProgramDisplay::GetSupportedDragLocation(int32_t flags) { return flags & kLocationIcon; }

MString CProgramDisplay::GetQuickDescription(int32_t flags) {
  // Each row pairs a location flag with the number that goes with it for the description. The row
  // count is passed separately as the last argument, so a row added here also needs that count
  // raised.
  static constexpr int32_t kParts[][2] = {{kLocationIcon, 0}, {kLocationTag0Left, 1}};
  return QuickDescriptionByPart(flags, kParts, 2);
}

MString CProgramDisplay::GetTagText(int32_t row, int32_t side) {
  if (row == kTopLeftRow && side == kTopLeftSide) return ProgramNumberTag(dynamic_cast<ooObj*>(GetObjectW()));
  return CActionDisplay::GetTagText(row, side);
}

void CProgramDisplay::DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
  // The tag text decides whether the box is drawn: a program with an empty number tag gets no box
  // at all rather than an empty one.
  if (!GetTagText(kTopLeftRow, kTopLeftSide).IsEmpty())
    DrawTag(dc, origin, kTopLeftRow, kTopLeftSide, scale, printOrigin, Color_Brush(kNodeTagInfo));
}

void CProgramDisplay::FillViewMenuItems(CObjectMenu* menu) {
  CActionDisplay::FillViewMenuItems(menu);
  AppendEditTrack(menu);
}

bool CProgramDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (!IsPartOfTitleMessage(message)) return CActionDisplay::Respond(message, notifier, value1, value2);
  RePaintNode(this);
  return true;
}

// -- cell block ---------------------------------------------------------------------------

CCellBlockDisplay::CCellBlockDisplay(CObjectNode* parent) : CCellAbstractDisplay(parent) {
  SetUseChildImage(true);
}

CObjectReference* CCellBlockDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

// A block stands for its first cell wherever the lead object is asked for. The result is null when
// the node's object is not a cell block.
ooObj* CCellBlockDisplay::GetLeadObject() {
  auto* block = dynamic_cast<OCellBlock*>(GetObjectW());
  return block ? block->GetFirstCell() : nullptr;
}

void CCellBlockDisplay::FillViewMenuItems(CObjectMenu* menu) {
  CCellAbstractDisplay::FillViewMenuItems(menu);
  AppendEditTrack(menu);
}

// -- cell ---------------------------------------------------------------------------------

CCellDisplay::~CCellDisplay() {
  // The member is cleared before the delete because a link that goes away reports to its node
  // through RemoveLinkFrom. By then the node no longer refers to it, so the callback finds nothing
  // left to do.
  CObjectIconNodeLink* link = mCellLink;
  mCellLink = nullptr;
  delete link;
}

CObjectReference* CCellDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

ooObj* CCellDisplay::GetLeadObject() { return dynamic_cast<ooObj*>(GetObjectW()); }

OIcon* CCellDisplay::GetIconObject() { return NodeStoredIcon(dynamic_cast<ooObj*>(GetObjectW())); }

bool CCellDisplay::NeedsIconImage() { return NodeIconToMake(dynamic_cast<ooObj*>(GetObjectW())) != nullptr; }

int32_t CCellDisplay::GetValidLocationFlag() {
  return kLocationIcon | kLocationTag0Left | kLocationTag2Right;
}

int32_t CCellDisplay::GetSupportedDragLocation(int32_t flags) {
  // Fewer parts can start a drag than can be hit: the top left tag is a valid location but is
  // masked out here. Flags holding the icon and that tag come back with the icon alone.
  return flags & (kLocationIcon | kLocationTag2Right);
}

MString CCellDisplay::GetQuickDescription(int32_t flags) {
  static constexpr int32_t kParts[][2] = {
      {kLocationIcon, 0}, {kLocationTag0Left, 1}, {kLocationTag2Right, 2}};
  return QuickDescriptionByPart(flags, kParts, 3);
}

MString CCellDisplay::GetTagText(int32_t row, int32_t side) {
  if (row == kTopLeftRow && side == kTopLeftSide) return CellSeamlessTag(dynamic_cast<ooObj*>(GetObjectW()));
  if (row == kBottomRightRow && side == kBottomRightSide) return MString(u"Cell");
  return CCellAbstractDisplay::GetTagText(row, side);
}

void CCellDisplay::DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
  DrawTag(dc, origin, kTopLeftRow, kTopLeftSide, scale, printOrigin, Color_Brush(kNodeTagInfo));
  // The text of this tag is fixed, so its colour is what tells the user about the cell's command.
  // It is worked out from the object at each drawing, which is why Respond has to ask for a redraw
  // when the command changes.
  DrawTag(dc, origin, kBottomRightRow, kBottomRightSide, scale, printOrigin,
          Color_Brush(CellCommandTagColour(dynamic_cast<ooObj*>(GetObjectW()))));
}

void CCellDisplay::DoubleClick(int32_t flags) {
  // A double click on the command tag ends here and does not reach the base class. The test is for
  // equality, so it applies only when the tag's flag is the sole one set.
  if (flags == kLocationTag2Right) return;
  CCellAbstractDisplay::DoubleClick(flags);
}

void CCellDisplay::FillViewMenuItems(CObjectMenu* menu) {
  CCellAbstractDisplay::FillViewMenuItems(menu);
  AppendEditTrack(menu);
}

// Searches the direct children only, comparing the objects they show, not the nodes. A chain node
// uses this to get from a cell's node to the menu's node; null means that the menu has no child
// node here.
CObjectIconNode* CCellDisplay::FindMenuNode(ooObj* menu) {
  if (!menu) return nullptr;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    CObjectNode* child = GetChild(i);
    // Both sides are brought to CPropertyObject pointers so that the comparison is made on the
    // same base class of the object.
    if (child && child->GetObjectW() == static_cast<CPropertyObject*>(menu))
      return dynamic_cast<CObjectIconNode*>(child);
  }
  return nullptr;
}

// Rebuilds the cell's single arrow from its current command. The old arrow goes first, so a cell
// whose command no longer has a target ends up with none instead of keeping an outdated one.
void CCellDisplay::RunLinks() {
  CObjectIconNodeLink* old = mCellLink;
  mCellLink = nullptr;
  delete old;
  ooObj* target = CellCommandTarget(dynamic_cast<ooObj*>(GetObjectW()));
  if (!target) return;
  auto* link = new CActionLink;
  link->SetLinkToObject(target);
  link->SetReference(0);
  // The member is not set here: AddLinkFrom is the place that stores the arrow. A link that could
  // not be attached has no node holding it and must be deleted at this point, or it would leak.
  if (!link->Link(this, nullptr, 0)) delete link;
}

bool CCellDisplay::AddLinkFrom(CObjectIconNodeLink* link, int32_t) {
  CObjectIconNodeLink* old = mCellLink;
  // The new link takes the slot before the old one is deleted. The old link's call to
  // RemoveLinkFrom then finds a different pointer in the slot and leaves the new link alone. The
  // comparison below keeps a link that is added twice from being deleted while it is in use.
  mCellLink = link;
  if (old && old != link) delete old;
  return true;
}

bool CCellDisplay::RemoveLinkFrom(CObjectIconNodeLink* link, int32_t) {
  // Only the link now in the slot is forgotten. A replaced link that reports late must not clear
  // its successor.
  if (link == mCellLink) mCellLink = nullptr;
  return true;
}

bool CCellDisplay::GetLinkFromPoint(QPoint& point, int32_t, bool) {
  point = GetBottomRightLinkPoint();
  return true;
}

void CCellDisplay::DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                    const QPoint& printOrigin) {
  if (mCellLink) mCellLink->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

// Stores the connection in the cell and leaves the arrow alone; the arrow is rebuilt by Respond
// when a command message arrives. Other link kinds, and targets whose object is not an OAction,
// are ignored.
void CCellDisplay::Link(CObjectNode* target, int32_t kind) {
  if (kind != kLinkCellCommand || !target) return;
  auto* cell = GetDataObject();
  auto* to = dynamic_cast<OAction*>(target->GetObjectW());
  if (cell && to) cell->ConnectTo(to, 0);
}

bool CCellDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) == kOCellCommandId || message == kOCellCommandCountChanged) {
    // The arrow is rebuilt before the redraw is requested, so that the painting uses the new
    // target.
    RunLinks();
    InvalidateDrawRect();
    RefreshDrawRect(true, true);
    return true;
  }
  if (uint32_t(message) == kOCellSeamlessFlagId) {
    RePaintNode(this);
    return true;
  }
  return CCellAbstractDisplay::Respond(message, notifier, value1, value2);
}

// -- menu ---------------------------------------------------------------------------------

CMenuDisplay::~CMenuDisplay() { DeleteLinks(); }

void CMenuDisplay::DeleteLinks() {
  // The links are moved into a local vector first. Each deleted link calls RemoveLinkFrom, which
  // erases from mLinks; looping over mLinks itself would change the vector under the loop and
  // invalidate its iterators.
  std::vector<CObjectIconNodeLink*> links;
  links.swap(mLinks);
  for (CObjectIconNodeLink* link : links) delete link;
}

OIcon* CMenuDisplay::GetIconObject() { return NodeStoredIcon(dynamic_cast<ooObj*>(GetObjectW())); }

bool CMenuDisplay::NeedsIconImage() { return NodeIconToMake(dynamic_cast<ooObj*>(GetObjectW())) != nullptr; }

int32_t CMenuDisplay::GetValidLocationFlag() { return kLocationIcon | kLocationTag2Right; }

int32_t CMenuDisplay::GetSupportedDragLocation(int32_t flags) {
  return flags & (kLocationIcon | kLocationTag2Right);
}

MString CMenuDisplay::GetQuickDescription(int32_t flags) {
  static constexpr int32_t kParts[][2] = {{kLocationIcon, 0}, {kLocationTag2Right, 2}};
  return QuickDescriptionByPart(flags, kParts, 2);
}

MString CMenuDisplay::GetTagText(int32_t row, int32_t side) {
  if (row == kBottomRightRow && side == kBottomRightSide) return MString(u"Btns");
  return CActionIconDisplay::GetTagText(row, side);
}

void CMenuDisplay::DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
  DrawTag(dc, origin, kBottomRightRow, kBottomRightSide, scale, printOrigin,
          Color_Brush(MenuButtonsTagColour(dynamic_cast<ooObj*>(GetObjectW()))));
}

void CMenuDisplay::DoubleClick(int32_t flags) {
  if (flags == kLocationTag2Right) return;
  CActionIconDisplay::DoubleClick(flags);
}

void CMenuDisplay::MoveSelf(int32_t dx, int32_t dy) {
  // The object at the graph's root is handed over too, so the answer can depend on what the graph
  // is showing. When the answer is false the move is dropped without a word.
  if (MenuNodeMoves(dynamic_cast<ooObj*>(GetObjectW()), GetRootNode()->GetObjectW()))
    CActionIconDisplay::MoveSelf(dx, dy);
}

void CMenuDisplay::RunLinks() {
  DeleteLinks();
  auto* menu = dynamic_cast<OMenu*>(GetObjectW());
  ooOrderedList* commands = menu ? menu->GetCommandList() : nullptr;
  const int32_t count = commands ? commands->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    OCommand* command = menu->GetCommandObjectAt(i);
    OAction* target = command ? command->GetToAction() : nullptr;
    // Commands without a target get no arrow, but the numbering does not close up: if only
    // commands 0 and 2 have targets, their links carry the references 0 and 2. GetLinkText depends
    // on this to name the right button.
    if (!target) continue;
    auto* link = new CActionLink;
    link->SetLinkToObject(target);
    link->SetReference(i);
    if (!link->Link(this, nullptr, i)) delete link;
  }
}

bool CMenuDisplay::AddLinkFrom(CObjectIconNodeLink* link, int32_t) {
  // The vector holds only links that have a target, so a position in it is not a command index.
  // Use the link's reference for that.
  mLinks.push_back(link);
  return true;
}

bool CMenuDisplay::RemoveLinkFrom(CObjectIconNodeLink* link, int32_t) {
  std::erase(mLinks, link);
  return true;
}

bool CMenuDisplay::GetLinkFromPoint(QPoint& point, int32_t, bool force) {
  // A visible menu node gives the point at its own "Btns" tag. A hidden one has no place on the
  // graph, so the nearest answer comes from the ancestor that shows the menu's program chain;
  // without such an ancestor the result is false and the link has no starting point.
  if (IsReallyVisible()) return GetTagLinkPoint(kBottomRightRow, kBottomRightSide, point);
  auto* menu = dynamic_cast<OMenu*>(GetObjectW());
  CObjectIconNode* chain = menu ? FindAncestorShowing(menu->GetPGC()) : nullptr;
  return chain && chain->GetLinkFromPoint(point, 32, force);
}

bool CMenuDisplay::GetLinkText(CObjectIconNodeLink* link, MString& text) {
  if (!link) return false;
  // The text is made from the link's reference, the 0-based command index that RunLinks stored,
  // and not from the target.
  text = ButtonLinkText(link->GetReference());
  return true;
}

void CMenuDisplay::DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                    const QPoint& printOrigin) {
  for (CObjectIconNodeLink* link : mLinks) link->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

void CMenuDisplay::Link(CObjectNode* target, int32_t kind) {
  if (kind != kLinkButton || !target) return;
  LinkMenuButton(dynamic_cast<OMenu*>(GetObjectW()), dynamic_cast<OAction*>(target->GetObjectW()));
}

bool CMenuDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // One added or removed command rebuilds all the arrows, because the references are indexes. When
  // command 1 of four is removed, the former commands 2 and 3 become 1 and 2, and links left in
  // place would name the wrong buttons.
  if (uint32_t(message) == kOMenuCommandListId || message == kOMenuButtonCommandAdded ||
      message == kOMenuButtonCommandRemoved) {
    RunLinks();
    InvalidateDrawRect();
    RefreshDrawRect(true, true);
    return true;
  }
  return CActionIconDisplay::Respond(message, notifier, value1, value2);
}

// -- program chains -----------------------------------------------------------------------

bool CPGCAbstractDisplay::sShowPrevLinks = true;
// These switches are static, so changing one affects every chain node at once. They are read only
// while drawing: a hidden arrow still exists and is still rebuilt, and shows up again as soon as
// its switch is set and the graph is redrawn.
bool CPGCAbstractDisplay::sShowNextLinks = true;
bool CPGCAbstractDisplay::sShowGoUpLinks = true;

CPGCAbstractDisplay::CPGCAbstractDisplay(CObjectNode* parent) : CActionDisplay(parent) {
  SetUseChildImage(true);
}

// The links are deleted in the destructor's body, while the slots and vectors still exist, because
// each link calls RemoveLinkFrom on its way out.
CPGCAbstractDisplay::~CPGCAbstractDisplay() { DeleteLinks(); }

void CPGCAbstractDisplay::DeleteLinks() {
  for (int32_t reference : {kPGCLinkPrev, kPGCLinkNext, kPGCLinkGoUp, kPGCLinkPre, kPGCLinkPost})
    DeleteLinksOf(reference);
}

void CPGCAbstractDisplay::DeleteLinksOf(int32_t reference) {
  // Command arrows are many to a reference and sit in vectors; the swap empties the member first,
  // so the erasing done by RemoveLinkFrom cannot disturb the loop. Previous, next and go-up have
  // one slot each. A reference with no slot gives a null pointer, whose delete does nothing.
  if (reference == kPGCLinkPre || reference == kPGCLinkPost) {
    std::vector<CObjectIconNodeLink*> old;
    old.swap(reference == kPGCLinkPre ? mPre : mPost);
    for (CObjectIconNodeLink* link : old) delete link;
  } else {
    delete GetChainLink(reference);  // forgets itself through RemoveLinkFrom
  }
}

int32_t CPGCAbstractDisplay::GetValidLocationFlag() { return kPGCValidLocations; }

MString CPGCAbstractDisplay::GetQuickDescription(int32_t flags) {
  // The second column does not follow the order of the rows, so each number has to stay beside its
  // flag when rows are moved. The count of 8 passed below has to match the table.
  static constexpr int32_t kParts[][2] = {
      {kLocationIcon, 0},      {kLocationTag0Left, 3}, {kLocationTag1Left, 1}, {kLocationTag1Right, 2},
      {kLocationTag2Right, 4}, {kLocationLinkTop, 7},  {kLocationLinkLeft, 5}, {kLocationLinkRight, 6}};
  return QuickDescriptionByPart(flags, kParts, 8);
}

void CPGCAbstractDisplay::DoubleClick(int32_t flags) {
  // These are the two informative tags, the menu kind and "Btns". The "Pre" and "Post" tags are
  // not listed, so double clicks on them go on to the base class.
  if (flags == kLocationTag0Left || flags == kLocationTag2Right) return;
  CActionDisplay::DoubleClick(flags);
}

void CPGCAbstractDisplay::RunLinks() {
  for (int32_t reference : {kPGCLinkPrev, kPGCLinkNext, kPGCLinkGoUp, kPGCLinkPre, kPGCLinkPost})
    RunLinksOf(reference);
}

void CPGCAbstractDisplay::RunLinksOf(int32_t reference) {
  // Clearing comes before the object is checked, so a node without a chain object also loses its
  // old arrows.
  DeleteLinksOf(reference);
  auto* chain = dynamic_cast<OPGCAbstract*>(GetObjectW());
  if (!chain) return;
  switch (reference) {
    case kPGCLinkPrev:
      AddArrow(chain->GetPrevPGC(), reference);
      return;
    case kPGCLinkNext:
      AddArrow(chain->GetNextPGC(), reference);
      return;
    case kPGCLinkGoUp:
      AddArrow(chain->GetGoUpPGC(), reference);
      return;
    default:
      break;
  }
  ooOrderedList* commands =
      reference == kPGCLinkPre ? chain->GetPreCommandList() : chain->GetPostCommandList();
  for (int32_t i = 0, count = dmCount(commands); i < count; ++i) {
    auto* command = dmAt<OCommand>(commands, i);
    // All arrows of one list share the same reference, unlike a menu's, which carry the command
    // index. Which pre- or post-command an arrow belongs to cannot be read back from it.
    if (command) AddArrow(command->GetToAction(), reference);
  }
}

void CPGCAbstractDisplay::AddArrow(ooObj* target, int32_t reference) {
  // A chain without a previous, next or go-up chain, or a command without a target, simply gets no
  // arrow.
  if (!target) return;
  auto* link = new CActionLink;
  link->SetLinkToObject(target);
  link->SetReference(reference);
  // The reference is given to the link and again to Link, because AddLinkFrom and RemoveLinkFrom
  // choose the slot or vector by it. A link that fails to attach is deleted here, since no slot
  // holds it.
  if (!link->Link(this, nullptr, reference)) delete link;
}

CObjectIconNodeLink* CPGCAbstractDisplay::GetChainLink(int32_t reference) const {
  switch (reference) {
    case kPGCLinkPrev:
      return mPrev;
    case kPGCLinkNext:
      return mNext;
    case kPGCLinkGoUp:
      return mGoUp;
    default:
      // Pre- and post-command arrows are not found here, as there can be several of each;
      // GetCommandLinks hands those out.
      return nullptr;
  }
}

bool CPGCAbstractDisplay::AddLinkFrom(CObjectIconNodeLink* link, int32_t reference) {
  // Picks the slot for one of the three single arrows; null means that the reference is not one of
  // them and the vectors are tried next.
  CObjectIconNodeLink** slot = reference == kPGCLinkPrev   ? &mPrev
                               : reference == kPGCLinkNext ? &mNext
                               : reference == kPGCLinkGoUp ? &mGoUp
                                                           : nullptr;
  if (slot) {
    // The slot is overwritten before the old link is deleted, so the RemoveLinkFrom call that
    // follows no longer matches the slot and cannot clear the new link.
    CObjectIconNodeLink* old = *slot;
    *slot = link;
    if (old && old != link) delete old;
    return true;
  }
  if (reference == kPGCLinkPre || reference == kPGCLinkPost) {
    (reference == kPGCLinkPre ? mPre : mPost).push_back(link);
    return true;
  }
  // An unknown reference is refused, and the node does not keep the link.
  return false;
}

// The result says whether the reference is known, not whether the link was held. The single slots
// are cleared only on a match, because a replaced arrow reports here after its successor has moved
// in.
bool CPGCAbstractDisplay::RemoveLinkFrom(CObjectIconNodeLink* link, int32_t reference) {
  switch (reference) {
    case kPGCLinkPrev:
      if (mPrev == link) mPrev = nullptr;
      return true;
    case kPGCLinkNext:
      if (mNext == link) mNext = nullptr;
      return true;
    case kPGCLinkGoUp:
      if (mGoUp == link) mGoUp = nullptr;
      return true;
    case kPGCLinkPre:
      std::erase(mPre, link);
      return true;
    case kPGCLinkPost:
      std::erase(mPost, link);
      return true;
    default:
      return false;
  }
}

bool CPGCAbstractDisplay::GetLinkFromPoint(QPoint& point, int32_t reference, bool) {
  switch (reference) {
    case kPGCLinkPrev:
      point = GetLeftLinkPoint();
      return true;
    case kPGCLinkNext:
      point = GetRightLinkPoint();
      return true;
    case kPGCLinkGoUp:
      point = GetTopLinkPoint();
      return true;
    case kPGCLinkPre:
      return GetTagLinkPoint(kMiddleRow, kLeftSide, point);
    case kPGCLinkPost:
      return GetTagLinkPoint(kMiddleRow, kRightSide, point);
    // No arrow of this node's own is stored under this reference. It gives the starting point at
    // the "Btns" tag for the buttons of a menu whose own node is hidden.
    case kPGCLinkButtons:
      return GetTagLinkPoint(kBottomRightRow, kBottomRightSide, point);
    default:
      return false;
  }
}

Color_Brush CPGCAbstractDisplay::GetLinkColor(int32_t reference) {
  return Color_Brush(PGCLinkColour(reference));
}

bool CPGCAbstractDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // Zero stands for "no arrows to rebuild", which works only as long as no link reference has that
  // value.
  int32_t rebuild = 0;
  switch (uint32_t(message)) {
    case kOPGCMenuIDId:
      RePaintNode(this);
      return true;
    case kOPGCPreCommandId:
      rebuild = kPGCLinkPre;
      break;
    case kOPGCPostCommandId:
      rebuild = kPGCLinkPost;
      break;
    // Cell commands have no arrows on the chain's node, so this message skips the rebuild and only
    // redraws.
    case kOPGCCellCommandId:
      break;
    case kOPGCNextPGCId:
      rebuild = kPGCLinkNext;
      break;
    case kOPGCPrevPGCId:
      rebuild = kPGCLinkPrev;
      break;
    case kOPGCGoUpPGCId:
      rebuild = kPGCLinkGoUp;
      break;
    default:
      return CActionDisplay::Respond(message, notifier, value1, value2);
  }
  // Only the arrows of the property that changed are rebuilt; the others keep their link objects.
  if (rebuild) RunLinksOf(rebuild);
  InvalidateDrawRect();
  RefreshDrawRect(true, true);
  return true;
}

// -- ordinary and first-play program chains -------------------------------------------------

CObjectReference* CPGCDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

ooObj* CPGCDisplay::GetLeadObject() { return dynamic_cast<ooObj*>(GetObjectW()); }

void CPGCDisplay::DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
  CPGCAbstractDisplay::DrawTags(dc, origin, scale, printOrigin);
  auto* chain = dynamic_cast<ooObj*>(GetObjectW());
  if (!chain) return;
  // The menu kind box is left out when it would be empty, while "Pre" and "Post" are drawn whether
  // or not there are commands; for those two the colour makes the difference.
  if (!PGCMenuKindTag(chain).IsEmpty())
    DrawTag(dc, origin, kTopLeftRow, kTopLeftSide, scale, printOrigin, Color_Brush(kNodeTagInfo));
  DrawTag(dc, origin, kMiddleRow, kLeftSide, scale, printOrigin,
          Color_Brush(PGCCommandTagColour(chain, false)));
  DrawTag(dc, origin, kMiddleRow, kRightSide, scale, printOrigin,
          Color_Brush(PGCCommandTagColour(chain, true)));
  // In an expanded chain the menu nodes can show their own "Btns" tags, so this node draws one
  // only while it is collapsed.
  if (IsExpanded()) return;
  // A colour of 0 means that no tag is to be drawn.
  if (const int32_t buttons = PGCButtonsTagColour(chain))
    DrawTag(dc, origin, kBottomRightRow, kBottomRightSide, scale, printOrigin, Color_Brush(buttons));
}

MString CPGCDisplay::GetTagText(int32_t row, int32_t side) {
  if (row == kTopLeftRow && side == kTopLeftSide) return PGCMenuKindTag(dynamic_cast<ooObj*>(GetObjectW()));
  if (row == kMiddleRow && side == kLeftSide) return MString(u"Pre");
  if (row == kMiddleRow && side == kRightSide) return MString(u"Post");
  if (row == kBottomRightRow && side == kBottomRightSide) return MString(u"Btns");
  return CPGCAbstractDisplay::GetTagText(row, side);
}

bool CPGCDisplay::ValidLink(int32_t side, bool& active) {
  // The out parameter is set on every call, also when the side is not a valid one, so the caller
  // never reads an old value.
  active = false;
  return side == kLocationLinkTop || side == kLocationLinkLeft || side == kLocationLinkRight;
}

int32_t CPGCDisplay::GetSupportedDragLocation(int32_t flags) {
  int32_t offered = kLocationIcon | kLocationTag1Left | kLocationTag1Right | kLocationLinkTop |
                    kLocationLinkLeft | kLocationLinkRight;
  OAction* chain = GetDataObject();
  // The "Btns" tag can start a drag only while the chain is collapsed and has a menu, much as
  // DrawTags shows it only when collapsed. A chain with two menus still offers it, and LinkButton
  // then tells the user why no link is made.
  if (!IsExpanded() && chain && chain->CountMenus() > 0) offered |= kLocationTag2Right;
  return flags & offered;
}

void CPGCDisplay::DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                const QPoint& printOrigin) {
  CPGCAbstractDisplay::DrawLinksSelf(dc, origin, clip, scale, printOrigin);
  // The switches decide on drawing alone, one for each kind of arrow; the base class has drawn its
  // part before them.
  if (sShowPrevLinks) DrawPrevLink(dc, origin, clip, scale, printOrigin);
  if (sShowNextLinks) DrawNextLink(dc, origin, clip, scale, printOrigin);
  if (sShowGoUpLinks) DrawGoUpLink(dc, origin, clip, scale, printOrigin);
}

void CPGCDisplay::DrawPrevLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin) {
  if (CObjectIconNodeLink* link = GetChainLink(kPGCLinkPrev))
    link->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

void CPGCDisplay::DrawNextLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin) {
  if (CObjectIconNodeLink* link = GetChainLink(kPGCLinkNext))
    link->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

void CPGCDisplay::DrawGoUpLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                               const QPoint& printOrigin) {
  if (CObjectIconNodeLink* link = GetChainLink(kPGCLinkGoUp))
    link->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

CMenuDisplay* CPGCDisplay::FindOnlyMenuNode() {
  OAction* chain = GetDataObject();
  // With several menus there would be no telling whose buttons the chain's single "Btns" tag
  // stands for, so any count but 1 gives null.
  if (!chain || chain->CountMenus() != 1) return nullptr;
  auto* menu = dynamic_cast<OMenu*>(chain->GetFirstMenu());
  // The menu's node is reached in two steps, first the node of the cell that holds the menu and
  // then that node's children. If either node does not exist, the result is null and the caller
  // draws nothing for it.
  auto* cell = menu ? dynamic_cast<CCellDisplay*>(FindNode(menu->GetCell())) : nullptr;
  return cell ? dynamic_cast<CMenuDisplay*>(cell->FindMenuNode(menu)) : nullptr;
}

void CPGCDisplay::DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                   const QPoint& printOrigin) {
  for (bool post : {false, true})
    for (CObjectIconNodeLink* link : GetCommandLinks(post))
      link->Draw(dc, origin, clip, scale, printOrigin, false, false);
  // A hidden menu node's arrows start at this node's "Btns" tag; a shown
  // one draws its own.
  CMenuDisplay* menu = FindOnlyMenuNode();
  // The result is also null for a chain with no menu or with several, so for two hidden menus no
  // button arrows are drawn from here.
  if (!menu || menu->IsReallyVisible()) return;
  for (CObjectIconNodeLink* link : menu->GetButtonLinks())
    link->Draw(dc, origin, clip, scale, printOrigin, true, false);
}

void CPGCDisplay::Link(CObjectNode* target, int32_t kind) {
  switch (kind) {
    case kLinkNextPGC:
      LinkNextPGC(target);
      return;
    case kLinkPrevPGC:
      LinkPrevPGC(target);
      return;
    case kLinkGoUpPGC:
      LinkGoUpPGC(target);
      return;
    case kLinkCommand:
      LinkCommand(target);
      return;
    case kLinkPostCommand:
      LinkPostCommand(target);
      return;
    case kLinkPreCommand:
      LinkPreCommand(target);
      return;
    case kLinkButton:
      LinkButton(target);
      return;
    default:
      return;
  }
}

void CPGCDisplay::LinkNextPGC(CObjectNode* target) {
  // A null target is passed on and not ignored, in contrast to the command links below, which
  // return early. The same holds for the previous and go-up links.
  if (auto* chain = dynamic_cast<OPGCAbstract*>(GetObjectW()))
    chain->SetNextPGC(PGCLinkTarget(target ? target->GetObjectW() : nullptr));
}

void CPGCDisplay::LinkPrevPGC(CObjectNode* target) {
  if (auto* chain = dynamic_cast<OPGCAbstract*>(GetObjectW()))
    chain->SetPrevPGC(PGCLinkTarget(target ? target->GetObjectW() : nullptr));
}

void CPGCDisplay::LinkGoUpPGC(CObjectNode* target) {
  if (auto* chain = dynamic_cast<OPGCAbstract*>(GetObjectW()))
    chain->SetGoUpPGC(PGCLinkTarget(target ? target->GetObjectW() : nullptr));
}

void CPGCDisplay::LinkCommand(CObjectNode* target) { LinkCommandOfKind(target, kLinkCommand); }

void CPGCDisplay::LinkPostCommand(CObjectNode* target) { LinkCommandOfKind(target, kLinkPostCommand); }

void CPGCDisplay::LinkPreCommand(CObjectNode* target) { LinkCommandOfKind(target, kLinkPreCommand); }

void CPGCDisplay::LinkCommandOfKind(CObjectNode* target, int32_t kind) {
  OAction* chain = GetDataObject();
  auto* to = target ? dynamic_cast<OAction*>(target->GetObjectW()) : nullptr;
  if (!chain || !to) return;
  C_NVCommand trial;
  // As with the menu buttons, a command that cannot be made ends the matter before the user is
  // asked where to put it; the trial itself is discarded.
  if (!chain->MakeCommandTo(to, trial)) return;
  const std::vector<SCommandLinkChoice> choices = CommandLinkChoices(kind);
  if (choices.empty()) return;
  CSelector selector;
  selector.SetPrompt(kCommandLinkPrompt);
  for (const SCommandLinkChoice& choice : choices) selector.AddItem(choice.text);
  // The first choice is preset, so confirming the dialog without a change takes it.
  selector.SetRespond(choices.front().text);
  if (!selector.Execute()) return;
  const int32_t item = selector.GetItemNumber(selector.GetRespond());
  // Item numbers count from 1. With three choices, picking the second gives item 2 and so
  // choices[1]. A response that matches no entry must not be used as an index, hence the test on
  // both ends.
  if (item < 1 || item > int32_t(choices.size())) return;
  chain->ConnectTo(to, choices[size_t(item - 1)].place);
}

void CPGCDisplay::LinkButton(CObjectNode* target) {
  OAction* chain = GetDataObject();
  auto* to = target ? dynamic_cast<OAction*>(target->GetObjectW()) : nullptr;
  if (!chain || !to) return;
  // The drag names only the chain, so the menu has to be unambiguous. None or several are reported
  // to the user, and nothing is stored.
  const int32_t menus = chain->CountMenus();
  if (menus == 0) {
    CMessageAction::Inform(this, u"No menu exists.");
    return;
  }
  if (menus > 1) {
    CMessageAction::Inform(this, u"More than one menu exists.");
    return;
  }
  LinkMenuButton(dynamic_cast<OMenu*>(chain->GetFirstMenu()), to);
}

int32_t CFirstPGCDisplay::GetSupportedDragLocation(int32_t flags) {
  // The first-play chain takes the three circles and the "Btns" tag out of the offer, so only the
  // icon and the "Pre" and "Post" tags can start a drag.
  return flags & (kLocationIcon | kLocationTag1Left | kLocationTag1Right);
}

void CFirstPGCDisplay::DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                     const QPoint& printOrigin) {
  // While the node is attached to another it draws none of its links, including those the base
  // classes would draw.
  if (!IsAttached()) CPGCDisplay::DrawLinksSelf(dc, origin, clip, scale, printOrigin);
}

// -- blocks of program chains ---------------------------------------------------------------

CObjectReference* CPGCBlockDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

ooObj* CPGCBlockDisplay::GetLeadObject() {
  auto* block = dynamic_cast<OPGCBlock*>(GetObjectW());
  // The block answers with the first chain in its list, as a cell block does with its first cell.
  return block ? dmAt<ooObj>(block->GetPGCList(), 0) : nullptr;
}

// -- list nodes ---------------------------------------------------------------------------

CObjectReference* CNavigationListDisplay::CreateObjectReference(CPropertyObject* object) {
  // The child's kind depends on this list's kind, on the list's object and on the child's object;
  // NewNodeDisplay then builds the node. The result can be null, which is returned unchanged.
  CObjectIconNode* child = NewNodeDisplay(NodeChildDisplay(mKind, GetObjectW(), object), this);
  // A new child takes over the list's present state, so one added to a collapsed list stays
  // hidden.
  if (child) child->Show(IsExpanded());
  return child;
}

void CNavigationListDisplay::DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child,
                                           float scale, const QPoint& printOrigin) {
  auto* node = dynamic_cast<CObjectIconNode*>(child);
  auto* front = dynamic_cast<CActionDisplay*>(GetFront());
  // The line starts at the front node, not at this list node, so without a front there is nothing
  // to draw from. Attached children and a front that is the root display get no line either.
  if (!node || node->IsAttached() || !front || front->IsRootDisplay()) return;
  QPoint from;
  QPoint to;
  front->GetBottomChildLinkPoint(from);
  node->GetTopChildLinkPoint(to);
  // Both ends are still in the graph's own coordinates; each goes through GetDrawPoint with the
  // same origin, scale and print origin, so that the line meets the nodes at any zoom and in
  // print.
  DrawChildLinkLine(dc, GetDrawPoint(from, origin, scale, printOrigin),
                    GetDrawPoint(to, origin, scale, printOrigin));
}
