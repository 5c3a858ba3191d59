// The single command view's kind table, availability rules, loading table
// and storing routes.
#include "CommandKinds.h"

#include "NVCommand.h"
#include "OCommandTargets.h"

#include <initializer_list>

namespace {

// One row of the kind table; the row's position is the kind.
struct SKindEntry {
  const char16_t* name;
  ECommandForm form;
};

// Indexed directly by ECommandKind, so the rows must keep that enum's order. Forms repeat: "Break"
// and "Exit" share one, and six jump entries share kFormLink, so the form alone does not identify
// the kind and a route also carries the kind and the call.
constexpr SKindEntry kKindEntries[kCommandKindCount] = {
    {u"No Operation", kFormNone},
    {u"Go to", kFormGoto},
    {u"Break", kFormBreak},
    {u"Exit", kFormBreak},
    {u"Jump to PGC", kFormLink},
    {u"Jump to Program", kFormLink},
    {u"Jump to Cell", kFormLink},
    {u"Jump by Sub-Instructions", kFormJumpSIns},
    {u"Jump to Title", kFormLink},
    {u"Jump to PartOfTitle", kFormLink},
    {u"Jump to PartOfTitle in VTS", kFormLink},
    {u"Jump to PGC in System Space", kFormJumpSS},
    {u"Set Angle/Audio/Sub-picture", kFormSetAAS},
    {u"Set to GPRM", kFormSetGPRM},
    {u"Change GPRM Mode", kFormChangeGPRM},
    {u"Set Highlighted Button", kFormSetHighlight},
    {u"Set Navigation Timer", kFormSetNavTimer},
    {u"Set Audio Mixing Mode for Karaoke", kFormSetKaraoke},
    {u"Set Temporary Parental Level", kFormSetParental},
    {u"Type3 Command", kFormType3},
};

// Guards the table lookups, so that a -1 or a too large kind never indexes the table.
bool IsKind(int32_t kind) { return kind >= 0 && kind < kCommandKindCount; }

// Takes the form from the table, so a route's form always agrees with its kind.
SCommandKindRoute Route(int32_t kind, ECommandFormCall call) { return {kind, CommandKindForm(kind), call}; }

// Only switches entries off, so the domain and place rules can overlap in any order. The kinds are
// not range-checked and must be enum constants.
void Disable(SCommandKindAvailability& a, std::initializer_list<int32_t> kinds) {
  for (int32_t kind : kinds) a.kinds[kind] = false;
}

// Entries of the GoTo family (kinds GOTO and CMP_GOTO) by goto operation.
bool GotoRoute(int32_t code, SCommandKindRoute& route) {
  switch (code) {
    case GOTO_GOTO:
      route = Route(kKindGoto, kCallCommand);
      return true;
    case GOTO_BREAK:
      route = Route(kKindBreak, kCallBreak);
      return true;
    case GOTO_SETTMPPML:
      route = Route(kKindSetParental, kCallCommand);
      return true;
    default:
      return false;
  }
}

// Sub-instructions have a form of their own and use its LoadCommand; the other four links share
// the Link form and differ only in the kind the route carries.
bool LinkRoute(int32_t code, SCommandKindRoute& route) {
  switch (code) {
    case LinkSIns:
      route = Route(kKindJumpSubInstruction, kCallCommand);
      return true;
    case LinkPGCN:
      route = Route(kKindJumpPGC, kCallLink);
      return true;
    case LinkPTT:
      route = Route(kKindJumpPartOfTitle, kCallLink);
      return true;
    case LinkPGN:
      route = Route(kKindJumpProgram, kCallLink);
      return true;
    case LinkCN:
      route = Route(kKindJumpCell, kCallLink);
      return true;
    default:
      return false;
  }
}

// Two codes can land on one menu entry: JUMP_TT and JUMP_VTS_TT both select "Jump to Title",
// JUMP_SS and CALL_SS both select the system-space entry. Only the call tells the loader which
// command it has.
bool JumpRoute(int32_t code, SCommandKindRoute& route) {
  switch (code) {
    case JUMP_EXIT:
      route = Route(kKindExit, kCallExit);
      return true;
    case JUMP_TT:
      route = Route(kKindJumpTitle, kCallJumpTT);
      return true;
    case JUMP_VTS_TT:
      route = Route(kKindJumpTitle, kCallJumpVTS_TT);
      return true;
    case JUMP_VTS_PTT:
      route = Route(kKindJumpPartOfTitleInVTS, kCallJumpVTS_PTT);
      return true;
    case JUMP_SS:
      route = Route(kKindJumpSystemSpace, kCallJumpSS);
      return true;
    case CALL_SS:
      route = Route(kKindJumpSystemSpace, kCallCallSS);
      return true;
    default:
      return false;
  }
}

bool SetSystemRoute(int32_t code, SCommandKindRoute& route) {
  switch (code) {
    case SETSYS_STN:
      route = Route(kKindSetStreams, kCallCommand);
      return true;
    case SETSYS_NVTMR:
      route = Route(kKindSetNavTimer, kCallCommand);
      return true;
    case SETSYS_GPRMMD:
      route = Route(kKindChangeGPRMMode, kCallCommand);
      return true;
    case SETSYS_AMXMD:
      route = Route(kKindSetKaraoke, kCallCommand);
      return true;
    case SETSYS_HL_BTNN:
      route = Route(kKindSetHighlight, kCallCommand);
      return true;
    default:
      return false;
  }
}

}  // namespace

