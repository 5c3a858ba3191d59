// A program's entries (cells and cell blocks): added, made by name or
// class, found, removed into the trash (the last one taking the program
// with it when asked), moved; the program's streams, aspect ratio and
// length from its entries, and its name in messages.
#include "dmDroppedClasses.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTitle.h"
#include "OTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MStringList.h"
#include "ZuzSwizzler.h"

#include <string_view>

// ---- the Cell List -------------------------------------------------------------------------------------

// Refused, after the chain's error, when the entry's cells would take the
// chain past the most cells it holds. A new entry may be held only as the
// thread's held object: finding the list or the chain holds another.
bool OProgram::AddCell(OCellAbstract* entry) {
  TZuzSwizzler<ooObj> keep(entry);
  ooOrderedList* entries = GetCellList();
  if (!entry || !entries) return false;
  auto* chain = dynamic_cast<OPGC*>(GetParentAction());
  if (chain && !chain->AcceptsCells(entry->GetCellCount())) return false;
  entries->Add(entry, true);
  return true;
}

bool OProgram::RemoveCell(OCellAbstract* entry) {
  ooOrderedList* entries = GetCellList();
  return entry && entries && entries->Remove(entry, true);
}

// Only the removal of the last entry with `deleteIt` answers true: the
// program chain's answer for removing the emptied program.
bool OProgram::RemoveChild(ooObj* child, bool deleteIt) {
  TZuzSwizzler<ooObj> keep(this);
  if (!RemoveCell(dynamic_cast<OCellAbstract*>(child)) || !deleteIt || GetChildCount() != 0) return false;
  auto* chain = dynamic_cast<OPGC*>(GetParentAction());
  return chain && chain->RemoveChild(this, deleteIt);
}

OCellAbstract* OProgram::FindCellByName(const MString& name) {
  return dmFindNamed<OCellAbstract>(GetCellList(), name);
}

void OProgram::CollectCellNames(MStringList& names) { dmAddNames(GetCellList(), names); }

OIcon* OProgram::GetIcon() {
  auto* first = dynamic_cast<OCellAbstract*>(GetCellAbstract());
  return first ? first->GetIcon() : nullptr;
}

// Another program of the same program chain: this one takes its place.
bool OProgram::MoveBefore(OAction* sibling) {
  OAction* chain = GetParentAction();
  if (!sibling || !sibling->IsInstanceOf(kOProgramClassId) || !chain || sibling->GetParentAction() != chain)
    return false;
  return chain->MoveChildToIndex(this, chain->IndexOfChild(sibling));
}

// A title stops counting the program among its parts; the entries go last
// to first.
void OProgram::DropReferences() {
  if (auto* title = dynamic_cast<OTitle*>(GetDomain())) title->RemovePTT(this, false);
  ooList* entries = GetCellList();
  for (int32_t i = dmCount(entries) - 1; i >= 0; --i) RemoveCell(dmAt<OCellAbstract>(entries, i));
}

// ---- making entries --------------------------------------------------------------------------------------

bool OProgram::AcceptsClass(int32_t classId) { return dmIsDroppedTrackOrScene(classId); }

OCellAbstract* OProgram::AddNewEntry(int32_t classId, const MString* name) {
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(classId));
  auto* entry = dynamic_cast<OCellAbstract*>(made.Get());
  if (!entry) return nullptr;
  if (name) entry->SetName(name->view(), true, true);
  return AddCell(entry) ? entry : nullptr;
}

namespace {

MString FromWindowsText(const char* name) {
  MString text;
  text.ImportASCII(name ? name : "", -1);
  return text;
}

}  // namespace

OCell* OProgram::CreateCellNamed(const char* name) {
  const MString text = FromWindowsText(name);
  return dynamic_cast<OCell*>(AddNewEntry(kOCellClassId, &text));
}

OCellBlock* OProgram::CreateCellBlockNamed(const char* name) {
  const MString text = FromWindowsText(name);
  return dynamic_cast<OCellBlock*>(AddNewEntry(kOCellBlockClassId, &text));
}

OAction* OProgram::CreateNamedChild(const char* name) { return CreateCellNamed(name); }

ooObj* OProgram::CreateChild(int32_t classId) {
  if (classId != kOCellClassId && classId != kOCellBlockClassId) return nullptr;
  return AddNewEntry(classId, nullptr);
}

// ---- streams, aspect ratio, length --------------------------------------------------------------------

int32_t OProgram::GetStreamCount(int32_t kind) {
  OCellAbstract* richest = GetCellWithMostStreams(kind);
  return richest ? richest->GetStreamCount(kind) : 0;
}

// The first entry with the most; a later one must have more to win.
OCellAbstract* OProgram::GetCellWithMostStreams(int32_t kind) {
  if (!dmIsStreamKind(kind)) return nullptr;
  return dmFirstWithMost<OCellAbstract>(GetCellList(),
                                        [kind](OCellAbstract* each) { return each->GetStreamCount(kind); });
}

int32_t OProgram::GetAspectRatio() {
  OCell* first = GetFirstCell();
  auto* track = first ? dynamic_cast<OTrack*>(first->GetTrack()) : nullptr;
  return track ? track->GetAspectRatio() : kNoAspectRatio;
}

// A block plays as long as its first cell.
int32_t OProgram::GetLengthInFrames() {
  int32_t frames = 0;
  ooList* entries = GetCellList();
  for (int32_t i = 0, count = dmCount(entries); i < count; ++i) {
    auto* entry = dmAt<OCellAbstract>(entries, i);
    if (auto* block = dynamic_cast<OCellBlock*>(entry)) entry = block->GetFirstCell();
    const int32_t length = entry ? entry->GetLengthInFrames() : 0;
    if (length < 0) return length;
    frames += length;
  }
  return frames;
}

MString OProgram::GetQualifiedName(bool qualified) {
  MString name;
  name.Format(u"Program:<%s>", dmNameOf(this).c_str());
  auto* chain = qualified ? dynamic_cast<OPGCAbstract*>(GetParentAction()) : nullptr;
  if (chain) name += chain->GetQualifiedName(true);
  return name;
}
