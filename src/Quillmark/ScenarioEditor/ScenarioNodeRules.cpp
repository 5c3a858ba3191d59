// The scenario graph's node rules.
#include "ScenarioNodeRules.h"

#include <string>

#include "OCell.h"
#include "OCommand.h"
#include "ODomain.h"
#include "OHighlightPlay.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmReach.h"

#include "OIcon.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

bool IsOf(CPropertyObject* object, int32_t classId) { return object && object->IsInstanceOf(classId); }

// A program chain a domain or a block holds.
ENodeDisplay ChainDisplayOf(CPropertyObject* child) {
  if (IsOf(child, kOPGCBlockClassId)) return ENodeDisplay::kPGCBlock;
  // A First PGC can also pass as a program chain, so it is turned away explicitly.
  // NodeChildDisplay gives it out only directly under the scenario.
  if (IsOf(child, kOPGCClassId) && !IsOf(child, kOFirstPGCClassId)) return ENodeDisplay::kPGC;
  return ENodeDisplay::kNone;
}

}  // namespace

ENodeDisplay NodeDisplayOf(CPropertyObject* object) {
  struct Entry {
    int32_t classId;
    ENodeDisplay display;
  };
  // The first matching class wins, so a class must stand before any class it derives from: First
  // PGC comes before PGC, or its nodes would be shown as ordinary chains.
  static constexpr Entry kOrder[] = {
      {kOScenarioClassId, ENodeDisplay::kScenario}, {kOVideoMgrClassId, ENodeDisplay::kVideoManager},
      {kOVTSClassId, ENodeDisplay::kVTS},           {kOLanguageClassId, ENodeDisplay::kLanguage},
      {kOTitleClassId, ENodeDisplay::kTitle},       {kOPGCBlockClassId, ENodeDisplay::kPGCBlock},
      {kOFirstPGCClassId, ENodeDisplay::kFirstPGC}, {kOPGCClassId, ENodeDisplay::kPGC},
      {kOProgramClassId, ENodeDisplay::kProgram},   {kOCellBlockClassId, ENodeDisplay::kCellBlock},
      {kOCellClassId, ENodeDisplay::kCell},         {kOMenuClassId, ENodeDisplay::kMenu},
  };
  for (const Entry& entry : kOrder) {
    if (IsOf(object, entry.classId)) return entry.display;
  }
  return ENodeDisplay::kNone;
}

// The display of the parent, and not its class, picks the rule, because one object can own several
// list nodes. owner is consulted only for the scenario and a title set; kNone means the child gets
// no node here.
ENodeDisplay NodeChildDisplay(ENodeDisplay parent, CPropertyObject* owner, CPropertyObject* child) {
  if (!child) return ENodeDisplay::kNone;
  switch (parent) {
    case ENodeDisplay::kScenario: {
      auto* scenario = dynamic_cast<OScenario*>(owner);
      if (IsOf(child, kOVideoMgrClassId)) return ENodeDisplay::kVideoManager;
      if (IsOf(child, kOFirstPGCClassId)) return ENodeDisplay::kFirstPGC;
      // Lists are recognised by identity, since the class alone would not tell which of the
      // owner's lists this is. The cast brings both pointers to the same base before they are
      // compared.
      if (scenario && child == static_cast<CPropertyObject*>(scenario->GetVTSList()))
        return ENodeDisplay::kVTSList;
      return ENodeDisplay::kNone;
    }
    case ENodeDisplay::kVTS: {
      auto* set = dynamic_cast<OVTS*>(owner);
      if (!set) return ENodeDisplay::kNone;
      if (child == static_cast<CPropertyObject*>(set->GetLanguageList())) return ENodeDisplay::kLanguageList;
      if (child == static_cast<CPropertyObject*>(set->GetTitleList())) return ENodeDisplay::kTitleList;
      return ENodeDisplay::kNone;
    }
    // The video manager holds its languages directly, while a title set shows them beneath a
    // language list node; both accept the same children.
    case ENodeDisplay::kVideoManager:
    case ENodeDisplay::kLanguageList:
      return IsOf(child, kOLanguageClassId) ? ENodeDisplay::kLanguage : ENodeDisplay::kNone;
    case ENodeDisplay::kVTSList:
      return IsOf(child, kOVTSClassId) ? ENodeDisplay::kVTS : ENodeDisplay::kNone;
    case ENodeDisplay::kTitleList:
      return IsOf(child, kOTitleClassId) ? ENodeDisplay::kTitle : ENodeDisplay::kNone;
    case ENodeDisplay::kLanguage:
    case ENodeDisplay::kTitle:
      return ChainDisplayOf(child);
    case ENodeDisplay::kPGCBlock:
      // Goes through ChainDisplayOf so that a block inside a block, and a First PGC, get no node.
      return ChainDisplayOf(child) == ENodeDisplay::kPGC ? ENodeDisplay::kPGC : ENodeDisplay::kNone;
    case ENodeDisplay::kPGC:
    case ENodeDisplay::kFirstPGC:
      return IsOf(child, kOProgramClassId) ? ENodeDisplay::kProgram : ENodeDisplay::kNone;
    case ENodeDisplay::kProgram:
      if (IsOf(child, kOCellBlockClassId)) return ENodeDisplay::kCellBlock;
      return IsOf(child, kOCellClassId) ? ENodeDisplay::kCell : ENodeDisplay::kNone;
    case ENodeDisplay::kCellBlock:
      return IsOf(child, kOCellClassId) ? ENodeDisplay::kCell : ENodeDisplay::kNone;
    case ENodeDisplay::kCell:
      return IsOf(child, kOMenuClassId) ? ENodeDisplay::kMenu : ENodeDisplay::kNone;
    default:
      return ENodeDisplay::kNone;
  }
}