const char16_t* CommandKindName(int32_t kind) { return IsKind(kind) ? kKindEntries[kind].name : nullptr; }

ECommandForm CommandKindForm(int32_t kind) { return IsKind(kind) ? kKindEntries[kind].form : kFormNone; }

// Starts with everything allowed, then takes entries away by domain and then by place. Nothing is
// switched back on, and an unknown domain adds no limits of its own.
SCommandKindAvailability EvaluateCommandKinds(int32_t domain, int32_t place, bool canJumpToSystemSpace) {
  SCommandKindAvailability a;
  a.kinds.fill(true);
  a.subLinks.fill(true);
  a.systemSpaceTargets.fill(true);
  switch (domain) {
    case kCmdDomainManagerMenu:
      Disable(a, {kKindJumpPartOfTitle, kKindJumpPartOfTitleInVTS, kKindSetStreams, kKindSetNavTimer});
      a.subLinks[kSubLinkPartOfTitle] = false;
      a.systemSpaceTargets[kSystemSpaceTitleMenu] = false;
      a.systemSpaceTargets[kSystemSpaceManagerPGC] = false;
      break;
    case kCmdDomainTitleSetMenu:
      Disable(a, {kKindJumpPartOfTitle, kKindSetNavTimer, kKindSetParental});
      a.subLinks[kSubLinkPartOfTitle] = false;
      // Relies on the menu targets being consecutive: 2 to 6 go off, leaving first play, the title
      // menu and the manager PGC.
      for (int32_t t = kSystemSpaceRootMenu; t <= kSystemSpacePartOfTitleMenu; ++t)
        a.systemSpaceTargets[t] = false;
      break;
    case kCmdDomainTitle:
      Disable(a, {kKindSetParental});
      // The flag matters in the title domain only; the other domains ignore it.
      if (!canJumpToSystemSpace) Disable(a, {kKindJumpSystemSpace});
      break;
    case kCmdDomainFirstPlay:
      Disable(a,
              {kKindJumpPGC, kKindJumpProgram, kKindJumpCell, kKindJumpSubInstruction, kKindJumpPartOfTitle,
               kKindJumpPartOfTitleInVTS, kKindSetStreams, kKindSetNavTimer, kKindSetParental, kKindType3});
      // The only domain that hides the "Link" boxes, in step with the link jumps disabled above.
      a.linkBoxesShown = false;
      a.systemSpaceTargets[kSystemSpaceFirstPlay] = false;
      break;
    default:
      break;
  }
  // Places are compared as single values, not tested as bits, so a combined place such as 12 would
  // match neither rule.
  if (place == kCmdPlaceCell || place == kCmdPlaceButton)
    Disable(a, {kKindGoto, kKindBreak, kKindSetParental});
  // In a title, pre and post commands lose these on top of the domain's own limits: a pre command
  // there lacks kinds 7, 18 and 19. The sub-link goes too, so the link-part menu cannot offer what
  // the kind menu withholds.
  if ((place == kCmdPlacePre || place == kCmdPlacePost) && domain == kCmdDomainTitle) {
    Disable(a, {kKindJumpSubInstruction, kKindType3});
    a.subLinks[kSubLinkSubInstruction] = false;
  }
  return a;
}

