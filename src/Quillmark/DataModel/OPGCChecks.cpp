// The checks of program chains, programs and menus: one colour palette
// for all scenes of a program chain, its aspect ratio against its video
// space, decoding stream numbers within the streams its cells carry,
// CallSS and LinkCN in its command lists, programs without cells, and
// the checks of every navigation command they hold. Checks report and
// change nothing; every part runs even after an earlier one failed.
#include "OPGC.h"

#include "DVDLimits.h"
#include "OCell.h"
#include "OCommand.h"
#include "ODomain.h"
#include "OMenu.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoSpace.h"
#include "VideoAttributeNames.h"
#include "dmListReads.h"

#include "OColorPalette.h"
#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <cstdint>

namespace {

// Errors go out through here. The LinkCN checks further down call CMessageAction::Warning
// themselves, so a failed check is not in every case an error in the message list.
void Report(ooObj* sender, const MString& text, message_action_t target) {
  CMessageAction::Error(sender, text.c_str(), target);
}

// ooObj::Validate of every entry of the list; all run.
bool ValidateEach(ooList* list, message_action_t target) {
  bool valid = true;
  // The call stands left of && on purpose: with valid first, the short circuit would skip the
  // entries after the first failure and their messages would be lost. The other checks here
  // combine their results in the same order.
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* entry = list->GetObjectAt(i)) valid = entry->Validate(target) && valid;
  return valid;
}

// The tree check of every entry of the list; all run.
bool CheckEachTree(ooList* list, message_action_t target) {
  bool valid = true;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* entry = list->GetObjectAt(i)) valid = entry->CheckTree(target) && valid;
  return valid;
}

// Without a domain the name is an empty string, so a message can still be put together for a
// program chain that stands outside any domain.
MString DomainName(ODomain* domain) { return domain ? domain->GetQualifiedName() : MString(); }

MString AspectRatioText(int32_t aspect) { return GetAspectRatioName(video_aspectratio_t(aspect)); }

bool IsMenuKind(int32_t kind) { return kind == kDomainVMGMenu || kind == kDomainVTSMenu; }

// The entries a decoding number check looks at: entry 0 in a menu, in a
// title the available ones (by the title's policy) or all, none elsewhere.
template <class Available>
bool IsCheckedEntry(OPGCAbstract* chain, int32_t n, bool perStream, Available available) {
  // The order of the tests matters. The available callback dereferences the title, so it may be
  // called only when perStream is set, and the callers set that only for a non-null title. In a
  // menu the callback is not reached: entry 0 is checked, entries 1 and up are skipped.
  const int32_t kind = chain->GetDomainKind();
  if (IsMenuKind(kind)) return n == 0;
  if (kind != kDomainTitle) return false;
  return !perStream || available(n);
}

}  // namespace

// ---- program chain base -----------------------------------------------------------------------

bool OPGCAbstract::CheckColorPalettes(message_action_t target) {
  // The palettes are compared with the one the program chain itself returns; cell 1 is fetched
  // just to be named in the message. Without a reference palette nothing is reported.
  OColorPalette* reference = GetColorPalette();
  OCellAbstract* first = GetCellByNumber(1);
  bool valid = true;
  // Cell numbers start at 1, so the loop runs up to and including the count. A cell without a
  // linked scene, or whose scene has no palette, is passed over, and each differing cell gets its
  // own message.
  for (int32_t n = 1, count = GetCellCount(); n <= count; ++n) {
    OCellAbstract* cell = GetCellByNumber(n);
    OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr;
    OColorPalette* palette = scene ? scene->GetColorPalette() : nullptr;
    if (!palette || !reference || palette->IsSameAs(*reference)) continue;
    MString text;
    text.Format(
        u"The Color Palette in the cell<%s> is difference from the reference cell "
        u"\"%s\".(PGC:\"%s\"(\"%s\"))",
        dmNameOf(cell), first ? dmNameOf(first) : MString(), dmNameOf(this), DomainName(GetDomain()));
    Report(this, text, target);
    valid = false;
  }
  return valid;
}

