// The checks of a navigation command where it stands: the domains each
// kind of command may be used in, the first-play, menu and program chain
// destinations that JumpSS, CallSS and SetNVTMR name only by number, the
// destination the command leads to as the disc gets it, and the report
// that tells where a failing command stands.
#include "OCommand.h"

#include "ODomain.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OScenario.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"

#include <cstdint>
#include <initializer_list>

namespace {

// A mark, not a domain kind. Allows recognises it only as the single entry of a list; beside other
// kinds it would be compared like an ordinary value.
constexpr int32_t kAnyButTitle = -1;

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values) {
  for (const int32_t v : values)
    if (v == value) return true;
  return false;
}

// Whether the domain kind is allowed: a list of kinds, or every kind but
// the title's (the JumpSS row).
bool Allows(std::initializer_list<int32_t> kinds, int32_t domainKind) {
  // The mark lets every kind but the title's pass, kDomainNone included, so a JumpSS that stands
  // in no chain or menu is not reported here. A plain list refuses whatever it does not name.
  if (kinds.size() == 1 && *kinds.begin() == kAnyButTitle) return domainKind != kDomainTitle;
  return IsOneOf(domainKind, kinds);
}

// CMD_SETSYS_LINK is a link kind here and a set-system kind in IsSetSystemKind, so such a command
// must pass the rules of both.
bool IsLinkKind(nv_cmdID_t kind) {
  return IsOneOf(kind, {CMD_LINK, CMD_CMP_LINK, CMD_SETSYS_LINK, CMD_SET_LINK, CMD_SET_CMP_LINKSI,
                        CMD_CMP_SET_LINKSI, CMD_CMPSET_LINKSI});
}

bool IsJumpKind(nv_cmdID_t kind) { return kind == CMD_JUMP || kind == CMD_CMP_JUMP; }

bool IsSetSystemKind(nv_cmdID_t kind) { return IsOneOf(kind, {CMD_SETSYS, CMD_CMP_SETSYS, CMD_SETSYS_LINK}); }

// The set-system operation of kinds 8 to 10; 0 for other kinds.
int32_t SetSystemOperation(nv_cmdID_t kind, int32_t code) {
  // For this kind the code carries two values, with the set-system operation in the upper 16 bits:
  // a code of 0x00030001 gives operation 3. The other set-system kinds have the operation as the
  // whole code.
  if (kind == CMD_SETSYS_LINK) return code >> 16;
  return IsSetSystemKind(kind) ? code : 0;
}

// The message of a missing title-set menu by its menu id; empty for ids
// a title set has no menu of.
const char16_t* MissingMenuText(int32_t menuId) {
  switch (menuId) {
    case MENUID_ROOT:
      return u"JumpSS or CallSS destination is Root Menu PGC, but it does not exist";
    case MENUID_SUBPICTURE:
      return u"JumpSS or CallSS destination is Subpicture Menu PGC, but it does not exist";
    case MENUID_AUDIO:
      return u"JumpSS or CallSS destination is Audio Menu PGC, but it does not exist";
    case MENUID_ANGLE:
      return u"JumpSS or CallSS destination is Angle Menu PGC, but it does not exist";
    case MENUID_PTT:
      return u"JumpSS or CallSS destination is PTT Menu PGC, but it does not exist";
    default:
      return u"";
  }
}

// Whether the first menu language of the video space holds a program
// chain with the menu id.
bool HasMenuPGC(OAction* space, int32_t menuId) {
  // Only the language at index 0 is asked; a menu that exists just in a later language counts as
  // missing. A null space fails the cast and gives false.
  auto* videoSpace = dynamic_cast<OVideoSpace*>(space);
  OLanguage* language = videoSpace ? dmAt<OLanguage>(videoSpace->GetLanguageList(), 0) : nullptr;
  return language && language->FindPGCByMenuID(menuId);
}

}  // namespace

bool OCommand::CheckChildren(message_action_t) {
  C_NVCommand command;
  // The domain rules and the two checks by number work on the stored bytes. CheckDestination reads
  // the command again through GetCommand, with the numbers brought up to date from the link.
  LoadCommand(command);
  // A command out of its domain has no destination worth looking for.
  if (!CheckDomainRules(command)) {
    // These two run for their reports alone; the result is already false.
    CheckSystemSpaceDestination(command);
    CheckTimerDestination(command);
    return false;
  }
  bool valid = CheckSystemSpaceDestination(command);
  // The check stands before "&& valid" so that it runs even after an earlier failure. The other
  // way round, short-circuiting would drop its report.
  valid = CheckTimerDestination(command) && valid;
  return CheckDestination() && valid;
}

