// Which command leads from a program chain or a menu to a target, and the
// destination names the command editors offer.
#include "OCommandTargets.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "MStringList.h"
#include "NVCommand.h"

namespace {

// What the table asks of the source and the target.
struct Place {
  OAction* source;
  OAction* target;
  // Domain kinds as GetDomainKind gives them. Together they decide whether a link, a JumpSS, a
  // CallSS or a title jump is possible.
  int32_t sourceKind;
  int32_t targetKind;
  // Asked only of title sources: without content they get no CallSS. A menu source counts as
  // having content.
  bool sourceHasContent;
};

// A title leaves for first play by CallSS, other sources by JumpSS. The first play chain itself
// gets no command to first play.
bool ToFirstPlay(const Place& at, C_NVCommand& command) {
  if (at.source->IsInstanceOf(kOFirstPGCClassId)) return false;
  if (at.sourceKind == kDomainTitle) {
    if (!at.sourceHasContent) return false;
    command.Set_CMD_JUMP(CALL_SS, 1, 1, FP_DOM, MENUID_NONE);
    return true;
  }
  command.Set_CMD_JUMP(JUMP_SS, 1, 0, FP_DOM, MENUID_NONE);
  return true;
}

// LinkCN counts cells within one program chain, so a cell of another chain is refused. The caller
// has already tested the target's class, which is why the cast result is used directly; the
// helpers below rely on the same order.
bool ToCell(const Place& at, C_NVCommand& command) {
  // A cell of a block is reached through its block.
  OAction* holder = at.target->GetParentAction();
  if (!at.source->IsInSamePGC(at.target) || (holder && holder->IsInstanceOf(kOCellBlockClassId)))
    return false;
  command.Set_CMD_LINK(LinkCN, dynamic_cast<OCellAbstract*>(at.target)->GetCellNumber(), 0);
  command.SetObjName(dmNameOf(at.target));
  return true;
}

// The title number depends on where the command stands. From the manager's menus or first play it
// is the project-wide number (JumpTT); from within the same title set it is the title's position
// in that set's list (JumpVTS_TT). A title of another title set is refused, because neither number
// reaches it from there.
bool ToTitle(const Place& at, C_NVCommand& command) {
  auto* title = dynamic_cast<OTitle*>(at.target);
  if (at.sourceKind == kDomainVMGMenu || at.sourceKind == kDomainFirstPlay)
    command.Set_CMD_JUMP(JUMP_TT, title->GetTitleNumber(), 0, FP_DOM, MENUID_NONE);
  else if (at.source->IsInSameVideoSpace(at.target))
    command.Set_CMD_JUMP(JUMP_VTS_TT, dmPositionInList(title), 0, FP_DOM, MENUID_NONE);
  else
    return false;
  command.SetObjName(dmNameOf(title));
  return true;
}

// Tries the nearest reach first: a program link in the same chain, then a part of title in the
// same title, then a part of title in the same title set. Sources in the manager's menus or first
// play fall through to false unless they share the program's chain.
bool ToProgram(const Place& at, C_NVCommand& command) {
  auto* program = dynamic_cast<OProgram*>(at.target);
  if (at.source->IsInSamePGC(program)) {
    command.Set_CMD_LINK(LinkPGN, dmPositionInList(program), 0);
    command.SetObjName(dmNameOf(program));
    return true;
  }
  // Outside its own chain a program is addressed only as a part of title, so one without a part
  // number (negative) cannot be reached.
  const int32_t part = program->GetPTTNumber();
  if (part < 0) return false;
  if (at.sourceKind == kDomainTitle && at.targetKind == kDomainTitle && at.source->IsInSameDomain(program)) {
    command.Set_CMD_LINK(LinkPTT, part, 0);
    command.SetObjName(dmNameOf(program));
    return true;
  }
  // Title set menus come here too, since LinkPTT above is for title sources only.
  if ((at.sourceKind == kDomainTitle || at.sourceKind == kDomainVTSMenu) &&
      at.source->IsInSameVideoSpace(program)) {
    OAction* title = program->GetDomain();
    if (!title) return false;
    command.Set_CMD_JUMP(JUMP_VTS_PTT, dmPositionInList(title), part, FP_DOM, MENUID_NONE);
    // The joined form is what OCommand::FindByName splits at the first "@": "Part 2@Main" looks up
    // the title "Main" and in it the program "Part 2".
    MString name;
    name.Format(u"%s@%s", dmNameOf(program), dmNameOf(title));
    command.SetObjName(name.c_str());
    return true;
  }
  return false;
}

// A chain of the source's own domain is linked by number. Across domains only menu chains can be
// reached, by JumpSS or CallSS, and those commands get no object name.
bool ToPGC(const Place& at, C_NVCommand& command) {
  auto* chain = dynamic_cast<OPGCAbstract*>(at.target);
  if (at.source->IsInSameDomain(chain)) {
    command.Set_CMD_LINK(LinkPGCN, chain->GetPGCNumber(), 0);
    command.SetObjName(dmNameOf(chain));
    return true;
  }
  const bool fromTitle = at.sourceKind == kDomainTitle;
  if (at.targetKind == kDomainVMGMenu) {
    // Between manager menus only the link above works, so a chain in another domain of the manager
    // is refused. A title needs content for CallSS.
    if (at.sourceKind == kDomainVMGMenu || (fromTitle && !at.sourceHasContent)) return false;
    const nv_jump_op_t op = fromTitle ? CALL_SS : JUMP_SS;
    const int second = fromTitle ? 1 : 0;
    // The title menu is addressed by its menu ID, other manager chains by number.
    // AssociateDestination later looks such a number up in the manager's first language.
    if (chain->GetMenuID() == MENUID_TITLE)
      command.Set_CMD_JUMP(op, 1, second, VMGM_DOM_with_MenuID, MENUID_TITLE);
    else
      command.Set_CMD_JUMP(op, chain->GetPGCNumber(), second, VMGM_DOM_with_PGC, MENUID_NONE);
    return true;
  }
  if (at.targetKind == kDomainVTSMenu) {
    // From outside its domain a title set's menu is addressed by menu ID alone, so a chain without
    // one is refused, as is a source in another title set menu domain.
    if (at.sourceKind == kDomainVTSMenu || chain->GetMenuID() == MENUID_NONE) return false;
    const auto menu = pgc_menuid_t(chain->GetMenuID());
    // CallSS carries no title set number, so a title reaches only the menus of its own title set.
    if (fromTitle) {
      if (!at.source->IsInSameVideoSpace(chain) || !at.sourceHasContent) return false;
      command.Set_CMD_JUMP(CALL_SS, 1, 1, VTSM_DOM_with_MenuID, menu);
      return true;
    }
    auto* set = dynamic_cast<OVTS*>(chain->GetVideoSpace());
    if (!set) return false;
    // The first number is the title, the second the title set, counted from 1: index 0 becomes set
    // 1. OCommand::MissingDestination reads them back in this order.
    command.Set_CMD_JUMP(JUMP_SS, 1, set->GetVTSIndex() + 1, VTSM_DOM_with_MenuID, menu);
    return true;
  }
  return false;
}

}  // namespace

