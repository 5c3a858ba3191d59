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

#include "NVCommand.h"

namespace {

// The tag places the displays use (the engine's row and side): the top
// left box (part 2) and the bottom right box (part 64).
constexpr int32_t kTopLeftRow = 0;
constexpr int32_t kTopLeftSide = 0;
constexpr int32_t kBottomRightRow = 2;
constexpr int32_t kBottomRightSide = 1;

constexpr uint32_t kOProgramPartOfTitleId = 0x20C05C94;
constexpr int32_t kOProgramPTTListAdded = 0x20C05CD0;
constexpr int32_t kOProgramPTTListRemoved = 0x20C05CD1;
constexpr uint32_t kOLanguageLanguageNameId = 0xB4C05C30;

bool IsPartOfTitleMessage(int32_t message) {
  return uint32_t(message) == kOProgramPartOfTitleId || message == kOProgramPTTListAdded ||
         message == kOProgramPTTListRemoved;
}

CMenuDisplay::ButtonChooser& Chooser() {
  static CMenuDisplay::ButtonChooser chooser;
  return chooser;
}

}  // namespace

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

bool IsListDisplay(ENodeDisplay kind) {
  return kind == ENodeDisplay::kVTSList || kind == ENodeDisplay::kTitleList ||
         kind == ENodeDisplay::kLanguageList;
}

// -- scenario, video manager, title set -------------------------------------------------

CPropertyObject* CScenarioDisplay::GetDataList(CPropertyObject*) { return nullptr; }

CObjectIterator* CScenarioDisplay::GetObjectIterator(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  return stored ? stored->NewDirectIterator() : nullptr;
}

CObjectReference* CScenarioDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

bool CScenarioDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  auto* chain = reinterpret_cast<ooObj*>(value2);
  if (message == kOScenarioFirstPGCCreated) {
    if (chain) CreateObjectListItem(chain, 0);
    RePaintNode(this);
    return true;
  }
  if (message == kOScenarioFirstPGCRemoved) {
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
  if (!IsExpanded() && GetChildCount() > 0) text += u"...";
  return text;
}

bool CLanguageDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) != kOLanguageLanguageNameId)
    return CActionDisplay::Respond(message, notifier, value1, value2);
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
  static constexpr int32_t kParts[][2] = {{kLocationIcon, 0}, {kLocationTag0Left, 1}};
  return QuickDescriptionByPart(flags, kParts, 2);
}

MString CProgramDisplay::GetTagText(int32_t row, int32_t side) {
  if (row == kTopLeftRow && side == kTopLeftSide) return ProgramNumberTag(dynamic_cast<ooObj*>(GetObjectW()));
  return CActionDisplay::GetTagText(row, side);
}

void CProgramDisplay::DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) {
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
  DrawTag(dc, origin, kBottomRightRow, kBottomRightSide, scale, printOrigin,
          Color_Brush(CellCommandTagColour(dynamic_cast<ooObj*>(GetObjectW()))));
}

void CCellDisplay::DoubleClick(int32_t flags) {
  if (flags == kLocationTag2Right) return;
  CCellAbstractDisplay::DoubleClick(flags);
}

void CCellDisplay::FillViewMenuItems(CObjectMenu* menu) {
  CCellAbstractDisplay::FillViewMenuItems(menu);
  AppendEditTrack(menu);
}

CObjectIconNode* CCellDisplay::FindMenuNode(ooObj* menu) {
  if (!menu) return nullptr;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    CObjectNode* child = GetChild(i);
    if (child && child->GetObjectW() == static_cast<CPropertyObject*>(menu))
      return dynamic_cast<CObjectIconNode*>(child);
  }
  return nullptr;
}

void CCellDisplay::RunLinks() {
  CObjectIconNodeLink* old = mCellLink;
  mCellLink = nullptr;
  delete old;
  ooObj* target = CellCommandTarget(dynamic_cast<ooObj*>(GetObjectW()));
  if (!target) return;
  auto* link = new CActionLink;
  link->SetLinkToObject(target);
  link->SetReference(0);
  if (!link->Link(this, nullptr, 0)) delete link;
}