bool OCommand::CheckDestination() {
  // A command in no program chain's or menu's list has no place to lead
  // from.
  if (!ContextOf(GetParentAction())) return true;
  C_NVCommand command;
  GetCommand(command);
  MString missing = MissingDestination(command);
  int subInstruction = 0;
  // The chain's own links are looked at only when the numbers name nothing missing, so one command
  // gives at most one report here.
  if (missing.IsEmpty() && IsLinkKind(command.GetCommandType(nullptr, nullptr))) {
    // The chain's own links that a link by sub-instruction follows.
    nv_link_op_t op = nv_link_op_t(0);
    command.Get_CMD_LINK(&op, &subInstruction, nullptr);
    // The sub-instruction counts only when the operation is LinkSIns. For other link operations
    // chain stays null, which switches off the three tests below.
    OPGCAbstract* chain = op == LinkSIns ? ContextOf(GetParentAction()) : nullptr;
    const char16_t* link = nullptr;
    if (chain && subInstruction == LINK_NEXTPGC && !chain->GetNextPGC()) link = u"Next PGC";
    if (chain && subInstruction == LINK_PREVPGC && !chain->GetPrevPGC()) link = u"Prev PGC";
    if (chain && subInstruction == LINK_GOUPPGC && !chain->GetGoUpPGC()) link = u"Goup PGC";
    // A link to the next chain from a chain without one gives "No destination ( Next PGC )", in
    // the same form the look-ups use.
    if (link) missing.Format(u"No destination ( %s )", link);
  }
  if (missing.IsEmpty()) return true;
  // The command's text without object names: the numbers are what the
  // disc holds.
  command.ClearObjectName();
  MString text;
  MString reason;
  reason.Format(u"%s: %s", command.ConvertToStr(text), missing);
  ReportCommandError(reason);
  return false;
}

bool OCommand::CheckDomainRules(const C_NVCommand& command) {
  int code = 0;
  const nv_cmdID_t kind = command.GetCommandType(nullptr, &code);
  const int32_t domainKind = GetDomainKind();
  bool valid = true;
  // A broken rule is reported and the rest are still tried, so one call can give several reports.
  // A set-system command with SetNVTMR and a LinkPTT, standing in a title set's menu, gets two.
  const auto rule = [&](bool matches, std::initializer_list<int32_t> kinds, const char16_t* text) {
    if (!matches || Allows(kinds, domainKind)) return;
    ReportCommandError(text);
    valid = false;
  };

  const bool isGoto = kind == CMD_GOTO || kind == CMD_CMP_GOTO;
  rule(isGoto && code == GOTO_SETTMPPML, {kDomainVMGMenu}, u"SetTmpPML is only used in VMGM domain");

  if (IsLinkKind(kind)) {
    nv_link_op_t op = nv_link_op_t(0);
    int subInstruction = 0;
    command.Get_CMD_LINK(&op, &subInstruction, nullptr);
    // The sub-instruction is compared only together with LinkSIns, so that a number belonging to
    // another link operation is not taken for LinkPrevPGC or RSM.
    const bool byInstruction = op == LinkSIns;
    rule(op == LinkPTT, {kDomainTitle}, u"LinkPTTN is only used in title domain");
    rule(byInstruction && subInstruction == LINK_PREVPGC, {kDomainTitle},
         u"LinkPrevPGC is only used in title domain");
    rule(byInstruction && subInstruction == LINK_RSM, {kDomainVMGMenu, kDomainVTSMenu},
         u"RSM is only used in VMGM or VTSM domain");
  }

  if (IsJumpKind(kind)) {
    rule(code == JUMP_TT, {kDomainVMGMenu, kDomainFirstPlay}, u"JumpTT is only used in VMGM or FP domain");
    rule(code == JUMP_VTS_TT, {kDomainVTSMenu, kDomainTitle},
         u"JumpVTS_TT is only used in VTSM or title domain");
    rule(code == JUMP_VTS_PTT, {kDomainVTSMenu, kDomainTitle},
         u"JumpVTS_PTT is only used in VTSM or title domain");
    // JumpSS and CallSS exclude each other by place: in the title domain only CallSS passes, in
    // any other only JumpSS.
    rule(code == JUMP_SS, {kAnyButTitle}, u"JumpSS is only used in VMGM or VTSM or FP domain");
    rule(code == CALL_SS, {kDomainTitle}, u"CallSS is only used in title domain");
  }

  // Kinds that set no system value give 0 here and so match neither of the two rules.
  const int32_t setOperation = SetSystemOperation(kind, code);
  rule(setOperation == SETSYS_STN, {kDomainVTSMenu, kDomainTitle},
       u"SetSTN is only used in VTSM or title domain");
  rule(setOperation == SETSYS_NVTMR, {kDomainTitle}, u"SetNVTMR is only used in title domain");
  return valid;
}

