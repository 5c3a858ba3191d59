// The destinations of navigation commands: which object a command leads
// to follows from its argument kinds (the rows below, first match wins);
// storing a command finds that object by the command's numbers or by its
// object name and links it, reading a command writes the linked object's
// present numbers and name back into it.
#include "OCommand.h"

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
#include "MessageAction.h"
#include "NVCommand.h"

namespace {

// The rows of the destination table.
enum Row : int32_t {
  kRowVmgPGC = 1,  // JumpSS/CallSS to a video manager PGC by number
  kRowPGC,         // LinkPGCN: a program chain of the owner's domain
  kRowProgram,     // LinkPGN: a program of the owner's program chain
  kRowCell,        // LinkCN: a cell of the owner's program chain
  kRowPTT,         // LinkPTTN: a part of title of the owner's title
  kRowTitle,       // JumpTT: a title of the project
  kRowVtsTitle,    // JumpVTS_TT: a title of the owner's title set
  kRowVtsPTT,      // JumpVTS_PTT: a part of title of the owner's title set
  kRowNone,        // anything else: no destination
};

// The argument-kind masks of rows 2 to 8, in the order they are tried.
struct RowMask {
  uint32_t mask;
  Row row;
};
constexpr RowMask kRowMasks[] = {
    {0x108, kRowPGC},    {0x404, kRowProgram},   {0x402, kRowCell},    {0x210, kRowPTT},
    {0x2020, kRowTitle}, {0x8020, kRowVtsTitle}, {0x8010, kRowVtsPTT},
};

bool IsJumpKind(const C_NVCommand& command) {
  const nv_cmdID_t kind = command.GetCommandType(nullptr, nullptr);
  return kind == CMD_JUMP || kind == CMD_CMP_JUMP;
}

// Whether the command is a JumpSS or CallSS; its JumpSS domain and first
// number when it is.
bool IsSystemSpaceJump(const C_NVCommand& command, nv_jumpss_domain_t& domain, int& first) {
  if (!IsJumpKind(command)) return false;
  nv_jump_op_t op = JUMP_EXIT;
  int second = 0;
  pgc_menuid_t menu = MENUID_NONE;
  domain = FP_DOM;
  first = 0;
  command.Get_CMD_JUMP(&op, &first, &second, &domain, &menu);
  return op == JUMP_SS || op == CALL_SS;
}

Row RowByMask(const C_NVCommand& command) {
  const uint32_t mask = command.Get_ARG_Type();
  for (const RowMask& entry : kRowMasks)
    if ((mask & entry.mask) == entry.mask) return entry.row;
  return kRowNone;
}

// What a look-up did not find, as the message that tells it; only the
// first is kept.
void Note(MString& missing, const char16_t* format, const MFormatArg& argument) {
  if (missing.IsEmpty()) missing.Format(format, argument);
}

void Report(const MString& missing) {
  if (!missing.IsEmpty()) CMessageAction::Error(nullptr, missing.c_str());
}

void Report(const char16_t* format, const MFormatArg& argument) {
  MString text;
  Note(text, format, argument);
  Report(text);
}

ODomain* DomainOf(OPGCAbstract* context) { return context ? context->GetDomain() : nullptr; }

// The owner's title set; null (noting the manager message) when the owner
// stands in the video manager, null without a note when it has no video
// space.
OVTS* TitleSetOf(OPGCAbstract* context, const char16_t* managerMessage, MString& missing) {
  OAction* space = context ? context->GetVideoSpace() : nullptr;
  if (space && space->IsInstanceOf(kOVideoMgrClassId)) {
    Note(missing, managerMessage, dmNameOf(space));
    return nullptr;
  }
  return dynamic_cast<OVTS*>(space);
}

// The title the owner's domain is; null (noting the domain) when it is
// another kind of domain.
OTitle* TitleOf(OPGCAbstract* context, MString& missing) {
  ODomain* domain = DomainOf(context);
  if (auto* title = dynamic_cast<OTitle*>(domain)) return title;
  Note(missing, u"No destination ( %s )", domain ? dmNameOf(domain) : MString());
  return nullptr;
}

// The part-of-title number of a linked program; -1 (after the message)
// for another class or a program that is no part of title.
int32_t PartOfTitle(OAction* target, const char16_t* classMessage) {
  auto* program = dynamic_cast<OProgram*>(target);
  const int32_t part = program ? program->GetPTTNumber() : -1;
  if (!program)
    Report(classMessage, dmNameOf(target));
  else if (part < 0)
    Report(u"%s is not PTT(OCommand::GetAssocProgramOfPTT)\n", dmNameOf(target));
  return part;
}

template <class T>
T* Found(T* object, MString& missing, const char16_t* format, const MFormatArg& argument) {
  if (!object) Note(missing, format, argument);
  return object;
}

}  // namespace