// Compares the chain's aspect ratio with the one its video space prescribes. A title set holds
// two, one for titles and one for menus, and the domain kind picks between them.
bool OPGCAbstract::CheckAspectRatio(message_action_t target) {
  auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
  // A dynamic_cast of a null pointer gives null, so a missing video space falls through both
  // branches below to the plain true: with nothing to compare against, the check passes.
  auto* titleSet = dynamic_cast<OVTS*>(space);
  int32_t expected = 0;
  if (GetDomainKind() == kDomainTitle && titleSet)
    expected = titleSet->GetTitleAspectRatio();
  else if (space)
    expected = space->GetMenuAspectRatio();
  else
    return true;
  const int32_t own = GetAspectRatio();
  if (own == expected) return true;
  MString text;
  text.Format(u"Aspect Ratio<%s> in this PGC<%s> is different from the one<%s> in %s", AspectRatioText(own),
              dmNameOf(this), AspectRatioText(expected), DomainName(GetDomain()));
  Report(this, text, target);
  return false;
}

// Decoding numbers count from 0, so the highest one allowed is count - 1. With 3 streams, 2 passes
// and 3 is reported as "shall be less than 3". A missing entry is treated as number 0, which
// passes whatever the count is.
bool OPGCAbstract::CheckAudioStreamNumber(int32_t n, int32_t count, message_action_t target) {
  OPGCAudioAttr* entry = GetAudioAttr(n);
  const int32_t d = entry ? entry->GetDecodingStreamNumber() : 0;
  if (d == 0 || d <= count - 1) return true;
  MString text;
  text.Format(u"Audio Decoding Stream Number of Stream %d is %d in %s, shall be less than %d", n, d,
              GetQualifiedName(true), count);
  Report(this, text, target);
  return false;
}

// Walks the entries up to the smaller of the stream count and the size of the entry table. It
// returns at the first bad number, so one run reports at most one audio stream.
bool OPGCAbstract::CheckAudioStreamNumbers(message_action_t target) {
  const int32_t count = GetAudioStreamCount();
  auto* title = dynamic_cast<OTitle*>(GetDomain());
  // The null test on title is what makes the lambda below valid: the lambda runs only when
  // perStream is true. With policy 0 all entries of a title are checked.
  const bool perStream = title && title->GetAudioAvailabilityFlagPolicy() != 0;
  for (int32_t n = 0; n < count && n < kOPGCAudioAttrCount; ++n) {
    if (!IsCheckedEntry(this, n, perStream, [title](int32_t i) { return title->IsAudioStreamAvailable(i); }))
      continue;
    if (!CheckAudioStreamNumber(n, count, target)) return false;
  }
  return true;
}

// Checks the four shape numbers of one entry against the same limit. Unlike the loop over the
// entries, it does not stop at the first failure, so one entry can give up to four messages.
bool OPGCAbstract::CheckSubPicStreamNumber(int32_t n, int32_t limit, message_action_t target) {
  OPGCSPAttr* entry = GetSubpictureAttr(n);
  if (!entry) return true;
  // The four formats take the same arguments in the same order: stream, number, chain name, limit.
  // A new row must keep to that, since one Format call serves them all.
  const struct {
    bool shown;
    int32_t number;
    const char16_t* format;
  } shapes[] = {
      {entry->IsShown4By3(), entry->GetDecodingStreamNumber4By3(),
       u"Subpicture Decoding Stream Number for 4:3 of Stream %d is %d in %s, shall be less than %d"},
      {entry->IsShownWide(), entry->GetDecodingStreamNumberWide(),
       u"Subpicture Decoding Stream Number for wide of Stream %d is %d in %s, shall be less than %d"},
      {entry->IsShownLetterBox(), entry->GetDecodingStreamNumberLetterBox(),
       u"Subpicture Decoding Stream Number for letterbox of Stream %d is %d in %s, shall be less than %d"},
      {entry->IsShownPanScan(), entry->GetDecodingStreamNumberPanScan(),
       u"Subpicture Decoding Stream Number for panscan of Stream %d is %d in %s, shall be less than %d"},
  };
  bool valid = true;
  for (const auto& shape : shapes) {
    // A number whose shape is not shown for the current aspect ratio is ignored, even when it is
    // out of range. 0 passes at any limit.
    if (!shape.shown || shape.number == 0 || shape.number <= limit - 1) continue;
    MString text;
    text.Format(shape.format, n, shape.number, GetQualifiedName(true), limit);
    Report(this, text, target);
    valid = false;
  }
  return valid;
}