bool OCommand::CheckSystemSpaceDestination(const C_NVCommand& command) {
  int code = 0;
  // Everything but JumpSS and CallSS passes at once, so the number and menu id read below belong
  // to one of these two.
  if (!IsJumpKind(command.GetCommandType(nullptr, &code)) || (code != JUMP_SS && code != CALL_SS))
    return true;
  int second = 0;
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menuId = MENUID_NONE;
  command.Get_CMD_JUMP(nullptr, nullptr, &second, &domain, &menuId);

  switch (domain) {
    case FP_DOM: {
      OScenario* scenario = OScenario::GetScenario(GetDatabase(), false);
      if (scenario && scenario->GetFirstPGC()) return true;
      ReportCommandError(u"JumpSS or CallSS destination is First PGC, but it does not exist");
      return false;
    }
    case VMGM_DOM_with_MenuID: {
      // The title menu, whatever menu id the command carries.
      OLanguage* language = FirstManagerLanguage(this);
      if (language && language->FindPGCByMenuID(MENUID_TITLE)) return true;
      ReportCommandError(u"JumpSS or CallSS destination is Title Menu PGC, but it does not exist");
      return false;
    }
    case VTSM_DOM_with_MenuID: {
      OAction* holder = GetParentAction();
      OScenario* scenario = OScenario::GetScenario(GetDatabase(), false);
      // JumpSS names the title set by its number, so a second value of 2 looks in title set 2.
      // CallSS has no such choice and looks in the video space the command itself stands in. A
      // title set that does not exist leaves space null and is reported as a missing menu.
      OAction* space = code == JUMP_SS ? (scenario ? scenario->GetVTS(second) : nullptr)
                                       : (holder ? holder->GetVideoSpace() : nullptr);
      if (HasMenuPGC(space, menuId)) return true;
      ReportCommandError(MissingMenuText(menuId));
      return false;
    }
    // Destinations of the remaining domains are not judged here; CheckDestination looks for them
    // through MissingDestination.
    default:
      return true;
  }
}

bool OCommand::CheckTimerDestination(const C_NVCommand& command) {
  int code = 0;
  const nv_cmdID_t kind = command.GetCommandType(nullptr, &code);
  if (SetSystemOperation(kind, code) != SETSYS_NVTMR) return true;
  int number = 0;
  command.Get_PGC_Number(&number, 1);
  OAction* holder = GetParentAction();
  auto* domain = dynamic_cast<ODomain*>(holder ? holder->GetDomain() : nullptr);
  // Number 0 names no chain and passes, as does a command without a domain to count in. Chain
  // numbers start at 1, so in a domain of 3 chains 3 passes and 4 is reported.
  if (number == 0 || !domain || number <= dmCount(domain->GetPGCList())) return true;
  MString reason;
  reason.Format(u"SetNVTMR destination is No.%d PGC, but it does not exist", number);
  ReportCommandError(reason);
  return false;
}

void OCommand::ReportCommandError(const MString& reason) {
  OAction* holder = GetParentAction();
  MString head;
  if (auto* menu = dynamic_cast<OMenu*>(holder)) {
    const MString spaceName = dmNameOf(dynamic_cast<OElement*>(menu->GetVideoSpace()));
    // List indexes start at 0 and the message counts from 1: index 2 becomes No.3. A command not
    // found in the list gives -1 + 1 = 0 and falls to the heading without a number.
    const int32_t n = dmCount(menu->GetCommandList()) ? menu->GetCommandList()->IndexOf(this) + 1 : 0;
    if (n > 0)
      head.Format(u"No.%d command error at Menu\"%s\", \"%s\"", n, dmNameOf(menu), spaceName);
    else
      head.Format(u"Command error at Menu\"%s\", \"%s\"", dmNameOf(menu), spaceName);
  } else if (auto* chain = dynamic_cast<OPGCAbstract*>(holder)) {
    // Stays empty when the chain has no video space, so the last %s of the formats adds nothing.
    MString suffix;
    if (auto* space = dynamic_cast<OElement*>(chain->GetVideoSpace()))
      suffix = u", \"" + dmNameOf(space) + u"\"";
    const struct {
      ooOrderedList* list;
      const char16_t* format;
    } lists[] = {
        {chain->GetPreCommandList(), u"No.%d pre-command error at PGC\"%s\"%s"},
        {chain->GetPostCommandList(), u"No.%d post-command error at PGC\"%s\"%s"},
        {chain->GetCellCommandList(), u"No.%d cell-command error at PGC\"%s\"%s"},
    };
    // A command stands in one list, so the search ends at the first that holds it. When none does,
    // head stays empty and the general heading below is used.
    for (const auto& entry : lists) {
      const int32_t index = entry.list ? entry.list->IndexOf(this) : -1;
      if (index < 0) continue;
      head.Format(entry.format, index + 1, dmNameOf(chain), suffix);
      break;
    }
    if (head.IsEmpty()) head.Format(u"Command error at PGC\"%s\"%s", dmNameOf(chain), suffix);
  }
  MString text;
  text.Format(u"%s (%s)", head, reason);
  CMessageAction::Error(this, text.c_str(), kMessageTargetDefault);
}