OLanguage* OCommand::FirstManagerLanguage(ooObj* anyObject) {
  OScenario* scenario = OScenario::GetScenario(anyObject->GetDatabase(), false);
  OVideoMgr* manager = scenario ? scenario->GetVideoMgr() : nullptr;
  return manager ? dmAt<OLanguage>(manager->GetLanguageList(), 0) : nullptr;
}

bool OCommand::AssociateDestination(OAction* owner, C_NVCommand& command, bool byNumber) {
  OPGCAbstract* context = ContextOf(owner);
  nv_jumpss_domain_t domain = FP_DOM;
  int first = 0;
  if (IsSystemSpaceJump(command, domain, first) && domain == VMGM_DOM_with_PGC) {
    // A program chain of the video manager's first language, by number
    // whatever the flag says; a number that names none keeps the link.
    if (OLanguage* language = FirstManagerLanguage(this)) {
      if (OAction* chain = language->GetPGC(first)) SetToAction(chain);
      return true;
    }
  }
  const Row row = RowByMask(command);
  if (row == kRowNone) {
    SetToAction(nullptr);
    return true;
  }
  OAction* found = byNumber ? FindByNumber(context, row, command) : FindByName(context, row, command);
  if (!found) return false;
  SetToAction(found);
  return true;
}

OAction* OCommand::FindByNumber(OPGCAbstract* context, int32_t row, const C_NVCommand& command) {
  MString missing;
  OAction* found = LookUpByNumber(context, row, command, missing);
  Report(missing);
  return found;
}

OAction* OCommand::LookUpByNumber(OPGCAbstract* context, int32_t row, const C_NVCommand& command,
                                  MString& missing) {
  int n = 0;
  OAction* found = nullptr;
  switch (row) {
    case kRowPGC: {
      command.Get_PGC_Number(&n, 0);
      ODomain* domain = DomainOf(context);
      found = Found(domain ? domain->GetPGCByNumber(n) : nullptr, missing, u"No destination ( PGC No.%d)", n);
      break;
    }
    case kRowProgram:
      command.Get_PG_Number(&n);
      found = Found(context ? context->GetProgramByNumber(n) : nullptr, missing,
                    u"No destination ( Program No.%d )", n);
      break;
    case kRowCell:
      command.Get_CELL_Number(&n);
      found = Found(context ? context->GetCellByNumber(n) : nullptr, missing,
                    u"No destination ( Cell No.%d )", n);
      break;
    case kRowPTT:
      command.Get_PTT_Number(&n);
      if (OTitle* title = TitleOf(context, missing))
        found = Found(title->GetPTT(n), missing, u"No destination ( PTT No.%d )", n);
      break;
    case kRowTitle:
      command.Get_TT_Number(&n);
      found =
          Found(OTitle::GetTitleByNumber(GetDatabase(), n), missing, u"No destination ( Title No.%d )", n);
      break;
    case kRowVtsTitle: {
      command.Get_TT_Number(&n);
      OVTS* set = TitleSetOf(context, u"%s is OVideoMgr(OCommand::AssocTitleWithVTS)", missing);
      if (set || !context || !context->GetVideoSpace())
        found = Found(set ? set->GetTitle(n) : nullptr, missing, u"No destination ( Title No.%d )", n);
      break;
    }
    case kRowVtsPTT: {
      command.Get_TT_Number(&n);
      int m = 0;
      command.Get_PTT_Number(&m);
      OVTS* set = TitleSetOf(context, u"%s is OVideoMgr(OCommand::AssocTitleWithVTS)\n", missing);
      if (!set && context && context->GetVideoSpace()) break;
      if (OTitle* title =
              Found(set ? set->GetTitle(n) : nullptr, missing, u"No destination ( Title No.%d )", n))
        found = Found(title->GetPTT(m), missing, u"No destination ( PTT No.%d )", m);
      break;
    }
    default:
      break;
  }
  return found;
}