// Two different counts are at work: the language count says how many entries are walked, the
// stream count how high their numbers may go. With 2 languages and 4 streams, entries 0 and 1 are
// checked and may hold 0 to 3.
bool OPGCAbstract::CheckSubPicStreamNumbers(message_action_t target) {
  const int32_t limit = GetSubPicStreamCount();
  const int32_t entries = GetSubPicLanguageCount();
  auto* title = dynamic_cast<OTitle*>(GetDomain());
  const bool perStream = title && title->GetSubpictureAvailabilityFlagPolicy() != 0;
  for (int32_t n = 0; n < entries && n < kOPGCSubpictureAttrCount; ++n) {
    if (!IsCheckedEntry(this, n, perStream,
                        [title](int32_t i) { return title->IsSubpictureStreamAvailable(i); }))
      continue;
    if (!CheckSubPicStreamNumber(n, limit, target)) return false;
  }
  return true;
}

bool OPGCAbstract::CheckValidity(message_action_t target) {
  bool valid = OAction::CheckValidity(target);
  if (HasContent()) valid = CheckAspectRatio(target) && valid;
  if (GetAudioStreamCount() > 0) valid = CheckAudioStreamNumbers(target) && valid;
  // The guard has an effect of its own: the entries are walked by language count, so with 0
  // streams any shown number above 0 would otherwise be reported.
  if (GetSubPicStreamCount() > 0) valid = CheckSubPicStreamNumbers(target) && valid;
  return valid;
}

// Adds the palette comparison and the trees of the three command lists to the base check.
// OPGC::CheckChildren builds on this and adds the CallSS rules.
bool OPGCAbstract::CheckChildren(message_action_t target) {
  bool valid = OAction::CheckChildren(target);
  valid = CheckColorPalettes(target) && valid;
  valid = CheckEachTree(GetPreCommandList(), target) && valid;
  valid = CheckEachTree(GetPostCommandList(), target) && valid;
  return CheckEachTree(GetCellCommandList(), target) && valid;
}

bool OPGCAbstract::CheckSelf(message_action_t target) { return OAction::CheckSelf(target); }

bool OFirstPGC::CheckValidity(message_action_t target) { return OPGCAbstract::CheckValidity(target); }
bool OFirstPGC::CheckChildren(message_action_t target) { return OPGCAbstract::CheckChildren(target); }
bool OFirstPGC::CheckTree(message_action_t target) { return OPGCAbstract::CheckTree(target); }
bool OResumePGC::CheckValidity(message_action_t target) { return OPGCAbstract::CheckValidity(target); }

// ---- ordinary program chains --------------------------------------------------------------------

bool OPGC::CheckValidity(message_action_t target) {
  bool own = OPGCAbstract::CheckValidity(target);
  // The program and cell counts are checked before the programs are validated, so messages about
  // the chain come ahead of those about its programs.
  own = CheckProgramAndCellCounts(target) && own;
  return ValidateEach(GetProgramList(), target) && own;
}

bool OPGC::CheckProgramAndCellCounts(message_action_t target) {
  MString text;
  const int32_t programs = GetChildCount();
  const bool programsFit = IsPGCProgramCountValid(programs);
  // The formatter decides whether there is a text to report; the result does not depend on it, so
  // a bad count fails the check even without a message.
  if (!programsFit && FormatPGCProgramCountMessage(text, programs, dmNameOf(this)))
    Report(this, text, target);
  const int32_t cells = GetCellCount();
  const bool cellsFit = IsPGCCellCountValid(cells);
  if (!cellsFit && FormatPGCCellCountMessage(text, cells, dmNameOf(this))) Report(this, text, target);
  return programsFit && cellsFit;
}

bool OPGC::CheckTree(message_action_t target) {
  // CheckChildren covers the chain's own commands and palettes; the programs are walked here, and
  // OProgram::CheckTree goes on from each to its cells.
  const bool own = CheckChildren(target);
  return CheckEachTree(GetProgramList(), target) && own;
}

bool OPGC::CheckChildren(message_action_t target) {
  const bool base = OPGCAbstract::CheckChildren(target);
  return CheckCallSSCommands(target) && base;
}

bool OPGC::CheckSelf(message_action_t target) {
  const bool own = OPGCAbstract::CheckSelf(target);
  // The LinkCN check is the left operand so that it runs, and gives its warnings, even when the
  // base check has already failed.
  if (CheckLinkCNCommands(target) && own) return true;
  MString note;
  FormatPlayerLimitationNote(note);
  CMessageAction::Warning(this, note.c_str(), target);
  return false;
}