// The command becomes a NOP before the first test, so each early return leaves it that way.
bool MakeNavigationCommand(OAction* source, OAction* target, C_NVCommand& command) {
  command.Set_CMD_NOP();
  if (!source || !target) return false;
  if (!source->IsInstanceOf(kOPGCAbstractClassId) && !source->IsInstanceOf(kOMenuClassId)) return false;
  if (target->IsInstanceOf(kOVideoSpaceClassId) || target->IsInstanceOf(kOMenuClassId) ||
      target->IsInstanceOf(kOLanguageClassId))
    return false;
  auto* chain = dynamic_cast<OPGCAbstract*>(source);
  const Place at{source, target, source->GetDomainKind(), target->GetDomainKind(),
                 !chain || chain->HasContent()};
  bool made = false;
  // First play is tested before the general program chain class, so that it gets the first play
  // domain and not a chain number.
  if (target->IsInstanceOf(kOFirstPGCClassId))
    made = ToFirstPlay(at, command);
  else if (target->IsInstanceOf(kOCellAbstractClassId))
    made = ToCell(at, command);
  else if (target->IsInstanceOf(kOTitleClassId))
    made = ToTitle(at, command);
  else if (target->IsInstanceOf(kOProgramClassId))
    made = ToProgram(at, command);
  else if (target->IsInstanceOf(kOPGCAbstractClassId))
    made = ToPGC(at, command);
  if (!made) command.Set_CMD_NOP();
  return made;
}