OAction* OCommand::FindByName(OPGCAbstract* context, int32_t row, const C_NVCommand& command) {
  const MString name = command.GetObjName();
  MString missing;
  OAction* found = nullptr;
  switch (row) {
    case kRowPGC: {
      ODomain* domain = DomainOf(context);
      found = Found(domain ? domain->FindPGC(name) : nullptr, missing, u"No destination ( PGC %s )", name);
      break;
    }
    case kRowProgram: {
      auto* chain = dynamic_cast<OPGC*>(context);
      found =
          Found(chain ? chain->FindProgramByName(name) : nullptr, missing, u"No destination ( %s )", name);
      break;
    }
    case kRowCell: {
      auto* chain = dynamic_cast<OPGC*>(context);
      found = Found(chain ? chain->FindCellByName(name) : nullptr, missing, u"No destination ( %s )", name);
      break;
    }
    case kRowPTT:
      if (OTitle* title = TitleOf(context, missing))
        found = Found(title->FindPTTByName(name), missing, u"No destination ( %s )", name);
      break;
    case kRowTitle:
      found = Found(OTitle::FindTitleByName(GetDatabase(), name), missing, u"No destination ( %s )\n", name);
      break;
    case kRowVtsTitle: {
      OVTS* set = TitleSetOf(context, u"Video Manager is illegal domain\n", missing);
      if (set || !context || !context->GetVideoSpace())
        found = Found(set ? set->FindTitle(name) : nullptr, missing, u"No destination ( %s )", name);
      break;
    }
    case kRowVtsPTT: {
      // "program@title"; the title anywhere in the project.
      const std::u16string_view text(name.c_str());
      const size_t at = text.find(u'@');
      const MString programName(std::u16string(text.substr(0, at)).c_str());
      const MString titleName(at == std::u16string_view::npos ? u""
                                                              : std::u16string(text.substr(at + 1)).c_str());
      if (OTitle* title = Found(OTitle::FindTitleByName(GetDatabase(), titleName), missing,
                                u"No destination ( %s )", titleName))
        found = Found(title->FindPTTByName(programName), missing, u"No destination ( %s )", programName);
      break;
    }
    default:
      break;
  }
  Report(missing);
  return found;
}