// The meaning of the code depends on the command type, so the type picks the helper that reads it.
// Types with a compare share the route of their plain form, since the menu entry is the same.
bool FindCommandKindRoute(const C_NVCommand& command, SCommandKindRoute& route) {
  nv_cmdID_t kind = CMD_NONE;
  int code = 0;
  command.GetCommandType(&kind, &code);
  switch (kind) {
    case CMD_NOP:
      route = Route(kKindNop, kCallNone);
      return true;
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      return GotoRoute(code, route);
    case CMD_LINK:
    case CMD_CMP_LINK:
      return LinkRoute(code, route);
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      return JumpRoute(code, route);
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      return SetSystemRoute(code, route);
    // A packed code of 0x00030002 is looked up as operation 3; unshifted, it would match no
    // set-system case.
    case CMD_SETSYS_LINK:
      // The set-system operation sits in the upper half, the link's below.
      return SetSystemRoute(code >> 16, route);
    // The code is not looked at here: every register operation uses the same entry and form.
    case CMD_SET:
    case CMD_CMP_SET:
    case CMD_SET_LINK:
      route = Route(kKindSetGPRM, kCallCommand);
      return true;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      route = Route(kKindType3, kCallCommand);
      return true;
    default:
      return false;
  }
}

// The reverse of FindCommandKindRoute, except that a kind alone does not settle the title and
// system-space jumps, so the domain does. "Jump to Title" stores JumpTT in domain 1 but JumpVTS_TT
// in domain 2, whichever of them was loaded.
SCommandKindRoute StoreRouteOfKind(int32_t kind, int32_t domain) {
  switch (kind) {
    case kKindNop:
      return Route(kKindNop, kCallNone);
    case kKindBreak:
      return Route(kind, kCallBreak);
    case kKindExit:
      return Route(kind, kCallExit);
    case kKindJumpPGC:
    case kKindJumpProgram:
    case kKindJumpCell:
    case kKindJumpPartOfTitle:
      return Route(kind, kCallLink);
    case kKindJumpTitle:
      return Route(kind, TitleJumpCallOf(domain));
    case kKindJumpPartOfTitleInVTS:
      return Route(kind, kCallJumpVTS_PTT);
    case kKindJumpSystemSpace:
      return Route(kind, SystemSpaceCallOf(domain));
    default:
      // Kind -1 tells an invalid entry from "No Operation", which has the same form and call but
      // kind 0.
      if (!IsKind(kind)) return {-1, kFormNone, kCallNone};
      return Route(kind, kCallCommand);
  }
}

int32_t LinkTargetKindOf(int32_t kind, int32_t domain) {
  switch (kind) {
    case kKindJumpPGC:
      return kTargetNamesPGCs;
    case kKindJumpProgram:
      return kTargetNamesPrograms;
    case kKindJumpCell:
      return kTargetNamesCells;
    case kKindJumpPartOfTitle:
      return kTargetNamesParts;
    case kKindJumpPartOfTitleInVTS:
      return kTargetNamesSetParts;
    case kKindJumpTitle:
      // Asks the same function that picks the stored jump, so the listed titles always match the
      // command written: all titles for JumpTT, the set's own for JumpVTS_TT.
      return TitleJumpCallOf(domain) == kCallJumpTT ? kTargetNamesAllTitles : kTargetNamesSetTitles;
    default:
      return -1;
  }
}

// The Link form's other entries, PGC, title and part of title in a VTS, go without the highlight
// controls.
bool LinkShowsHighlight(int32_t kind) {
  return kind == kKindJumpProgram || kind == kKindJumpCell || kind == kKindJumpPartOfTitle;
}

// An unknown domain counts as one of the others and gets JumpVTS_TT.
ECommandFormCall TitleJumpCallOf(int32_t domain) {
  return domain == kCmdDomainFirstPlay || domain == kCmdDomainManagerMenu ? kCallJumpTT : kCallJumpVTS_TT;
}

// Here an unknown domain gets JumpSS.
ECommandFormCall SystemSpaceCallOf(int32_t domain) {
  return domain == kCmdDomainTitle ? kCallCallSS : kCallJumpSS;
}