bool CCellDisplay::AddLinkFrom(CObjectIconNodeLink* link, int32_t) {
  CObjectIconNodeLink* old = mCellLink;
  mCellLink = link;
  if (old && old != link) delete old;
  return true;
}

bool CCellDisplay::RemoveLinkFrom(CObjectIconNodeLink* link, int32_t) {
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

void CCellDisplay::Link(CObjectNode* target, int32_t kind) {
  if (kind != kLinkCellCommand || !target) return;
  auto* cell = GetDataObject();
  auto* to = dynamic_cast<OAction*>(target->GetObjectW());
  if (cell && to) cell->ConnectTo(to, 0);
}

bool CCellDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) == kOCellCommandId || message == kOCellCommandCountChanged) {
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
    if (!target) continue;
    auto* link = new CActionLink;
    link->SetLinkToObject(target);
    link->SetReference(i);
    if (!link->Link(this, nullptr, i)) delete link;
  }
}

bool CMenuDisplay::AddLinkFrom(CObjectIconNodeLink* link, int32_t) {
  mLinks.push_back(link);
  return true;
}

bool CMenuDisplay::RemoveLinkFrom(CObjectIconNodeLink* link, int32_t) {
  std::erase(mLinks, link);
  return true;
}

bool CMenuDisplay::GetLinkFromPoint(QPoint& point, int32_t, bool force) {
  if (IsReallyVisible()) return GetTagLinkPoint(kBottomRightRow, kBottomRightSide, point);
  auto* menu = dynamic_cast<OMenu*>(GetObjectW());
  CObjectIconNode* chain = menu ? FindAncestorShowing(menu->GetPGC()) : nullptr;
  return chain && chain->GetLinkFromPoint(point, 32, force);
}

bool CMenuDisplay::GetLinkText(CObjectIconNodeLink* link, MString& text) {
  if (!link) return false;
  text = ButtonLinkText(link->GetReference());
  return true;
}

void CMenuDisplay::DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                                    const QPoint& printOrigin) {
  for (CObjectIconNodeLink* link : mLinks) link->Draw(dc, origin, clip, scale, printOrigin, false, false);
}

void CMenuDisplay::Link(CObjectNode* target, int32_t kind) {
  if (kind != kLinkButton || !target) return;
  auto* menu = dynamic_cast<OMenu*>(GetObjectW());
  auto* to = dynamic_cast<OAction*>(target->GetObjectW());
  if (!menu || !to) return;
  C_NVCommand trial;
  if (!menu->MakeCommandTo(to, trial)) return;
  ooOrderedList* commands = menu->GetCommandList();
  if (!commands || commands->GetCount() == 0) return;
  int32_t button = 0;
  if (!Chooser() || !Chooser()(menu, button)) return;
  menu->ConnectTo(to, button + 1);
}

CMenuDisplay::ButtonChooser CMenuDisplay::SetButtonChooser(ButtonChooser chooser) {
  ButtonChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

bool CMenuDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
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

CPGCAbstractDisplay::CPGCAbstractDisplay(CObjectNode* parent) : CActionDisplay(parent) {
  SetUseChildImage(true);
}

CObjectReference* CPGCDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

CObjectReference* CPGCBlockDisplay::CreateObjectReference(CPropertyObject* object) {
  return CreateNavigationChild(object);
}

// -- list nodes ---------------------------------------------------------------------------

CObjectReference* CNavigationListDisplay::CreateObjectReference(CPropertyObject* object) {
  CObjectIconNode* child = NewNodeDisplay(NodeChildDisplay(mKind, GetObjectW(), object), this);
  if (child) child->Show(IsExpanded());
  return child;
}

void CNavigationListDisplay::DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child,
                                           float scale, const QPoint& printOrigin) {
  auto* node = dynamic_cast<CObjectIconNode*>(child);
  auto* front = dynamic_cast<CActionDisplay*>(GetFront());
  if (!node || node->IsAttached() || !front || front->IsRootDisplay()) return;
  QPoint from;
  QPoint to;
  front->GetBottomChildLinkPoint(from);
  node->GetTopChildLinkPoint(to);
  DrawChildLinkLine(dc, GetDrawPoint(from, origin, scale, printOrigin),
                    GetDrawPoint(to, origin, scale, printOrigin));
}