// For objects other than cells the object itself is the source, so one that is neither a program
// chain nor a menu ends with false and a NOP.
bool OAction::MakeCommandTo(OAction* target, C_NVCommand& command) {
  // A cell's commands lead from its program chain.
  OAction* source = IsInstanceOf(kOCellAbstractClassId) ? GetPGCAbstract() : this;
  return MakeNavigationCommand(source, target, command);
}

// ---- CommandTargetList ------------------------------------------------------------------------

void CommandTargetList::SetSource(ooObj* object) {
  if (!object) return;
  if (auto* chain = dynamic_cast<OPGCAbstract*>(object)) {
    mSource = chain;
    mMenuFlag = true;
  } else if (auto* menu = dynamic_cast<OMenu*>(object)) {
    mSource = menu->GetPGC();
    mMenuFlag = menu->GetLinkedHighlight() == nullptr;
  }
}

// The same condition under which ToFirstPlay and ToPGC refuse CallSS to a title source; keep them
// in step.
bool CommandTargetList::IsSourcePlayable() {
  OPGCAbstract* source = GetSource();
  return !source || source->GetDomainKind() != kDomainTitle || source->HasContent();
}

void CommandTargetList::FillNames(int32_t kind, const MString& text, MStringList& names) {
  OPGCAbstract* source = GetSource();
  if (!source) return;
  // Emptied only once a source is known: without one the caller's list keeps its old names.
  names.DeleteAll();
  CZuzDatabaseBase* database = source->GetDatabase();
  ODomain* domain = source->GetDomain();
  // Null when the source stands in a video space that is no title set, such as the manager; kinds
  // 8 (with empty text) and 9 then give an empty list.
  auto* ownSet = dynamic_cast<OVTS*>(domain ? domain->GetVideoSpace() : nullptr);
  switch (kind) {
    case kTargetNamesPGCs:
      if (domain) domain->GetPGCNames(names);
      break;
    case kTargetNamesPrograms:
      source->CollectProgramNames(names);
      break;
    case kTargetNamesCells:
      source->CollectCellNames(names);
      break;
    case kTargetNamesAllTitles:
      // Title sets are numbered from 1 and the first number without a set ends the walk: with
      // three sets, n stops at 4.
      for (int32_t n = 1; OVTS* set = OVTS::GetVTSByNumber(database, n); ++n) set->GetTitleNames(names);
      break;
    case kTargetNamesParts:
      // A source outside a title has no parts of title to offer.
      if (auto* title = dynamic_cast<OTitle*>(domain)) title->GetPTTNames(names);
      break;
    case kTargetNamesManagerPGCs: {
      OScenario* scenario = OScenario::GetScenario(database, false);
      OVideoMgr* manager = scenario ? scenario->GetVideoMgr() : nullptr;
      ooList* languages = manager ? manager->GetLanguageList() : nullptr;
      // The chains of the manager's languages follow one another in language order, in one list.
      for (int32_t i = 0, count = dmCount(languages); i < count; ++i)
        if (auto* language = dmAt<OLanguage>(languages, i)) language->GetPGCNames(names);
      break;
    }
    case kTargetNamesFirstPlay:
      names.Add(u"first pgc");
      break;
    case kTargetNamesTitleSets:
      OVTS::GetVTSNames(database, names);
      break;
    case kTargetNamesSetTitles: {
      OVTS* set = text.IsEmpty() ? ownSet : OVTS::FindVTSByName(database, text);
      if (set) set->GetTitleNames(names);
      break;
    }
    case kTargetNamesSetParts:
      if (ownSet) ownSet->GetPTTNames(names);
      break;
    default:
      break;
  }
}

void CommandTargetList::GetNumberOfName(int32_t kind, const MString& name, int32_t& number) {
  OPGCAbstract* source = GetSource();
  if (!source) return;
  // Set before the look-ups, so an unknown name and a kind not handled below both answer -1.
  number = -1;
  if (kind == kTargetNamesPGCs) {
    ODomain* domain = source->GetDomain();
    if (auto* chain = dynamic_cast<OPGCAbstract*>(domain ? domain->FindPGC(name) : nullptr))
      number = chain->GetPGCNumber();
  } else if (kind == kTargetNamesPrograms) {
    auto* chain = dynamic_cast<OPGC*>(source);
    if (OCellAbstract* cell = chain ? chain->FindCellByName(name) : nullptr) number = cell->GetCellNumber();
  }
}