// These are the two displays for which NodeChildDisplay compares children with the owner's own
// lists.
bool NodeUsesDirectChildren(ENodeDisplay display) {
  return display == ENodeDisplay::kScenario || display == ENodeDisplay::kVTS;
}

SNodeStyle NodeStyleOf(ENodeDisplay display) {
  switch (display) {
    case ENodeDisplay::kVideoManager:
      return {320, 551, u"", 53};
    case ENodeDisplay::kVTS:
      return {321, 550, u"", 25};
    case ENodeDisplay::kLanguage:
      return {304, 552, u"", 47};
    case ENodeDisplay::kTitle:
      return {314, 553, u"", 20};
    case ENodeDisplay::kPGC:
      return {309, 554, u"PGC", 41};
    case ENodeDisplay::kFirstPGC:
      return {301, 555, u"PGC", 41};
    case ENodeDisplay::kPGCBlock:
      return {310, 556, u"", 41};
    case ENodeDisplay::kProgram:
      return {312, 557, u"Program", 52};
    case ENodeDisplay::kCellBlock:
      return {297, 549, u"Cell Block", 18};
    case ENodeDisplay::kCell:
      return {296, 548, u"Cell", 45};
    case ENodeDisplay::kMenu:
      return {305, 558, u"Buttons", 47};
    default:
      // Displays without a case, among them the scenario and the three list nodes, get a default
      // style.
      return {};
  }
}

SNodeRect NodeIconRect(int32_t left, int32_t top, bool compact) {
  // Compact halves the position but uses a fixed size: left 100, top 60 gives 50, 30, 82, 52,
  // against 100, 60, 162, 102 at full size. Odd positions lose their half in the integer division.
  if (compact) return {left / 2, top / 2, left / 2 + 32, top / 2 + 22};
  return {left, top, left + 62, top + 42};
}

// Undoes the halving of NodeIconRect: positions are stored at full scale, so a move of 5 in a
// compact graph is stored as 10.
int32_t NodeStoredMove(int32_t delta, bool compact) { return compact ? delta * 2 : delta; }

MString ProgramNumberTag(ooObj* program) {
  auto* shown = dynamic_cast<OProgram*>(program);
  const int32_t number = shown ? shown->GetPTTNumber() : 0;
  // Covers an object that is no program as well as one without a positive number; both get an
  // empty tag.
  if (number <= 0) return MString();
  const std::string digits = std::to_string(number);
  // The digits are plain ASCII, so each char widens to one UTF-16 unit without conversion.
  return MString(std::u16string(digits.begin(), digits.end()));
}

MString CellSeamlessTag(ooObj* cell) {
  auto* shown = dynamic_cast<OCellAbstract*>(cell);
  // An object that is no cell is tagged like a cell that is not seamless.
  return MString(shown && shown->IsSeamless() ? u"SM" : u"NSM");
}

