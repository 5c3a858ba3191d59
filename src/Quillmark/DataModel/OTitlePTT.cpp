// Titles: the parts of title (programs linked in PTT order) and the rules
// that keep them sound: the first program of the title entry program chain
// stays PTT 1, random and shuffle program chains hold no parts of title,
// and a one-sequential-PGC title has every program as a part of title.
#include "OTitle.h"

#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MessageAction.h"
#include "MString.h"

namespace {

// Same value as kTitleRowPartOfTitleId in OTitleRows.cpp; the two have to change together.
constexpr uint32_t kOTitlePartOfTitleId = 0x20C05C94;
constexpr int32_t kEntryMenuID = 1;

OPGCAbstract* PTTChainOf(ooObj* program) {
  auto* action = dynamic_cast<OAction*>(program);
  return action ? dynamic_cast<OPGCAbstract*>(action->GetParentAction()) : nullptr;
}

bool PTTChainIsTitleEntry(OPGCAbstract* chain) { return chain && chain->GetMenuID() == kEntryMenuID; }
// A program without a program chain counts as playing in order, so the playback mode rule does not
// refuse it.
bool PTTChainPlaysInOrder(OPGCAbstract* chain) { return !chain || chain->GetPGPlaybackMode() == 0; }

MString PTTProgramName(ooObj* object) { return dmNameOf(dynamic_cast<OElement*>(object)); }

}  // namespace

// With a program, its name fills the %s of the format; without one the text is shown as it stands.
void OTitle::RefusePTT(const char16_t* format, ooObj* program) {
  MString text;
  if (program)
    text.Format(format, PTTProgramName(program).c_str());
  else
    text = MString(format);
  CMessageAction::Error(this, text.c_str(), kMessageTargetDefault);
}

// Tells every part of title, because an insertion, a move or a removal shifts the numbers of the
// programs behind it as well.
void OTitle::NotifyPTTNumbers() {
  ooReferenceList* parts = GetPTTList();
  for (int32_t i = 0, n = dmCount(parts); i < n; ++i)
    if (auto* program = dynamic_cast<LNotifier*>(parts->GetObjectAt(i)))
      program->Notify(kOTitlePTTNumberChanged, 0, 0);
}

// Appends the program as the last PTT. No other number changes, so only this program is notified.
// With check false the duplicate and playback mode rules of CanAddPTT are skipped, and the caller
// answers for them.
bool OTitle::AddPTT(ooObj* program, bool check) {
  ooReferenceList* parts = GetPTTList();
  if (!program || !parts || (check && !CanAddPTT(program))) return false;
  parts->AddReference(program);
  if (auto* notifier = dynamic_cast<LNotifier*>(program)) notifier->Notify(kOTitlePTTNumberChanged, 0, 0);
  return true;
}

// The reference list can only append, so the program is added last and then moved to its place.
// Numbers start at 1 and list places at 0: number 3 becomes place 2.
bool OTitle::InsertPTT(ooObj* program, int32_t number, bool check) {
  ooReferenceList* parts = GetPTTList();
  if (!program || !parts || (check && !CanAddPTT(program))) return false;
  parts->AddReference(program);
  parts->MoveTo(program, number - 1);
  NotifyPTTNumbers();
  return true;
}

// Moves a program that is already a part of title. With check set, number 1 cannot be asked for,
// and the title entry's PTT 1 cannot be moved away. OnMenuIDChanged passes false, since it has to
// put the new title entry's first program at 1.
bool OTitle::SetPTTNumber(ooObj* program, int32_t number, bool check) {
  ooReferenceList* parts = GetPTTList();
  if (!program || !parts) return false;
  if (check && (number == 1 || (GetPTTNumber(program) == 1 && PTTChainIsTitleEntry(PTTChainOf(program))))) {
    RefusePTT(
        u"Cannot change PTT number because the first program of title entry PGC shall be the first PTT "
        u"of the Title.");
    return false;
  }
  parts->SetListClassId(0);
  // A failed move returns before the programs are told, as no number has changed.
  if (!parts->MoveTo(program, number - 1)) return false;
  NotifyPTTNumbers();
  return true;
}

// Gives the program the number that atProgram holds now; a program not yet a part of title is
// inserted there, another is moved. Dropped on PTT 3, a new program becomes 3 and the former 3
// becomes 4.
bool OTitle::PlacePTTAt(ooObj* program, ooObj* atProgram) {
  const int32_t number = GetPTTNumber(atProgram);
  if (number < 1) {
    RefusePTT(u"Program( %s ) is not defined as PTT.", atProgram);
    return false;
  }
  if (GetPTTNumber(program) < 1) return InsertPTT(program, number, true);
  return SetPTTNumber(program, number, true);
}