bool OPGC::CheckCallSSCommands(message_action_t target) {
  C_NVCommandList pre;
  C_NVCommandList post;
  C_NVCommandList cells;
  GetPreCommands(pre);
  GetPostCommands(post);
  GetCellCommands(cells);
  const int32_t kind = GetDomainKind();
  // A chain without content counts as a dummy, except in the two menu domains and in first play,
  // where the dummy rule is not applied.
  const bool dummy =
      !HasContent() && kind != kDomainVMGMenu && kind != kDomainVTSMenu && kind != kDomainFirstPlay;
  // Playback mode 0 is the sequential one; any other value makes a CallSS in any of the three
  // lists an error.
  const bool sequential = GetPGPlaybackMode() == 0;
  const struct {
    C_NVCommandList* commands;
    const char16_t* name;
    bool dummyRule;
  } lists[] = {
      {&pre, u"Pre Command", true}, {&post, u"Post Command", true}, {&cells, u"Cell Command", false}};
  bool valid = true;
  for (const auto& list : lists) {
    if (!list.commands->HasCallSS()) continue;
    MString text;
    // The two rules are independent. A title chain without content and with playback mode 1 gets
    // two errors for a CallSS in its pre commands, but one for a CallSS in its cell commands,
    // which the dummy rule leaves out.
    if (list.dummyRule && dummy) {
      text.Format(u"CallSS Command(%s) must not be used in DummyPGC<%s>.", list.name, GetQualifiedName(true));
      Report(this, text, target);
      valid = false;
    }
    if (!sequential) {
      text.Format(u"CallSS Command(%s) must be used only in Sequential PGC<%s>.", list.name,
                  GetQualifiedName(true));
      Report(this, text, target);
      valid = false;
    }
  }
  return valid;
}

// Each failing list gives a pair of warnings, first the problem, then the solution, written into
// the same text. They are warnings, yet the result is false, which makes CheckSelf fail.
bool OPGC::CheckLinkCNCommands(message_action_t target) {
  C_NVCommandList pre;
  C_NVCommandList post;
  C_NVCommandList cells;
  GetPreCommands(pre);
  GetPostCommands(post);
  GetCellCommands(cells);
  const struct {
    C_NVCommandList* commands;
    int32_t kind;
  } lists[] = {{&pre, kLinkCellPreCommand}, {&post, kLinkCellPostCommand}, {&cells, kLinkCellCellCommand}};
  bool valid = true;
  for (const auto& list : lists) {
    if (IsLinkCellCommandValid(*list.commands)) continue;
    MString text;
    FormatLinkCellCommandMessage(text, list.kind, GetQualifiedName(true));
    CMessageAction::Warning(this, text.c_str(), target);
    FormatLinkCellSolution(text);
    CMessageAction::Warning(this, text.c_str(), target);
    valid = false;
  }
  return valid;
}

// ---- program chain blocks -------------------------------------------------------------------------

bool OPGCBlock::CheckValidity(message_action_t target) {
  const bool own = OPGCAbstract::CheckValidity(target);
  // The block's own checks come first, then Validate of each of its program chains, which brings
  // in their program and cell counts.
  return ValidateEach(GetPGCList(), target) && own;
}

bool OPGCBlock::CheckTree(message_action_t target) {
  const bool own = CheckChildren(target);
  return CheckEachTree(GetPGCList(), target) && own;
}

bool OPGCBlock::CheckChildren(message_action_t target) { return OPGCAbstract::CheckChildren(target); }
bool OPGCBlock::CheckSelf(message_action_t target) { return OAction::CheckSelf(target); }

// ---- programs and menus ------------------------------------------------------------------------------

bool OProgram::CheckHasCells(message_action_t target) {
  // Called from CheckChildren, so a program without cells is reported by the tree check and not by
  // CheckValidity, which finds nothing to validate in an empty list.
  if (dmCount(GetCellList()) > 0) return true;
  MString text;
  text.Format(u"There is no Cell in %s.", GetQualifiedName(true));
  Report(this, text, target);
  return false;
}

bool OProgram::CheckValidity(message_action_t target) {
  const bool own = OAction::CheckValidity(target);
  return ValidateEach(GetCellList(), target) && own;
}

bool OProgram::CheckTree(message_action_t target) {
  const bool own = CheckChildren(target);
  return CheckEachTree(GetCellList(), target) && own;
}

bool OProgram::CheckChildren(message_action_t target) {
  const bool base = OAction::CheckChildren(target);
  return CheckHasCells(target) && base;
}

bool OMenu::CheckChildren(message_action_t target) {
  const bool base = OAction::CheckChildren(target);
  // A menu has a single command list, so its tree check covers that list on top of the base check.
  return CheckEachTree(GetCommandList(), target) && base;
}