bool OCommand::UpdateDestinationNumbers(C_NVCommand& command) {
  if (!mToAction.IsSet()) return true;
  nv_jumpss_domain_t domain = FP_DOM;
  int first = 0;
  if (IsSystemSpaceJump(command, domain, first)) {
    // Only a program chain of the video manager is followed, by its name.
    if (domain != VMGM_DOM_with_PGC) return true;
    OLanguage* language = FirstManagerLanguage(this);
    OAction* target = GetToAction();
    auto* chain =
        language && target ? dynamic_cast<OPGCAbstract*>(language->FindPGC(dmNameOf(target))) : nullptr;
    if (chain) command.Set_PGC_Number(chain->GetPGCNumber(), 0);
    return true;
  }
  // The timer's program chain is no destination.
  int operation = 0;
  const nv_cmdID_t kind = command.GetCommandType(nullptr, &operation);
  if ((kind == CMD_SETSYS || kind == CMD_CMP_SETSYS) && operation == SETSYS_NVTMR) return true;
  const Row row = RowByMask(command);
  OAction* target = GetToAction();
  if (row == kRowNone || !target) {
    command.SetObjName(u"");
    return true;
  }
  const MString name = dmNameOf(target);
  auto wrongClass = [&](const char16_t* format) {
    Report(format, name);
    return false;
  };
  switch (row) {
    case kRowPGC: {
      auto* chain = dynamic_cast<OPGCAbstract*>(target);
      if (!chain) return wrongClass(u"action(%s) type is not PGC(OCommand::GetAssocPGCWithDomain)\n");
      command.Set_PGC_Number(chain->GetPGCNumber(), 0);
      break;
    }
    case kRowProgram:
      if (!target->IsInstanceOf(kOProgramClassId))
        return wrongClass(u"action(%s) type is not Program(OCommand::GetAssocProgramWithPGC)\n");
      command.Set_PG_Number(dmPositionInList(target));
      break;
    case kRowCell: {
      auto* cell = dynamic_cast<OCellAbstract*>(target);
      if (!cell) return wrongClass(u"action(%s) type is not Cell(OCommand::GetAssocCellWithPGC)\n");
      command.Set_CELL_Number(cell->GetCellNumber());
      break;
    }
    case kRowPTT: {
      const int32_t part =
          PartOfTitle(target, u"action(%s) type is not Program(OCommand::GetAssocProgramOfPTT)\n");
      if (part < 0) return false;
      command.Set_PTT_Number(part);
      break;
    }
    case kRowTitle: {
      auto* title = dynamic_cast<OTitle*>(target);
      if (!title) return wrongClass(u"action(%s) type is not Title(OCommand::GetAssocTitle)\n");
      command.Set_TT_Number(title->GetTitleNumber());
      break;
    }
    case kRowVtsTitle:
      if (!target->IsInstanceOf(kOTitleClassId))
        return wrongClass(u"action(%s) type is not Title(OCommand::GetAssocTitle)\n");
      command.Set_TT_Number(dmPositionInList(target));
      break;
    case kRowVtsPTT: {
      const int32_t part = PartOfTitle(target, u"action(%s) type is not Program(OCommand::GetAssocVtsPtt)\n");
      if (part < 0) return false;
      OAction* chain = target->GetPGCAbstract();
      auto* title = dynamic_cast<OTitle*>(chain ? chain->GetDomain() : nullptr);
      if (!title) {
        command.SetObjName(u"");
        return true;
      }
      MString joined;
      joined.Format(u"%s@%s", name, dmNameOf(title));
      command.SetObjName(joined.c_str());
      command.Set_TT_Number(dmPositionInList(title));
      command.Set_PTT_Number(part);
      return true;
    }
    default:
      break;
  }
  command.SetObjName(name.c_str());
  return true;
}

MString OCommand::MissingDestination(const C_NVCommand& command) {
  OPGCAbstract* context = ContextOf(GetParentAction());
  MString missing;
  nv_jumpss_domain_t domain = FP_DOM;
  int first = 0;
  if (IsSystemSpaceJump(command, domain, first)) {
    // A video manager chain by number; the title of a title set's menu
    // jump (0 names none). The menus themselves and first play are the
    // domain checks' (OCommandChecks.cpp).
    if (domain == VMGM_DOM_with_PGC) {
      OLanguage* language = FirstManagerLanguage(this);
      Found(language ? language->GetPGC(first) : nullptr, missing, u"No destination ( PGC No.%d)", first);
    } else if (domain == VTSM_DOM_with_MenuID && first != 0) {
      nv_jump_op_t op = JUMP_EXIT;
      int second = 0;
      command.Get_CMD_JUMP(&op, nullptr, &second, nullptr, nullptr);
      OScenario* scenario = OScenario::GetScenario(GetDatabase(), false);
      OVTS* set = op == JUMP_SS && scenario ? scenario->GetVTS(second) : nullptr;
      if (set) Found(set->GetTitle(first), missing, u"No destination ( Title No.%d )", first);
    }
    return missing;
  }
  const Row row = RowByMask(command);
  if (row != kRowNone) LookUpByNumber(context, row, command, missing);
  return missing;
}