bool OTitle::RemovePTT(ooObj* program, bool check) {
  ooReferenceList* parts = GetPTTList();
  if (!program || !parts || (check && !CanRemovePTT(program))) return false;
  if (!parts->RemoveReference(program, false)) return false;
  // The removed program is no longer in the list that NotifyPTTNumbers walks, so it gets a notice
  // of its own.
  if (auto* notifier = dynamic_cast<LNotifier*>(program)) notifier->Notify(kOTitlePTTRemoved, 0, 0);
  NotifyPTTNumbers();
  return true;
}

bool OTitle::RemoveAllPTTs() {
  if (ooReferenceList* parts = GetPTTList()) parts->RemoveAll();
  MakeDirty(kOTitlePartOfTitleId);
  return true;
}

// Rebuilds the list from nothing: program chains in child order, and within each its programs in
// order. With chains of 2 and 3 programs, the second chain's first program becomes PTT 3. The old
// links must go first, because the unchecked AddPTT would not notice duplicates.
bool OTitle::SetAllProgramsAsPTT() {
  RemoveAllPTTs();
  for (int32_t i = 0, n = GetChildCount(); i < n; ++i) {
    auto* chain = dynamic_cast<OPGC*>(GetChildAt(i));
    ooOrderedList* programs = chain ? chain->GetProgramList() : nullptr;
    for (int32_t p = 0, count = dmCount(programs); p < count; ++p)
      if (ooObj* program = programs->GetObjectAt(p)) AddPTT(program, false);
  }
  MakeDirty(kOTitlePartOfTitleId);
  return true;
}

// Each refusal reports its own message, so callers just return false.
bool OTitle::CanAddPTT(ooObj* program) {
  if (GetPTTNumber(program) >= 1) {
    RefusePTT(u"Program( %s ) is already defined as PTT.", program);
    return false;
  }
  if (!IsOneSequentialPGC() && !PTTChainPlaysInOrder(PTTChainOf(program))) {
    RefusePTT(u"Cannot set PTT in case of random or shuffle PGC.");
    return false;
  }
  return true;
}

// The tests run from general to special: not a part of title, a chain that plays at random or
// shuffled, then PTT 1 of the title entry. Other programs of the title entry may be removed.
bool OTitle::CanRemovePTT(ooObj* program) {
  const int32_t number = GetPTTNumber(program);
  if (number < 1) {
    RefusePTT(u"Program( %s ) is not defined as PTT.", program);
    return false;
  }
  OPGCAbstract* chain = PTTChainOf(program);
  if (!PTTChainPlaysInOrder(chain)) {
    RefusePTT(u"Cannot remove PTT in case of random or shuffle PGC.");
    return false;
  }
  if (PTTChainIsTitleEntry(chain) && number == 1) {
    RefusePTT(
        u"Cannot remove PTT because the first program of title entry PGC shall be the first PTT of the "
        u"Title.");
    return false;
  }
  return true;
}

// Sequential means a single child that is no program chain block, has playback mode 0 and has no
// next, previous or go-up link. One such link is enough to give null.
OPGC* OTitle::GetOnlySequentialPGC() {
  if (GetChildCount() != 1) return nullptr;
  auto* chain = dynamic_cast<OPGC*>(GetChildAt(0));
  if (!chain || chain->IsInstanceOf(kOPGCBlockClassId) || chain->GetPGPlaybackMode() != 0) return nullptr;
  if (chain->GetNextPGC() || chain->GetPrevPGC() || chain->GetGoUpPGC()) return nullptr;
  return chain;
}

// True only when the parts of title match the chain's programs one for one and in order. For
// programs A, B, C, the parts A, C fail on the count and A, C, B fail at index 1. Two empty lists
// match.
bool OTitle::IsOneSequentialPGC() {
  OPGC* chain = GetOnlySequentialPGC();
  if (!chain) return false;
  ooOrderedList* programs = chain->GetProgramList();
  ooReferenceList* parts = GetPTTList();
  const int32_t count = dmCount(programs);
  if (count != dmCount(parts)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (programs->GetObjectAt(i) != parts->GetObjectAt(i)) return false;
  return true;
}

// Restoring stored links (paste, script import): a program of this title
// linked under "Part of Title" joins the parts of title unchecked. Links
// are found by name across the project, so a title imported beside the one
// it was exported from may be handed that title's programs: those stay out.
void OTitle::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id != kOTitlePartOfTitleId) {
    ODomain::LinkObject(object, id, value);
    return;
  }
  // Anything but a program is dropped without a message.
  if (!object || !object->IsInstanceOf(kOProgramClassId)) return;
  OPGCAbstract* chain = PTTChainOf(object);
  if (!chain || chain->GetDomain() != this) return;
  AddPTT(object, false);
  MakeDirty(kOTitlePartOfTitleId);
}