int32_t CellCommandTagColour(ooObj* cell) {
  auto* shown = dynamic_cast<OCellAbstract*>(cell);
  return shown && shown->HasEffectiveCellCommand() ? kNodeTagCommand : kNodeTagPlain;
}

int32_t MenuButtonsTagColour(ooObj* menu) {
  auto* shown = dynamic_cast<OMenu*>(menu);
  return shown && shown->HasCommands() ? kNodeTagCommand : kNodeTagPlain;
}

MString ButtonLinkText(int32_t reference) {
  // References count from 0 and the text from 1: reference 0 reads "1".
  const std::string digits = std::to_string(reference + 1);
  return MString(std::u16string(digits.begin(), digits.end()));
}

MString LanguageNodeText(ooObj* language) {
  auto* shown = dynamic_cast<OLanguage*>(language);
  return shown ? shown->GetLanguageName() : MString(u"Error");
}

ooObj* CellCommandTarget(ooObj* cell) {
  auto* shown = dynamic_cast<OCellAbstract*>(cell);
  OCommand* command = shown ? shown->GetCellCommandObject() : nullptr;
  // Null when there is no cell, no command on it, or no action that the command leads to.
  return command ? command->GetToAction() : nullptr;
}

namespace {

// The object whose icon a cell or a menu node shows.
ooObj* IconOwnerOf(ooObj* object) {
  if (auto* cell = dynamic_cast<OCell*>(object)) return cell->GetLinkedScene();
  if (auto* menu = dynamic_cast<OMenu*>(object)) return menu->GetLinkedHighlight();
  return nullptr;
}

}  // namespace

OIcon* NodeStoredIcon(ooObj* object) {
  ooObj* owner = IconOwnerOf(object);
  // Returned as stored, which may be null or an icon without size; NodeIconToMake answers the
  // highlight in those cases so that it can be drawn.
  if (auto* highlight = dynamic_cast<OHighlightPlay*>(owner)) return highlight->GetStoredIcon();
  // A scene's icon is read only once it has a picture: reading an empty
  // one would draw it.
  auto* scene = dynamic_cast<OSceneAbstract*>(owner);
  return scene && scene->HasIcon() ? scene->GetIcon() : nullptr;
}

// The counterpart of NodeStoredIcon: it answers the object that still lacks a picture, ready for
// MakeNodeIcon, and null when there is nothing to draw.
ooObj* NodeIconToMake(ooObj* object) {
  ooObj* owner = IconOwnerOf(object);
  if (auto* highlight = dynamic_cast<OHighlightPlay*>(owner)) {
    OIcon* icon = highlight->GetStoredIcon();
    // Both sizes must be 0 for the icon to count as empty; an icon with only one of them at 0 is
    // left alone.
    return !icon || (icon->GetWidth() == 0 && icon->GetHeight() == 0) ? highlight : nullptr;
  }
  auto* scene = dynamic_cast<OSceneAbstract*>(owner);
  return scene && !scene->HasIcon() ? scene : nullptr;
}

void MakeNodeIcon(ooObj* owner) {
  // The pointer is captured as it is, so owner must stay alive until the engine thread has run
  // this. GetIcon is called for its effect of making the picture; its result is dropped.
  dmRunOnEngineThread([owner] {
    if (auto* highlight = dynamic_cast<OHighlightPlay*>(owner)) {
      highlight->GetIcon();
    } else if (auto* scene = dynamic_cast<OSceneAbstract*>(owner)) {
      scene->GetIcon();
    }
  });
}

// A menu can be moved only in the graph whose root is its own cell. In a graph opened on a chain
// or program above that cell, the answer is false.
bool MenuNodeMoves(ooObj* menu, CPropertyObject* graphRoot) {
  auto* shown = dynamic_cast<OMenu*>(menu);
  OCellAbstract* cell = shown ? shown->GetCell() : nullptr;
  return cell && static_cast<CPropertyObject*>(cell) == graphRoot;
}

ooObj* CommandArrowOwner(ooObj* command) {
  auto* shown = dynamic_cast<OCommand*>(command);
  OAction* owner = shown ? shown->GetParentAction() : nullptr;
  auto* chain = dynamic_cast<OPGCAbstract*>(owner);
  ooOrderedList* cellCommands = chain ? chain->GetCellCommandList() : nullptr;
  // A chain's cell commands have the chain as parent, though the arrow should start at the cell
  // that uses them. Other commands, such as those in the pre and post lists, keep their parent as
  // owner.
  if (!chain || !cellCommands || !cellCommands->Contains(shown)) return owner;
  for (int32_t p = 0; p < chain->GetChildCount(); ++p) {
    OAction* program = chain->GetChildAt(p);
    for (int32_t c = 0; program && c < program->GetChildCount(); ++c) {
      auto* cell = dynamic_cast<OCellAbstract*>(program->GetChildAt(c));
      // Matches by identity, so if several cells use the same command the first in program and
      // cell order is taken.
      if (cell && cell->GetCellCommandObject() == shown) return cell;
    }
  }
  // The command is in the cell command list but no cell visited uses it: null, and not the chain,
  // so no arrow start is claimed.
  return nullptr;
}

int32_t PGCLinkColour(int32_t reference) {
  switch (reference) {
    case kPGCLinkPrev:
      return 27;
    case kPGCLinkNext:
      return 51;
    case kPGCLinkGoUp:
      return 43;
    case kPGCLinkPre:
    case kPGCLinkPost:
    case kPGCLinkButtons:
      return kNodeLinkColour;
    default:
      return 24;
  }
}

MString PGCMenuKindTag(ooObj* chain) {
  static constexpr const char16_t* kKinds[] = {u"Entry", u"Title", u"Root", u"SubPic",
                                               u"Audio", u"Angle", u"PTT"};
  auto* shown = dynamic_cast<OPGCAbstract*>(chain);
  const int32_t id = shown ? shown->GetMenuID() : 0;
  // IDs 1 to 7 map to places 0 to 6, so ID 3 gives "Root". The test keeps 0 and anything larger
  // from reading outside the table.
  if (id < 1 || id > 7) return MString();
  return MString(kKinds[id - 1]);
}

int32_t PGCCommandTagColour(ooObj* chain, bool post) {
  auto* shown = dynamic_cast<OPGCAbstract*>(chain);
  if (!shown) return kNodeTagPlain;
  return (post ? shown->HasPostCommands() : shown->HasPreCommands()) ? kNodeTagCommand : kNodeTagPlain;
}

int32_t PGCButtonsTagColour(ooObj* chain) {
  auto* shown = dynamic_cast<OPGCAbstract*>(chain);
  const int32_t menus = shown ? shown->CountMenus() : 0;
  if (menus <= 0) return 0;
  // With several menus the colour says only that there are several, whether or not they have
  // commands; a single menu is coloured by its own commands.
  if (menus > 1) return kNodeTagSeveral;
  return MenuButtonsTagColour(shown->GetFirstMenu());
}

OPGCAbstract* PGCLinkTarget(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  if (!stored) return nullptr;
  // A chain is its own target. Any other stored object, such as a cell, leads to the chain above
  // it, and to null if it lies in none.
  if (stored->IsInstanceOf(kOPGCAbstractClassId)) return dynamic_cast<OPGCAbstract*>(stored);
  return dynamic_cast<OPGCAbstract*>(stored->FindParentOfClass(kOPGCAbstractClassId));
}

// Each choice pairs a text with its own number, which stays the same in whichever list it appears:
// "only post" is 4 for kind 16 and for kind 32.
std::vector<SCommandLinkChoice> CommandLinkChoices(int32_t kind) {
  static constexpr SCommandLinkChoice kOnlyPre{u"Set as the only pre command", 1};
  static constexpr SCommandLinkChoice kLastPre{u"Add to the end of the pre command list", 3};
  static constexpr SCommandLinkChoice kOnlyPost{u"Set as the only post command", 4};
  static constexpr SCommandLinkChoice kLastPost{u"Add to the end of the post command list", 6};
  // Kinds are matched as whole values and not as bits, so a sum such as 48 gives no choices.
  switch (kind) {
    case 16:
      return {kOnlyPre, kLastPre, kOnlyPost, kLastPost};
    case 32:
      return {kOnlyPost, kLastPost};
    case 64:
      return {kOnlyPre, kLastPre};
    default:
      return {};
  }
}
